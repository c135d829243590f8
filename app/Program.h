#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/BookJobs.h"
#include "app/ChapterRequests.h"
#include "app/MainWindow.h"
#include "app/ProgramState.h"
#include "app/Workers.h"

namespace novel {
class AllSourceSearch;
class HostScheduler;
class ReadingStore;
}  // namespace novel
namespace novel::demo {
class DemoServer;
}

namespace novel::app {
class SitePauses;

class ReaderWindow;

// One run of the reader: the program-wide state, the workers and the
// windows. Made by the entry; every member function runs on the UI thread.
// The flows that act on it each have a header of their own (Browsing.h,
// Search.h, BookshelfFlows.h, NoticeFlow.h, Reading.h).
struct Program {
    Program();
    // Stops the workers, then closes the windows while the state they use
    // is still there.
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    ProgramState state;
    // Declared before the workers: chapter workers use it until they end.
    ChapterRequests chapterRequests;
    // The worker threads, and their one hand-over to the UI thread.
    Workers workers;
    // The chapter store, its writer, the background requests and fetching
    // ahead (ReadingMemory.h). Chapter workers read through it; it is
    // stopped after they have ended and before the workers go.
    std::unique_ptr<ReadingStore> store;
    // What the reader has been told about the store and the hosts, once each.
    std::set<std::string> toldProblems;

    // The whole-book downloads, exports and shelf checks running (BookWork.h).
    BookWork bookWork;
    // The sites paused for background work, shown in the job strip
    // (SitePauses.h); made at the first pause.
    std::unique_ptr<SitePauses> sitePauses;

    // The embedded demo library, when no site or notice server is configured.
    std::unique_ptr<demo::DemoServer> demo;

    // The main window with its controls; the reader window while it is open.
    std::unique_ptr<MainWindow> mainWindow;
    QPointer<ReaderWindow> readerWindow;
    // True while a book's contents are fetched: the fetch handles events,
    // and a second double click must not open another book meanwhile.
    bool opening = false;
    // The html folder when it could not be made or filled at start: the
    // program runs all the same, and the main window says so once shown.
    Path unpreparedHtmlFolder;
    // The sources that could not be used at start, one reason a line: a
    // message box says so once the main window is shown.
    std::string unreadSources;
    // The demo library's sites that serve on another port than their
    // sources name (another program holds it): a message box says so once
    // the main window is shown.
    Text movedDemoSites;

    // The search across every source running (AllSearch.h), its number
    // (answers of an older one are dropped), and the scheduler it asks
    // through when there is no store (which has one).
    std::shared_ptr<AllSourceSearch> allSearch;
    std::uint64_t allSearchNumber = 0;
    std::unique_ptr<HostScheduler> searchScheduler;

    // Test seams: the clock (milliseconds since 1970) the sources' search
    // intervals are read with, and whether message boxes are shown (tests
    // record them instead; what waits for a box to be closed then runs
    // right after the record).
    std::function<std::int64_t()> searchClock;
    std::function<void(const Text& text, bool informationIcon)> showMessage;
    // The file (and a TXT's encoding) an export of the book `name` (GBK)
    // goes to, in place of the file dialog; no file as when it is cancelled.
    std::function<ExportTarget(const Text& name, ExportFormat format)> chooseExportFile;
    // The reader's answer when the book `name` (GBK) is to leave the shelf,
    // in place of the question box; `canDeleteChapters` when a store is there.
    std::function<ShelfRemoval(const Text& name, bool canDeleteChapters)> confirmShelfRemoval;
    // The reader window's ">换源", bound at start-up to the flow that moves
    // the open book (ChangeSource.h); empty: the window offers no link.
    std::function<void()> changeOpenBookSource;
    // The group the reader names for the shelf book `name` (GBK) whose group
    // is `current`, in place of the input box; none when cancelled.
    std::function<std::optional<Text>(const Text& name, const Text& current)> askShelfGroup;
    // The folder the last export went to: the file dialog opens there.
    Path lastExportFolder;

    // Releases the state at exit, in its fixed order: the tables, the
    // captions, the main window's skin objects, the notice.
    void Release();
};

// --- Start-up -----------------------------------------------------------------

// Builds the state from the settings, starts the demo library when needed,
// writes the installed pages into the html folder when they are missing.
// False with `error` set when the program cannot run. An html folder that
// cannot be prepared does not stop it: the reason goes to stderr and the
// folder to unpreparedHtmlFolder, and each page that cannot be written is
// reported where reading it was tried.
bool PrepareProgram(Program& program, const Settings& settings, std::string& error);

// Creates the main window with its controls and skin, starts the notice
// worker and shows the window; once it is shown, a message box says so when
// the html folder is unprepared.
void CreateMainWindow(Program& program);

// --- Shared by the flows ---------------------------------------------------------

// The time the sources' search intervals are read with (the seam, or the
// wall clock), in milliseconds since 1970.
std::int64_t SearchClockMs(const Program& program);

// A message box on the UI thread (or the test seam). It returns at once and
// blocks no window; `closed` runs once the user has closed the box (at once
// after the seam), and not at all once the program is stopping or has gone.
void ShowMessage(Program& program, const Text& text, bool informationIcon, std::function<void()> closed = {});

}  // namespace novel::app
