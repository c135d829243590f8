#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/MainWindowEvents.h"
#include "app/MainWindowResource.h"
#include "app/MainWindowSkin.h"
#include "app/ShownScript.h"
#include "library/RemoteNotice.h"
#include "runtime/core/BookRows.h"
#include "runtime/core/Text.h"
#include "store/TextIndex.h"

class QObject;
class QPoint;

namespace novel::platform {
class PlatformWindow;
}

namespace novel::app {

class CoverGrid;
class MainWindowRoutines;

// The main window: a platform window the skin takes over, the ordinary
// controls of MainWindowResource on it, the skin objects drawn over it, and
// its two faces. The flows change what it shows through its members; it
// knows no flow, and tells what the reader did through its events (its
// controls' events here, the skin's click routines and window procedure in
// MainWindowRoutines). Everything runs on the UI thread.
//
// A new ordinary control goes into MainWindowResource and MainWindowControls,
// its events into WireControls and MainWindowEvents; a new skin object into
// MainWindowSkin and BuildSkin; a new menu item into the resource's menu and
// WireControls; what a face shows or hides into EnterHomeMode and
// EnterListMode.
class MainWindow {
public:
    // Makes the platform window with its frame and icon, and the ordinary
    // controls, wired to `events`. Not shown; no skin yet (BuildSkin). The
    // home face shows the ad panes whose slot in `notice` (the program's,
    // which outlives the window) is not "flase".
    MainWindow(const RemoteNotice& notice, MainWindowEvents events);
    // The platform window goes first, while the skin objects and the
    // routines its procedures call are still there.
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    platform::PlatformWindow& Window() const { return *window_; }

    // The window's created handler, in its fixed steps: the window procedure
    // under the skin, the tab faces, the skin taking the window over, the
    // nine tabs captioned `captions` (the first selected), the home panel
    // with its heading, search button, bookshelf link and the source link
    // saying `sourceLinkText`, and the bottom line. Compose draws the whole
    // window once everything is there.
    void BuildSkin(const std::array<Text, 9>& captions, const Text& sourceLinkText);
    void Compose();

    // --- The two faces (MainWindowModes.cpp) ---------------------------------
    // Home: the search box, the home panel and every ad pane whose slot in
    // `notice` is not "flase"; the list hidden. List: the list shown and
    // emptied; the search box, the home panel and the ad panes hidden.
    void EnterHomeMode(const RemoteNotice& notice);
    void EnterListMode();
    // Whether the home face is shown.
    bool OnHomePage() const;
    // Tab `n` (1 to 9) selected and its face shown: home for the first tab,
    // else the list, empty until rows come.
    void ShowCategoryFace(int n);

    // Tab `n` (1 to 9) selected, every other one not.
    void SelectTab(int n);
    // The tabs captioned `captions` and the source link saying
    // `sourceLinkText` (another source was chosen).
    void ShowSourceCaptions(const std::array<Text, 9>& captions, const Text& sourceLinkText);
    // The link beside the search box says `text` (">全部书源", on or off).
    void ShowAllSourcesLink(const Text& text);
    // The home tab shown unselected, the others as they are.
    void UnselectHomeTab();

    // The list shows `rows`, numbered from 1, in the characters chosen by
    // SetShownScript (as the site sent them until then).
    void ShowRows(const NovelRows& rows);
    void SetShownScript(ShownScript script) { shownScript_ = script; }
    // Goes up with every face asked for (EnterHomeMode, EnterListMode): a
    // list worker takes it when it starts (Browsing.h StartListWorker) and
    // fills the list only while it is still the same.
    std::uint64_t ListRequest() const { return listRequest_; }
    // What the list says while it has no row (GBK).
    void SetListEmptyText(const Text& text);
    // Whether the window has its list (it has unless it could not be made).
    bool HasList() const { return controls.resultList != nullptr; }
    // The row the reader selected, -1 when none.
    int SelectedRow() const;
    // The list back where it belongs (every size change of the window).
    void PlaceList();
    // The loading indicator up or down.
    void ShowLoading(bool shown);
    // The status strip's text: its first line, cut to the strip's width
    // with "…" when longer; the whole text is the strip's tooltip then.
    void ShowStatus(const Text& text);
    // The text last given to ShowStatus, and whether the strip shows less.
    const Text& StatusText() const { return statusText_; }
    bool StatusCut() const { return statusCut_; }
    // Ad pane `k` (0 to 2; 3 the text strip) navigated to `address` and,
    // on the home face, shown. A "flase" slot changes nothing.
    void ShowAd(std::size_t k, const Text& address);

    // --- The job strip (MainWindowJobs.cpp) ---------------------------------------
    // One row per whole-book job, stacked over the bottom line in the
    // window's own colours: its line of text, a bar `fraction` full (none
    // when negative) and a cancel link. The list gives up the rows' height;
    // on the home face the text ad strip steps aside while rows show.
    struct JobLine {
        Text text;  // GBK
        double fraction = -1;
    };
    void ShowJobs(const std::vector<JobLine>& jobs);
    // The lines the strip shows now (what ShowJobs was last given).
    const std::vector<JobLine>& JobLines() const { return jobLines_; }
    // Paused sites, a row each after the jobs' rows while rows are free,
    // without a bar or a cancel link (SitePauses.h).
    void ShowPauses(const std::vector<JobLine>& pauses);
    const std::vector<JobLine>& PauseLines() const { return pauseLines_; }

    // Whether the list shows the bookshelf (LoadBookshelf sets it; entering
    // the list face for anything else clears it). While it does, the view
    // link over the bottom line offers the other view.
    bool ShowsShelf() const { return showsShelf_; }
    void SetShowsShelf(bool shelf);

    // --- The bookshelf's cover view (CoverGrid.h) ------------------------------
    // The grid in the list's place, or the list back; only while the shelf
    // shows. SelectedRow and the menu then follow the grid.
    void ShowCoverGrid(bool shown);
    bool ShowsCoverGrid() const { return showsCovers_; }
    CoverGrid& Covers() const { return *coverGrid_; }

    // --- Searching the kept books' text (MainWindowModes.cpp) -----------------
    // On the bookshelf face: the search box over the list, its hint saying
    // that it searches the text of the kept books. Any other face puts it
    // back on the home panel with the site search's hint.
    void ShowShelfSearch();
    bool ShelfSearchShown() const { return shelfSearch_; }
    // A search of the kept text starts: the list emptied, the list request
    // moved on (as a face change does), the search box staying.
    void BeginTextSearch();
    // The list shows `hits`: the book, the chapter's title and the line
    // around the first hit with the words marked, in columns of their own.
    void ShowTextHits(const std::vector<TextHit>& hits);
    bool ShowsTextHits() const { return showsTextHits_; }

    // The search button's control index; none while it is not there.
    std::optional<std::int32_t> SearchButtonIndex() const;
    // What the search box holds as typed (the hint, when it shows); none
    // without a search box.
    std::optional<Text> SearchBoxText() const;
    // The search box's hint goes when it takes the focus, and comes back
    // when it is left empty.
    void SearchBoxFocused();
    void SearchBoxLeft();

    MainWindowControls controls;
    MainWindowSkin skin;

private:
    void WireControls();
    // The list's pop-up menu over the selected book (of the list or the grid).
    void PopUpMenu(QPoint at);
    void MakeJobRow(std::size_t k);
    void ShowStripRows();

    const RemoteNotice& notice_;
    const MainWindowEvents events_;
    std::uint64_t listRequest_ = 0;
    // The bound entries the skin objects and the window call back through.
    std::unique_ptr<MainWindowRoutines> routines_;
    std::unique_ptr<platform::PlatformWindow> window_;
    std::vector<JobLine> jobLines_;
    std::vector<JobLine> pauseLines_;
    bool showsShelf_ = false;
    bool showsCovers_ = false;
    std::unique_ptr<CoverGrid> coverGrid_;
    bool shelfSearch_ = false;
    bool showsTextHits_ = false;
    void LeaveShelfSearch();
    ShownScript shownScript_ = ShownScript::Off;
    Text statusText_;
    bool statusCut_ = false;
    std::unique_ptr<QObject> statusTip_;  // the tooltip of a cut status text
};

}  // namespace novel::app
