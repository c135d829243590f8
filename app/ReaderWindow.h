#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string_view>

#include "app/ChapterRequests.h"
#include "app/ContentsMarks.h"
#include "app/ProgramState.h"
#include "app/ReadingLook.h"
#include "app/ShownScript.h"
#include "app/Workers.h"
#include "reader/LinkNavigation.h"
#include "runtime/core/Text.h"

class QLabel;
class QTimer;

namespace novel {
class ReadingStore;
}

namespace novel::gui {
class BrowserPane;
}

namespace novel::app {

class ReadingSettingsPanel;
class ContentsBar;

// What the reader window reads and writes besides its own widgets: the open
// book in the program-wide state (ChapterList, currentChapter, openBook,
// bookSource, the settings), the workers its chapter worker runs on, and
// what it tells the flows that keep the reading place (ReadingMemory.h).
struct ReaderWindowContext {
    ProgramState& state;
    Workers& workers;
    ChapterRequests& chapterRequests;
    // The store the book is read through (UsableStore), taken once: the
    // store and the book's source do not change while the window is open.
    // None: every chapter is fetched and no position is kept.
    ReadingStore* store = nullptr;
    // With a store: chapter `currentChapter` is where the reader is, with how
    // far down the page when `withScroll` (the window is closing).
    std::function<void(bool withScroll)> savePosition;
    // With a store: a chapter page was shown, the chapters after
    // `shownAddress` may be fetched ahead.
    std::function<void(const Text& shownAddress)> shown;
    // The window is closing (after savePosition).
    std::function<void()> closed;
    // The reader chose other characters (简繁转换): what else shows text
    // (the main list) shows it again.
    std::function<void()> scriptChanged;
    // The reader asked for the book on another source (">换源").
    std::function<void()> changeSource;
};

// The second top-level window: one browser pane (ReaderWindowResource)
// showing the contents page, the waiting page and the chapter page. Reading
// is driven by the links of those pages, which the pane reports before it
// follows them. Its keys: Left and Right step as "上一页" and "下一页" do
// (through the same interception), but at the first or last chapter they
// say so instead; Backspace goes back to the contents as "返回目录" does;
// Space and Page Down turn a page (a screen less two lines) and at the
// chapter's end open the next chapter, Shift+Space and Page Up turn back
// and at its top open the previous chapter at its end; Home and End
// scroll (on the contents page with the store on, Home and End jump to
// the first and the latest chapter and C to the one being read, ContentsMarks.h);
// Ctrl + plus / minus / 0 change the text size; F2 and Ctrl+, open
// the reading settings (ReadingSettingsPanel), F11 full screen (Esc leaves
// it); F5 fetches the chapter shown again and keeps the place on the page;
// Ctrl+F goes to the next occurrence of words searched for in the kept
// books (MarkWordsOnNextChapter).
// The reading settings are kept in settings.ini and applied by the pane
// over every page it shows (ReadingLook.h). The window deletes itself when
// closed; Program::readerWindow turns null then. It knows no flow: what the
// flows need to hear it tells through its context's callbacks.
class ReaderWindow : public QWidget {
    Q_OBJECT
public:
    explicit ReaderWindow(ReaderWindowContext context);
    ~ReaderWindow() override;

    gui::BrowserPane* Pane() const { return pane_; }

    // The pane's before-navigate handler: a chapter link, or a step to the
    // previous or next chapter, moves `currentChapter` and shows the chapter
    // or the contents; any other address is left to load.
    void LinkInterceptor(const Text& target);
    // The waiting page and a chapter worker, or the contents page.
    void ShowChapterOrContents(ReaderStep step);
    // Shows the page `name` of the html folder: the contents, the waiting
    // page, or what a chapter worker has written (the chapter's page, or the
    // page that says why it could not be fetched).
    void ShowPage(std::string_view name);
    // Fetches the chapter shown again, even when it is stored (F5 and the
    // window's refetch link). Nothing on the contents page.
    void RefetchChapter();
    // Once the chapter page next loads, the pane scrolls to `fraction` of it
    // (a saved reading position).
    void RestoreScrollOnNextChapter(double fraction) { restoreFraction_ = fraction; }
    // Once the chapter page next loads, every occurrence of `words` (GBK) on
    // it is marked and the pane scrolls to the first (ChapterHits.h); Ctrl+F
    // then moves to the next one.
    void MarkWordsOnNextChapter(Text words);
    // The next marked occurrence on the chapter shown (Ctrl+F).
    void FindNextHit();
    // Whether the pane shows the chapter page (not the waiting, error or
    // contents page).
    bool ShowsChapter() const;
    // Whether the pane shows the contents page (or nothing yet).
    bool ShowsContents() const;
    // Changes the text size by `steps` tenths (0 goes back to 100%).
    void ChangeTextSize(int steps);
    // Sets the text size in percent (within its range) and keeps it.
    void SetTextSize(int percent);

    // The reading settings: applied at once to the page shown and to every
    // page shown later, and kept in settings.ini.
    const ChapterPresentation& Presentation() const { return presentation_; }
    void SetPresentation(const ChapterPresentation& presentation);
    // The characters the reader reads in (简繁转换): kept in settings.ini and
    // applied at once to the page shown (loaded again at the same place) and
    // to the main list's rows (ReaderWindowScript.cpp).
    void SetShownScript(ShownScript script);
    // Opens the settings panel, or closes it when open.
    void ToggleSettings();
    ReadingSettingsPanel* SettingsPanel() const { return panel_; }
    void SetFullScreen(bool on);
    // A page turn forward or back; past the chapter's end (or top) the next
    // (or previous) chapter.
    void TurnPage(bool forward);
    // The next or previous chapter; at either end of the book the window
    // says so and stays.
    void StepChapter(bool forward);
    // The short notice the window shows over the page (the first or last
    // chapter); empty when none is shown.
    QString Notice() const;
    // The bar over the contents page; none without a store.
    ContentsBar* ContentsFilterBar() const { return contentsBar_; }
    // Jumps on the contents page (with the store on).
    void JumpInContents(ContentsJump jump);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StartChapterWorker(bool refetch = false);
    void AddKeys();
    void PageLoaded();
    // The page script for what is shown next: the presentation and the
    // place of the current chapter.
    QString Look() const;
    void StyleWindowWidgets();
    void PlaceWindowWidgets();
    void Tell(std::string_view text);
    void ClickedOnPage(QPoint at);

    const ReaderWindowContext context_;
    ProgramState& state_;
    // The address of the html folder's pages, read once: every link is
    // compared with it and every page shown is named under it.
    const Text localFolder_;
    ReadingStore* const store_;
    gui::BrowserPane* pane_ = nullptr;
    // The refetch link; only with a store, where a chapter is not fetched
    // anew each time it is shown.
    QWidget* refetchLink_ = nullptr;
    QLabel* settingsLink_ = nullptr;
    QLabel* changeSourceLink_ = nullptr;
    ReadingSettingsPanel* panel_ = nullptr;
    QLabel* notice_ = nullptr;
    QTimer* noticeTimer_ = nullptr;
    // The view's widget that gets the mouse (click-to-turn), once watched.
    QPointer<QObject> watchedView_;
    QPoint pressedAt_;
    ChapterPresentation presentation_;
    std::optional<double> restoreFraction_;
    Text hitWords_;  // the words searched for, marked on their chapter
    bool markHitsOnLoad_ = false;
    // The reader's place laid over the contents page; only with a store.
    std::optional<ContentsPlace> contents_;
    ContentsBar* contentsBar_ = nullptr;
};

}  // namespace novel::app
