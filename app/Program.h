#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/ChapterRequests.h"
#include "app/ProgramState.h"
#include "app/Workers.h"
#include "runtime/gui/MainWindowResource.h"

namespace novel::demo {
class DemoServer;
}
namespace novel::platform {
class PlatformWindow;
}

namespace novel::app {

class ReaderWindow;
class MainWindowRoutines;

// One run of the reader: the program-wide state, the windows and the
// workers. Made by the entry; every member function runs on the UI thread.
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
    Workers workers;

    // The embedded demo library, when no site or notice server is configured.
    std::unique_ptr<demo::DemoServer> demo;

    // The main window (a platform window the skin takes over) and its
    // ordinary controls; the reader window while it is open.
    std::unique_ptr<platform::PlatformWindow> mainWindow;
    gui::MainWindowControls controls;
    QPointer<ReaderWindow> readerWindow;
    // True while a book's contents are fetched: the fetch handles events,
    // and a second double click must not open another book meanwhile.
    bool opening = false;
    // The html folder when it could not be made or filled at start: the
    // program runs all the same, and the main window says so once shown.
    Path unpreparedHtmlFolder;

    // Test seams: the tick count the search's 30-second rule reads, and
    // whether message boxes are shown (tests record them instead; what
    // waits for a box to be closed then runs right after the record).
    std::function<std::uint32_t()> tickCount;
    std::function<void(const Text& text, bool informationIcon)> showMessage;

    // The bound entries the main window's skin objects call back through
    // (tab and button clicks, the bookshelf link's hook, the window
    // procedure).
    std::unique_ptr<MainWindowRoutines> routines;
    // What workers hand their results to: a call queued on it is dropped
    // once the program has gone.
    std::unique_ptr<QObject> handOverContext;
};

// --- Start-up (Program.cpp) ---------------------------------------------

// Builds the state from the settings, starts the demo library when needed,
// writes the installed pages into the html folder when they are missing.
// False with `error` set when the program cannot run. An html folder that
// cannot be prepared does not stop it: the reason goes to stderr and the
// folder to unpreparedHtmlFolder, and each page that cannot be written is
// reported where reading it was tried.
bool PrepareProgram(Program& program, const Settings& settings, std::string& error);

// --- Main window (MainWindow.cpp) ------------------------------------------

// Creates the main window and its controls and runs MainWindowCreated; once
// it is shown, a message box says so when the html folder is unprepared.
void CreateMainWindow(Program& program);
void MainWindowCreated(Program& program);
void SearchBoxFocused(Program& program);
void SearchBoxLeft(Program& program);

// --- Browsing and search (Browsing.cpp, Search.cpp) ------------------------

void SelectCategory(Program& program, std::int32_t n);
void FillResultList(Program& program);
void RequestSearch(Program& program, std::int32_t index);
void SearchBoxKey(Program& program, std::int32_t code);

// --- Bookshelf and notice (BookshelfFlows.cpp, NoticeFlow.cpp) -------------

void AddToBookshelf(Program& program);
void LoadBookshelf(Program& program);
void StartNoticeWorker(Program& program);

// --- Reading (Reading.cpp, ReaderWindow.cpp) ---------------------------------

void OpenSelectedBook(Program& program);

// --- Hand-over from workers (Program.cpp) ------------------------------------

// Runs `apply` on the UI thread at its next turn; dropped when the program
// is stopping by then. Any thread.
void HandOver(Program& program, std::function<void()> apply);
// The same, and waits until it has run or been dropped. Workers only.
void HandOverAndWait(Program& program, std::function<void()> apply);

// The tick count of the search's 30-second rule (the seam, or the clock).
std::uint32_t CurrentTick(const Program& program);

// --- Messages -----------------------------------------------------------------

// A message box on the UI thread (or the test seam). It returns at once and
// blocks no window; `closed` runs once the user has closed the box (at once
// after the seam), and not at all once the program has gone.
void ShowMessage(Program& program, const Text& text, bool informationIcon, std::function<void()> closed = {});

}  // namespace novel::app
