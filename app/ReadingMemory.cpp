#include "app/ReadingMemory.h"

#include <cstdio>
#include <memory>

#include "app/MainWindow.h"
#include "app/Problems.h"
#include "app/Program.h"
#include "app/ReaderWindow.h"
#include "app/SitePauses.h"
#include "app/SourceChoice.h"
#include "net/AddressResolve.h"
#include "reader/SiteReader.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/BrowserPane.h"
#include "store/ReadingStore.h"

namespace novel::app {
ReadingStore* UsableStore(Program& program) {
    // The store cuts each book's chapters with the book's own source, so it
    // serves books of every source.
    return program.store && program.store->HasStore() ? program.store.get() : nullptr;
}

namespace {

// Chapters waiting for the full-text index from which its progress shows.
constexpr std::int64_t kIndexBacklogShown = 100;

// Each reason is told once: a failing disk would otherwise ask the reader
// again with every chapter.
bool FirstTime(Program& program, const std::string& reason) {
    return program.toldProblems.insert(reason).second;
}

void TellStoreProblem(Program& program, const StoreStatus& status) {
    const bool opening = status.problem == StoreProblem::Corrupt ||
                         status.problem == StoreProblem::NewerVersion ||
                         status.problem == StoreProblem::CannotOpen || !UsableStore(program);
    if (!FirstTime(program, opening ? "store" : "store-write")) return;
    std::fprintf(stderr, "novel-reader: %s\n", status.message.c_str());
    // A disk that is full when the program starts is not the file's fault.
    const std::string_view text = !opening                               ? texts::kStoreWriteFailed
                                  : status.problem == StoreProblem::Full ? texts::kStoreDiskFull
                                                                         : texts::kStoreUnusable;
    ShowMessage(program, Text(text), false);
}

// The name of the source whose site is on `host`, else the host itself.
Text SiteName(const Program& program, const Text& host) {
    for (const Source& source : program.state.sources.sources)
        if (AuthorityOf(BaseOf(program, source)) == host) return source.name;
    return host;
}

// The scheduler paused a host: the job strip shows it until the pause ends.
void NotePausedSite(Program& program, const HostEvent& event) {
    if (!program.sitePauses)
        program.sitePauses = std::make_unique<SitePauses>(
            SitePauses::Hooks{.scheduler = [&program]() -> HostScheduler* {
                                  return program.store ? &program.store->Scheduler() : nullptr;
                              },
                              .siteName = [&program](const Text& host) { return SiteName(program, host); },
                              .show =
                                  [&program](const std::vector<MainWindow::JobLine>& lines) {
                                      if (program.mainWindow) program.mainWindow->ShowPauses(lines);
                                  }});
    program.sitePauses->Note(event);
}

void TellHostPaused(Program& program, const HostEvent& event) {
    NotePausedSite(program, event);
    ReportHostPaused(program, Text(texts::kHostPausedPrefix) + event.host, event.message, event.host);
    if (FirstTime(program, "host " + event.host))
        ShowMessage(program, Text(texts::kHostPausedPrefix) + event.host, false);
}

}  // namespace

void StartReadingStore(Program& program) {
    Settings& settings = program.state.settings;
    // Settings made without the resolver name no file: the program folder's.
    if (settings.storeEnabled && settings.storeFile.empty())
        settings.storeFile = JoinPath(settings.programFolder, kStoreFileName);
    FetchOptions options;
    options.limits = FetchLimitsFrom(settings);
    ReadingStoreEvents events;
    // Told on the store's threads (and from the constructor): each is
    // handed to the UI thread, and dropped once the program is stopping.
    events.storeProblem = [&program](const StoreStatus& status) {
        program.workers.ToUi().Post([&program, status] { TellStoreProblem(program, status); });
    };
    events.hostPaused = [&program](const HostEvent& event) {
        program.workers.ToUi().Post([&program, event] { TellHostPaused(program, event); });
    };
    // Indexing a store kept before the full-text index (a backlog, not the
    // few chapters just stored): its progress in the status strip, which
    // says what it said before once it is done.
    events.indexProgress = [&program, shown = std::make_shared<bool>(false)](const IndexProgress& progress) {
        program.workers.ToUi().Post([&program, shown, progress] {
            if (!program.mainWindow || (!*shown && progress.waiting < kIndexBacklogShown)) return;
            *shown = progress.waiting > 0;
            const Text done = std::to_string(progress.total - progress.waiting);
            program.mainWindow->ShowStatus(
                *shown ? Text(texts::kIndexingPrefix) + done + Text(texts::kIndexingOf) +
                             std::to_string(progress.total) + Text(texts::kIndexingSuffix)
                       : program.state.StatusText());
        });
    };
    program.store = std::make_unique<ReadingStore>(settings, options, std::move(events));
}

void StopReadingStore(Program& program) {
    if (!program.store) return;
    if (program.readerWindow) SaveReadingPosition(program, true);
    program.store->Stop();
}

void RememberBook(Program& program, const Text& name, const Text& address, const Text& author) {
    program.state.openBook = address;
    ReadingStore* store = UsableStore(program);
    if (store == nullptr) return;
    // The site of the book's own source.
    const ProgramState& state = program.state;
    const Text site =
        state.bookSource.name == state.source.name ? state.siteBase : BaseOf(program, state.bookSource);
    store->SaveBook(StoredBook{address, site, name, author});
    store->SaveContents(address, program.state.ChapterList);
}

void SaveReadingPosition(Program& program, bool withScroll) {
    ReadingStore* store = UsableStore(program);
    const ProgramState& state = program.state;
    const std::int32_t k = state.currentChapter;
    if (store == nullptr || state.openBook.empty() || k < 1 ||
        static_cast<std::size_t>(k) > state.ChapterList.Rows())
        return;
    ReadingPosition position;
    position.chapter = state.ChapterList.Row(static_cast<std::size_t>(k)).address;
    if (withScroll && program.readerWindow && program.readerWindow->ShowsChapter()) {
        const gui::BrowserPane::Scroll scroll = program.readerWindow->Pane()->ScrollState();
        position.fraction = scroll.fraction;
        position.offset = static_cast<std::int64_t>(scroll.offset);
    }
    store->SavePosition(state.openBook, std::move(position));
}

void PrefetchAfter(Program& program, const Text& shownAddress) {
    if (ReadingStore* store = UsableStore(program))
        store->Prefetch(program.state.openBook, program.state.ChapterList, shownAddress,
                        &program.state.bookSource);
}

void LiftSitePause(Program& program, std::string_view address) {
    if (!program.store) return;
    program.store->Scheduler().Resume(HostScheduler::HostKey(address));
    if (program.sitePauses) program.sitePauses->Refresh();
}

void CloseBookWork(Program& program) {
    if (ReadingStore* store = UsableStore(program); store != nullptr && !program.state.openBook.empty())
        store->CloseBook(program.state.openBook);
}

}  // namespace novel::app
