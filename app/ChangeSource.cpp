/*
 * Moves a book to the same title on another source. Both entry points, the list's selected book
 * and the open book, go to OfferOtherSources, which searches every other loaded source on a
 * worker. Each search hit with the same name and author has its contents fetched, and hits that
 * yield chapters come back to the UI thread as candidates. ShowCandidates lists them in a dialog,
 * and the one picked goes to MoveTo. MoveTo closes an open reader window, then runs MoveBook on a
 * worker against its own ChapterStore opened from the store file, sharing only the store's
 * scheduler. Moved then refreshes the shelf and reopens the reader on the new source. Every search
 * and move is recorded as a use of that source, with its time and failure reason.
 */
#include "app/ChangeSource.h"

#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <ctime>
#include <memory>
#include <vector>

#include "app/BookshelfFlows.h"
#include "app/MainWindow.h"
#include "app/Problems.h"
#include "app/Program.h"
#include "app/ReaderWindow.h"
#include "app/Reading.h"
#include "app/ReadingMemory.h"
#include "app/SourceChoice.h"
#include "book/BookContents.h"
#include "book/BookMove.h"
#include "platform/PlatformWindow.h"
#include "reader/SiteReader.h"
#include "reader/SourceUses.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/BrowserPane.h"
#include "runtime/gui/DisplayText.h"
#include "store/ReadingStore.h"

namespace novel::app {
namespace {

// The address is absolute in both callers; `open` marks a book taken from the reader window, which
// MoveTo closes and Moved reopens.
struct BookToMove {
    Text name;
    Text author;
    Text address;
    bool open = false;  // the reader window shows it
};

// The same book on another source.
struct Candidate {
    Source source;
    Text base;
    Text address;
    Text latest;
    std::size_t chapters = 0;
};

// Stamps the use with the current time in seconds; callers pass an empty reason on success.
void RecordUse(const Path& file, const Text& source, bool failed, std::string reason) {
    RecordSourceUse(file, source,
                    SourceUse{failed, static_cast<std::int64_t>(std::time(nullptr)), std::move(reason)});
}

void Tell(Program& program, const Text& text) {
    if (program.mainWindow) program.mainWindow->ShowStatus(text);
}

// The book is on its new source: the shelf shows its new address, and an
// open book opens again there, at the matching chapter.
void Moved(Program& program, const BookToMove& book, const Candidate& to, const BookMoveResult& result) {
    // A failed move is reported under the new source's name, and the shelf and reader are left as
    // they were.
    if (!result.moved) {
        ReportProblem(program, Text(texts::kChangeSourceFailedPrefix) + to.source.name, result.error);
        return;
    }
    Tell(program, Text(texts::kChangeSourceDonePrefix) + to.source.name);
    if (program.mainWindow && program.mainWindow->ShowsShelf()) LoadBookshelf(program);
    // Only a book that was open reopens, and only while no reader window has been opened again
    // since MoveTo closed it.
    if (!book.open || program.readerWindow) return;
    ProgramState& state = program.state;
    // The state switches to the new contents and source; chapter 0 (the contents) holds until a
    // matching chapter is known.
    state.ChapterList = result.contents;
    state.bookSource = to.source;
    state.currentChapter = 0;
    RememberBook(program, book.name, to.address, book.author);
    MakeFolders(HtmlFolder(state.settings.programFolder));
    // If the contents page cannot be written, the reader stays closed and the main window stays
    // shown.
    if (!WriteContentsPage(to.source, book.name, state.ChapterList, state.settings.programFolder,
                           state.random))
        return;
    if (program.mainWindow) program.mainWindow->Window().hide();
    ReaderWindow* window = OpenReaderWindow(program);
    // With no title match the reader stays on the contents; the reader is told the place was lost
    // only if one existed before the move.
    if (result.match == TitleMatch::None) {
        if (result.before) ShowMessage(program, Text(texts::kChangeSourceNoPlace), true);
        return;
    }
    state.currentChapter = static_cast<std::int32_t>(result.after.row);
    // The scroll fraction is looked up under the new address, so it is found only if the move
    // carried the old place there.
    if (result.before && program.store) {
        if (const auto place = program.store->Position(to.address))
            window->RestoreScrollOnNextChapter(place->fraction);
    }
    window->ShowChapterOrContents(ReaderStep::ShowChapter);
}

void MoveTo(Program& program, const BookToMove& book, const Candidate& to) {
    ReadingStore* store = UsableStore(program);
    if (store == nullptr) return;
    ProgramState& state = program.state;
    BookMoveRequest request;
    request.from = book.address;
    request.to = to.address;
    request.name = book.name;
    request.author = book.author;
    request.newSite = to.base;
    request.shelfFile = BookshelfFile(state);
    // Read on the worker: the site's base is copied, not the state.
    request.absolute = [siteBase = state.siteBase](const Text& address) {
        // A relative address such as "/b/1" gets the site base put in front; an empty or absolute
        // one stays as it is.
        return !address.empty() && address.front() == '/' ? siteBase + address : address;
    };
    // The pair lives in a shared_ptr captured by the worker, so the source pointers set into the
    // request on the worker stay valid for the whole move.
    auto sources =
        std::make_shared<std::pair<Source, Source>>(SourceForBook(program, book.address), to.source);
    if (book.open && program.readerWindow) {
        // The place the window shows now, then the window closes.
        const std::int32_t k = state.currentChapter;
        // currentChapter is a 1-based row of ChapterList; 0 (the contents) or an out-of-range
        // value sends no position.
        if (k >= 1 && static_cast<std::size_t>(k) <= state.ChapterList.Rows()) {
            ReadingPosition place;
            place.chapter = state.ChapterList.Row(static_cast<std::size_t>(k)).address;
            // The scroll fraction is taken only when a chapter is shown; on the contents page the
            // place has the chapter alone.
            if (program.readerWindow->ShowsChapter())
                place.fraction = program.readerWindow->Pane()->ScrollState().fraction;
            request.position = place;
        }
        program.readerWindow->close();
    }
    HostScheduler* scheduler = &store->Scheduler();
    const Path storeFile = store->StoreFile();
    const Path uses = SourceUsesFile(state.settings.programFolder);
    program.workers.Start([&program, book, to, request, sources, scheduler, storeFile,
                           uses](const std::atomic<bool>& stop) mutable {
        request.oldSource = &sources->first;
        request.newSource = &sources->second;
        BookMoveResult result;
        // The worker opens its own connection to the store file. Only the scheduler is shared, so
        // per-host limits still hold with the reader's fetching.
        StoreOpenResult opened = ChapterStore::Open(storeFile);
        if (!opened.store)
            result.error = opened.status.message;
        else
            result = MoveBook(*scheduler, *opened.store, request, &stop);
        // A move is recorded as a use of the new source, failed when nothing moved.
        RecordUse(uses, to.source.name, !result.moved, result.error);
        program.workers.ToUi().Post(
            [&program, book, to, result = std::move(result)] { Moved(program, book, to, result); });
    });
}

// The candidates in a small window; the one picked (a double click, or the button) is moved to.
void ShowCandidates(Program& program, const BookToMove& book, std::vector<Candidate> found) {
    if (found.empty()) {
        ShowMessage(program, Text(texts::kChangeSourceNoneFound), true);
        return;
    }
    // The dialog belongs to the reader window when the book is open there, else to the main
    // window.
    QWidget* owner = program.readerWindow && book.open ? static_cast<QWidget*>(program.readerWindow.data())
                     : program.mainWindow              ? &program.mainWindow->Window()
                                                       : nullptr;
    auto* dialog = new QDialog(owner);
    dialog->setObjectName(QString::fromLatin1(kChangeSourceDialogName));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(gui::ToDisplay(Text(texts::kChangeSourceTitle) + " - " + book.name));
    auto* list = new QTreeWidget(dialog);
    list->setRootIsDecorated(false);
    list->setHeaderLabels({gui::ToDisplay(texts::kChangeSourceColumnSource),
                           gui::ToDisplay(texts::kColumnLatest),
                           gui::ToDisplay(texts::kChangeSourceColumnChapters)});
    for (const Candidate& candidate : found)
        list->addTopLevelItem(new QTreeWidgetItem(QStringList{gui::ToDisplay(candidate.source.name),
                                                              gui::ToDisplay(candidate.latest),
                                                              QString::number(candidate.chapters)}));
    // The first candidate is preselected, so the button works without a click in the list.
    list->setCurrentItem(list->topLevelItem(0));
    list->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    auto* button = new QPushButton(gui::ToDisplay(texts::kChangeSourceButton), dialog);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(list);
    layout->addWidget(button);
    dialog->resize(520, 240);
    auto kept = std::make_shared<std::vector<Candidate>>(std::move(found));
    // The chosen candidate is copied out before the dialog closes, since closing deletes the
    // dialog. A row of -1 (nothing current) does nothing.
    const auto pick = [&program, book, kept, dialog, list] {
        const int row = list->indexOfTopLevelItem(list->currentItem());
        if (row < 0) return;
        const Candidate chosen = (*kept)[static_cast<std::size_t>(row)];
        dialog->close();
        MoveTo(program, book, chosen);
    };
    QObject::connect(button, &QPushButton::clicked, dialog, pick);
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, dialog, pick);
    dialog->show();
}

// Searches the other sources for the book on a worker, each in turn; the
// candidates of the same name and author come back to the UI thread.
void OfferOtherSources(Program& program, const BookToMove& book) {
    ReadingStore* store = UsableStore(program);
    if (store == nullptr) {
        ShowMessage(program, Text(texts::kChangeSourceNeedsStore), false);
        return;
    }
    ProgramState& state = program.state;
    const Text own = SourceForBook(program, book.address).name;
    std::vector<Candidate> sources;
    // Skips sources that failed to load, the book's own source, and any whose base comes back
    // empty.
    for (std::size_t i = 0; i < state.sources.sources.size(); ++i) {
        const SourceLoad& load = state.sources.Load(i);
        if (!load.Ok() || load.source->name == own) continue;
        Candidate source{*load.source, BaseOf(program, *load.source), {}, {}, 0};
        if (!source.base.empty()) sources.push_back(std::move(source));
    }
    Tell(program, Text(texts::kChangeSourceSearching));
    HostScheduler* scheduler = &store->Scheduler();
    FetchOptions options;
    options.limits = FetchLimitsFrom(state.settings);
    const Path uses = SourceUsesFile(state.settings.programFolder);
    program.workers.Start(
        [&program, book, sources, scheduler, options, uses](const std::atomic<bool>& stop) mutable {
            options.cancel = &stop;
            std::vector<Candidate> found;
            for (const Candidate& source : sources) {
                // Sources are searched one after another by book name; each search's success or
                // reason is recorded for its source.
                const RowsResult rows = FetchSearchRows(source.source, source.base, book.name, options);
                RecordUse(uses, source.source.name, !rows.fetch.Succeeded(),
                          rows.fetch.Succeeded() ? std::string() : FetchFailureReason(rows.fetch));
                for (const NovelRow& row : rows.rows) {
                    // Once stop is set, no further contents are fetched; the candidates found so
                    // far are still posted.
                    if (stop.load() || !SameBook(row, book.name, book.author)) continue;
                    Candidate candidate = source;
                    candidate.address = !row.address.empty() && row.address.front() == '/'
                                            ? source.base + row.address
                                            : row.address;
                    const FetchedContents contents =
                        FetchContentsNow(*scheduler, candidate.address, &stop, &candidate.source);
                    // A hit whose contents yield no chapter is no candidate; its last chapter's
                    // title and the chapter count fill the dialog's columns.
                    if (contents.chapters.IsEmpty()) continue;
                    candidate.chapters = contents.chapters.Rows();
                    candidate.latest = contents.chapters.Last().title;
                    found.push_back(std::move(candidate));
                }
            }
            program.workers.ToUi().Post([&program, book, found = std::move(found)]() mutable {
                ShowCandidates(program, book, std::move(found));
            });
        });
}

}  // namespace

void ChangeSelectedBookSource(Program& program) {
    if (!program.mainWindow) return;
    const int selected = program.mainWindow->SelectedRow();
    // The selected row is 0-based while ResultRows is 1-based, hence the bounds check and the +1.
    if (selected < 0 || static_cast<std::size_t>(selected) >= program.state.ResultRows.Rows()) return;
    const NovelRow& row = program.state.ResultRows.Row(static_cast<std::size_t>(selected) + 1);
    OfferOtherSources(program,
                      {row.name, row.author, AbsoluteBookAddress(program.state, row.address), false});
}

void ChangeOpenBookSource(Program& program) {
    const ProgramState& state = program.state;
    if (state.openBook.empty()) return;
    BookToMove book{{}, {}, AbsoluteBookAddress(state, state.openBook), true};
    // The row it was opened from, else what the store keeps of it.
    for (const NovelRow& row : state.ResultRows)
        if (row.address == state.openBook) {
            book.name = row.name;
            book.author = row.author;
        }
    // The store's record is consulted only when no listed row gave a name.
    if (ReadingStore* store = UsableStore(program); store != nullptr && book.name.empty())
        if (const auto kept = store->Book(state.openBook)) {
            book.name = kept->name;
            book.author = kept->author;
        }
    OfferOtherSources(program, book);
}

}  // namespace novel::app
