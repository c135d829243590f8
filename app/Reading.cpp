#include "app/Reading.h"

#include "app/MainWindow.h"
#include "app/Problems.h"
#include "app/Program.h"
#include "app/ReaderWindow.h"
#include "app/ReadingMemory.h"
#include "app/SitePauses.h"
#include "app/SourceChoice.h"
#include "platform/PlatformWindow.h"
#include "reader/PageBuilders.h"
#include "reader/SiteReader.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/UiThread.h"

namespace novel::app {

// Fetches the book's contents on the UI thread; the fetch handles pending
// events between its reads, so the windows keep painting meanwhile.
ReaderWindow* OpenSelectedBook(Program& program) {
    ProgramState& state = program.state;
    // One book at a time: not while one is being opened or is open.
    if (program.opening || !program.mainWindow || program.mainWindow->controls.resultList == nullptr)
        return nullptr;
    if (program.readerWindow && program.readerWindow->isVisible()) return nullptr;
    const int selected = program.mainWindow->SelectedRow();
    if (selected < 0 || static_cast<std::size_t>(selected) >= state.ResultRows.Rows()) return nullptr;
    const auto r = static_cast<std::size_t>(selected) + 1;

    state.random.SeedFromClock();
    // Copies: a list worker may replace ResultRows while the fetch lets
    // events through.
    const Text name = state.ResultRows.At(r, 1);
    const Text address = state.ResultRows.At(r, 2);

    // While the fetch lets events through, a second double click must not
    // open the book again.
    program.opening = true;
    MakeFolders(HtmlFolder(state.settings.programFolder));
    FetchOptions options;
    options.pumpEvents = gui::PumpEventsIfUiThread;
    options.limits = FetchLimitsFrom(state.settings);
    // Closing the main window meanwhile ends the fetch at once.
    options.cancel = &program.workers.Stopping();
    const Source source = SourceForBook(program, address);
    LiftSitePause(program, address);
    ContentsResult contents =
        OpenBookContents(source, name, address, state.settings.programFolder, state.random, options);
    program.opening = false;

    // The main window may have been closed while the contents arrived: the
    // program is ending then, and no reader window is opened.
    if (!program.mainWindow || program.mainWindow->Window().IsDestroyed() || program.workers.Stopping())
        return nullptr;

    // A book that could not be opened stays in the list, and the reader is
    // told why where the main window says how things are.
    if (!contents.fetch.Succeeded()) {
        ReportFetchProblem(program, texts::kOpenBookFailedPrefix, address, contents.fetch);
        return nullptr;
    }
    if (!contents.written) {
        const Path page = JoinPath(HtmlFolder(state.settings.programFolder), kTocPageName);
        ReportProblem(program, Text(texts::kOpenBookFailedPrefix) + Text(texts::kPageNotWritten),
                      "cannot write " + page);
        return nullptr;
    }
    ClearProblem(program);
    state.ChapterList = std::move(contents.chapters);
    state.bookSource = source;
    RememberBook(program, name, address,
                 state.ResultRows.Columns() >= 4 ? state.ResultRows.At(r, 4) : Text());
    program.mainWindow->Window().hide();
    return OpenReaderWindow(program);
}

}  // namespace novel::app
