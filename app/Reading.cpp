#include "app/Reading.h"

#include <vector>

#include "app/BookWork.h"
#include "app/MainWindow.h"
#include "app/Problems.h"
#include "app/Program.h"
#include "app/ReaderWindow.h"
#include "app/ReadingMemory.h"
#include "app/ShelfCovers.h"
#include "app/SourceChoice.h"
#include "book/BookContents.h"
#include "book/BookCover.h"
#include "book/LocalBook.h"
#include "book/NewChapters.h"
#include "platform/PlatformWindow.h"
#include "reader/PageBuilders.h"
#include "reader/SiteReader.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/UiThread.h"
#include "store/ReadingStore.h"

namespace novel::app {
namespace {

// The book a list row names, copied on the UI thread before anything lets
// events through: a list worker may replace ResultRows meanwhile.
struct OpenedBook {
    Text name;
    Text address;
    Text author;
};

// The contents are there: they become the open book's, the main window goes
// and the reader window opens on the contents page.
ReaderWindow* ShowBook(Program& program, const OpenedBook& book, const Source& source, ChapterRows chapters) {
    ProgramState& state = program.state;
    ClearProblem(program, texts::kOpenBookFailedPrefix, book.address);
    state.ChapterList = std::move(chapters);
    state.bookSource = source;
    RememberBook(program, book.name, book.address, book.author);
    program.mainWindow->Window().hide();
    return OpenReaderWindow(program);
}

void ReportTocNotWritten(Program& program) {
    const Path page = JoinPath(HtmlFolder(program.state.settings.programFolder), kTocPageName);
    ReportProblem(program, Text(texts::kOpenBookFailedPrefix) + Text(texts::kPageNotWritten),
                  "cannot write " + page);
}

bool WriteTocPage(Program& program, const OpenedBook& book, const Source& source,
                  const ChapterRows& chapters) {
    ProgramState& state = program.state;
    MakeFolders(HtmlFolder(state.settings.programFolder));
    if (WriteContentsPage(source, book.name, chapters, state.settings.programFolder, state.random))
        return true;
    ReportTocNotWritten(program);
    return false;
}

// The site answered the check of a kept book that is still open: chapters it
// did not list join the contents, marked on the contents page, and the
// reader stays on the chapter it shows.
void JoinFreshContents(Program& program, const OpenedBook& book, ChapterRows fresh) {
    ProgramState& state = program.state;
    if (fresh.IsEmpty() || fresh == state.ChapterList) return;
    const std::vector<std::size_t> added = NewChapterRows(state.ChapterList, fresh);
    if (ReadingStore* store = UsableStore(program)) store->SaveContents(book.address, fresh);
    const std::int32_t k = state.currentChapter;
    if (k >= 1 && static_cast<std::size_t>(k) <= state.ChapterList.Rows()) {
        const Text& shown = state.ChapterList.Row(static_cast<std::size_t>(k)).address;
        std::int32_t moved = 0;
        for (std::size_t r = 1; r <= fresh.Rows() && moved == 0; ++r)
            if (fresh.Row(r).address == shown) moved = static_cast<std::int32_t>(r);
        // A chapter the site no longer lists: this reading keeps the kept
        // contents, so the steps from it stay where they were.
        if (moved == 0) return;
        state.currentChapter = moved;
    }
    ChapterRows marked = fresh;
    for (const std::size_t r : added) marked.Row(r).title += Text(texts::kNewChapterMark);
    state.ChapterList = std::move(fresh);
    if (!WriteTocPage(program, book, state.bookSource, marked)) return;
    ReaderWindow* window = program.readerWindow.data();
    if (window != nullptr && window->ShowsContents()) window->ShowPage(kTocPageName);
}

// Asks the site for the kept book's contents on a worker, as a reader's own
// request; what it answers is handed to the UI thread. A site that does not
// answer is told quietly in the status strip: reading goes on from the store.
void CheckKeptContents(Program& program, const OpenedBook& book, const Source& source) {
    ReadingStore* store = UsableStore(program);
    // An imported book has no site to ask.
    if (store == nullptr || IsLocalBookAddress(book.address)) return;
    HostScheduler* scheduler = &store->Scheduler();
    program.workers.Start(
        [&program, scheduler, book, source, storeFile = store->StoreFile()](const std::atomic<bool>& stop) {
            FetchedContents fresh = FetchContentsNow(*scheduler, book.address, &stop, &source);
            // The cover the contents page names, asked for once (after the
            // contents, behind other background work), with a connection of its own.
            if (!fresh.facts.cover.empty() && !stop.load())
                if (StoreOpenResult own = ChapterStore::Open(storeFile); own.store)
                    FetchCoverOnce(*scheduler, *own.store, book.address, fresh.facts.cover, &source, &stop);
            program.workers.ToUi().Post([&program, book, fresh = std::move(fresh)]() mutable {
                // Another book, or none, is open now: this answer is not wanted.
                if (!program.readerWindow || program.state.openBook != book.address) return;
                if (!fresh.fetch.Succeeded()) {
                    ReportFetchProblem(program, texts::kKeptContentsPrefix, book.address, fresh.fetch);
                    return;
                }
                JoinFreshContents(program, book, std::move(fresh.chapters));
            });
        });
}

}  // namespace

ReaderWindow* OpenReaderWindow(Program& program) {
    auto* window = new ReaderWindow(
        {.state = program.state,
         .workers = program.workers,
         .chapterRequests = program.chapterRequests,
         .store = UsableStore(program),
         .savePosition = [&program](bool withScroll) { SaveReadingPosition(program, withScroll); },
         .shown = [&program](const Text& address) { PrefetchAfter(program, address); },
         .closed =
             [&program] {
                 CloseBookWork(program);
                 if (!program.mainWindow) return;
                 // The main window back in front: raising and activating
                 // it is what does that under X11; toggling an always-on-top
                 // flag would make Qt re-create the native window instead.
                 platform::PlatformWindow& main = program.mainWindow->Window();
                 main.show();
                 main.raise();
                 main.activateWindow();
                 // The place just left shows on the cover view.
                 RefillCoverView(program);
             },
         .scriptChanged = [&program] { ShowRowsInShownScript(program); },
         .changeSource = program.changeOpenBookSource});
    program.readerWindow = window;
    window->show();
    window->ShowPage(kTocPageName);
    return window;
}

// Fetches the book's contents on the UI thread; the fetch handles pending
// events between its reads, so the windows keep painting meanwhile. A book
// whose contents the store keeps opens from them at once instead, and the
// site is asked for new chapters on a worker.
ReaderWindow* OpenSelectedBook(Program& program) {
    ProgramState& state = program.state;
    // One book at a time: not while one is being opened or is open.
    if (program.opening || !program.mainWindow || !program.mainWindow->HasList()) return nullptr;
    if (program.readerWindow && program.readerWindow->isVisible()) return nullptr;
    const int selected = program.mainWindow->SelectedRow();
    if (selected < 0 || static_cast<std::size_t>(selected) >= state.ResultRows.Rows()) return nullptr;
    const auto r = static_cast<std::size_t>(selected) + 1;

    state.random.SeedFromClock();
    const NovelRow& listed = state.ResultRows.Row(r);
    const OpenedBook book{listed.name, listed.address, listed.author};
    const Source source = SourceForBook(program, book.address);
    // A reader asked for the book: a pause of its site ends now.
    LiftSitePause(program, book.address);

    if (ReadingStore* store = UsableStore(program)) {
        ChapterRows kept = store->Contents(book.address);
        if (!kept.IsEmpty()) {
            if (!WriteTocPage(program, book, source, kept)) return nullptr;
            ReaderWindow* window = ShowBook(program, book, source, std::move(kept));
            CheckKeptContents(program, book, source);
            return window;
        }
    }

    // While the fetch lets events through, a second double click must not
    // open the book again.
    program.opening = true;
    MakeFolders(HtmlFolder(state.settings.programFolder));
    FetchOptions options;
    options.pumpEvents = gui::PumpEventsIfUiThread;
    options.limits = FetchLimitsFrom(state.settings);
    // Closing the main window meanwhile ends the fetch at once.
    options.cancel = &program.workers.Stopping();
    ContentsResult contents = OpenBookContents(source, book.name, book.address, state.settings.programFolder,
                                               state.random, options);
    program.opening = false;

    // The main window may have been closed while the contents arrived: the
    // program is ending then, and no reader window is opened.
    if (!program.mainWindow || program.mainWindow->Window().IsDestroyed() || program.workers.Stopping())
        return nullptr;

    // A book that could not be opened stays in the list, and the reader is
    // told why where the main window says how things are.
    if (!contents.fetch.Succeeded()) {
        ReportFetchProblem(program, texts::kOpenBookFailedPrefix, book.address, contents.fetch);
        return nullptr;
    }
    if (!contents.written) {
        ReportTocNotWritten(program);
        return nullptr;
    }
    return ShowBook(program, book, source, std::move(contents.chapters));
}

void ContinueSelectedBook(Program& program) {
    ReaderWindow* window = OpenSelectedBook(program);
    ReadingStore* store = UsableStore(program);
    if (window == nullptr || store == nullptr) return;
    const std::optional<ReadingPosition> position = store->Position(program.state.openBook);
    if (!position) return;
    const ChapterRows& chapters = program.state.ChapterList;
    for (std::size_t r = 1; r <= chapters.Rows(); ++r) {
        if (chapters.Row(r).address != position->chapter) continue;
        program.state.currentChapter = static_cast<std::int32_t>(r);
        window->RestoreScrollOnNextChapter(position->fraction);
        window->ShowChapterOrContents(ReaderStep::ShowChapter);
        return;
    }
    // The chapter is no longer in the contents: the book stays at its contents.
}

}  // namespace novel::app
