/*
 * Searches the text of stored chapters from the bookshelf's search box, and opens a chapter that
 * was found. SearchKeptText checks the typed words, raises the loading indicator and runs the
 * query on a worker that opens the store file itself. Back on the UI thread, results from a
 * superseded list request are dropped; otherwise they are stored in the program state as rows,
 * hits and words, and shown. OpenTextHit later picks a hit from the stored hits by the selected
 * row. The in-flight counter is shared with list workers.
 */
#include "app/KeptTextSearch.h"

#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/ReaderWindow.h"
#include "app/Reading.h"
#include "app/ReadingMemory.h"
#include "runtime/core/Texts.h"
#include "store/ChapterStore.h"
#include "store/ReadingStore.h"

namespace novel::app {
namespace {

// Caps the hits returned by one query.
constexpr std::size_t kMostHitsShown = 200;

// The books of the hits as the list's rows, so that opening one opens its book.
NovelRows BooksOf(const std::vector<TextHit>& hits) {
    // Rows are numbered from 1 here, so hit i becomes row i+1, and the list's selected row lines
    // up with textHits. A hit without a book name shows its book address instead.
    NovelRows rows(hits.size());
    for (std::size_t r = 1; r <= hits.size(); ++r) {
        const TextHit& hit = hits[r - 1];
        rows.Row(r).name = hit.bookName.empty() ? hit.book : hit.bookName;
        rows.Row(r).address = hit.book;
    }
    return rows;
}

}  // namespace

void OfferKeptTextSearch(Program& program) {
    if (program.mainWindow && UsableStore(program) != nullptr) program.mainWindow->ShowShelfSearch();
}

bool SearchesKeptText(const Program& program) {
    return program.mainWindow && program.mainWindow->ShelfSearchShown();
}

void SearchKeptText(Program& program) {
    ReadingStore* store = UsableStore(program);
    if (!SearchesKeptText(program) || store == nullptr) return;
    MainWindow* window = program.mainWindow.get();
    const std::optional<Text> typed = window->SearchBoxText();
    // The shelf hint text still standing in the box counts as nothing typed.
    if (!typed || typed->empty() || *typed == texts::kShelfSearchHint) {
        ShowMessage(program, Text(texts::kEmptyKeyword), false);
        return;
    }
    window->BeginTextSearch();
    window->ShowLoading(true);
    ++program.state.listWorkersInFlight;
    const std::uint64_t request = window->ListRequest();
    TextQuery query;
    query.words = *typed;
    query.limit = kMostHitsShown;
    program.workers.Start([&program, window, request, query,
                           file = store->StoreFile()](const std::atomic<bool>&) {
        // Opens the store file again on the worker instead of using `store` from the UI thread. If
        // the open fails, the hit list stays empty.
        StoreOpenResult opened = ChapterStore::Open(file);
        std::vector<TextHit> hits;
        if (opened.store) hits = opened.store->FindText(query);
        // The window outlives every queued call (see StartListWorker).
        program.workers.ToUi().Post([&program, window, request, words = query.words, hits = std::move(hits)] {
            ProgramState& state = program.state;
            // The counter drops before the staleness check, so the indicator comes down even for
            // dropped results.
            if (state.listWorkersInFlight > 0) --state.listWorkersInFlight;
            if (state.listWorkersInFlight == 0) window->ShowLoading(false);
            if (request != window->ListRequest()) return;
            state.ResultRows = BooksOf(hits);
            state.textHits = hits;
            state.textHitWords = words;
            window->ShowTextHits(hits);
            window->SetListEmptyText(Text(texts::kTextNothingFound));
        });
    });
}

void OpenTextHit(Program& program) {
    if (!program.mainWindow || !program.mainWindow->ShowsTextHits()) return;
    const int selected = program.mainWindow->SelectedRow();
    // The selected row indexes textHits directly, matching the row order BooksOf built.
    if (selected < 0 || static_cast<std::size_t>(selected) >= program.state.textHits.size()) return;
    const TextHit hit = program.state.textHits[static_cast<std::size_t>(selected)];
    const Text words = program.state.textHitWords;
    ReaderWindow* window = OpenSelectedBook(program);
    if (window == nullptr) return;
    const ChapterRows& chapters = program.state.ChapterList;
    // Chapter rows start at 1. With no matching address, the book stays as OpenSelectedBook left
    // it.
    for (std::size_t r = 1; r <= chapters.Rows(); ++r) {
        if (chapters.Row(r).address != hit.chapter) continue;
        program.state.currentChapter = static_cast<std::int32_t>(r);
        window->MarkWordsOnNextChapter(words);
        window->ShowChapterOrContents(ReaderStep::ShowChapter);
        return;
    }
}

}  // namespace novel::app
