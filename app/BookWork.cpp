/*
 * Runs the window's whole-book jobs: downloading a listed book's chapters into the reading store,
 * exporting a book to an EPUB or TXT file, and checking the shelf's books for new chapters. Each
 * flow on the UI thread takes the selected row or the shelf file, asks for a usable store,
 * registers a BookJob in program.bookWork through StartJob, then starts a worker that opens its
 * own ChapterStore and calls the book layer. Progress and results come back through
 * workers.ToUi().Post and find their job again by id, so anything arriving for a job already
 * erased is ignored. EndJob removes a finished job and says whether its cancellation was already
 * reported, in which case the worker's summary is dropped.
 */
#include "app/BookWork.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/ReaderWindow.h"
#include "app/ShelfCovers.h"
#include "app/ShownScript.h"
#include "app/SourceChoice.h"
#include "book/NewChapters.h"
#include "book/StoredExport.h"
#include "library/Bookshelf.h"
#include "net/FetchResult.h"
#include "net/HostScheduler.h"
#include "platform/PlatformWindow.h"
#include "runtime/core/Gbk.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/DisplayText.h"
#include "runtime/gui/ListView.h"
#include "store/ChapterStore.h"
#include "store/ReadingStore.h"

namespace novel::app {
namespace {

using Kind = BookJob::Kind;

// The failures a summary lists one by one; the rest are counted.
constexpr std::size_t kFailuresListed = 15;

// The selected row held by value, so later changes to ResultRows leave it alone; the address is
// already made absolute.
struct ListedBook {
    Text name;
    Text address;  // absolute
    Text author;
};

// SelectedRow counts from zero while NovelRows numbers its rows from one, hence the +1: selected 0
// reads Row(1). No window, no selection or a row past the end gives nullopt.
std::optional<ListedBook> SelectedBook(const Program& program) {
    if (!program.mainWindow) return std::nullopt;
    const int selected = program.mainWindow->SelectedRow();
    const NovelRows& rows = program.state.ResultRows;
    if (selected < 0 || static_cast<std::size_t>(selected) >= rows.Rows()) return std::nullopt;
    const NovelRow& book = rows.Row(static_cast<std::size_t>(selected) + 1);
    return ListedBook{book.name, AbsoluteBookAddress(program.state, book.address), book.author};
}

// The reading store whole-book work goes through; without a usable one the
// reader is told why nothing can happen.
ReadingStore* StoreForBookWork(Program& program) {
    // Only a store that reports HasStore is used; otherwise the message tells apart a store turned
    // off in the settings from one that is on but unusable.
    if (program.store && program.store->HasStore()) return program.store.get();
    const bool off = !program.state.settings.storeEnabled;
    ShowMessage(program, Text(off ? texts::kBookWorkStoreOff : texts::kBookWorkStoreUnusable), false);
    return nullptr;
}

Text Count(std::size_t n) { return IntToText(static_cast<std::int64_t>(n)); }

// A negative time means unknown and shows as --:--. Worked: 100 seconds gives "01:40"; 3725
// seconds reaches the hour form and gives "1:02:05" (3725/3600 = 1, 3725/60%60 = 2, 3725%60 = 5).
std::string Clock(std::chrono::seconds left) {
    if (left.count() < 0) return "--:--";
    const long long s = left.count();
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%02lld:%02lld", s / 60, s % 60);
    return text;
}

Text BookTitle(const Text& name) { return Text(texts::kBookOpen) + name + Text(texts::kBookClose); }

// No chapter of the job has ended yet in this run.
bool NothingDoneYet(const BookJob& job) {
    // Shelf checks never count as idle. Once export writing has begun (written > 0) something is
    // done. Before the contents are read nothing is; after, only chapters found already stored may
    // have been counted, e.g. 120 of 340 stored and done == 120 means nothing fetched yet.
    return job.kind != Kind::ShelfCheck && job.written == 0 &&
           (!job.contentsRead || job.progress.done == job.progress.alreadyStored);
}

// The scheduler serves a host's requests in the order they came: a job that
// has done nothing yet while an earlier one on the same site runs waits
// behind that one's chapters.
bool WaitsBehindAnother(const BookWork& work, const BookJob& job) {
    // Jobs are scanned in start order: reaching this job itself means no earlier one shares its
    // host. Shelf checks and jobs being cancelled are not waited behind.
    if (!NothingDoneYet(job)) return false;
    const Text host = HostScheduler::HostKey(job.address);
    for (const BookJob& earlier : work.jobs) {
        if (earlier.id == job.id) return false;
        if (earlier.kind != Kind::ShelfCheck && !earlier.cancelling &&
            HostScheduler::HostKey(earlier.address) == host)
            return true;
    }
    return false;
}

// "下载《书名》 12/340 · 3.2 章/秒 · 剩余 01:40"; a cancelled job is not shown.
Text JobText(const BookWork& work, const BookJob& job) {
    // The cases are tried in order: waiting behind another job, then the writing phase of an
    // export, then reading the contents, and only then the chapter counts with rate and time left.
    if (job.kind == Kind::ShelfCheck)
        return Text(texts::kJobChecking) + Count(job.shelfBooks) + Text(texts::kJobCheckingSuffix);
    Text text = Text(job.kind == Kind::Download ? texts::kJobDownload : texts::kJobExport) +
                BookTitle(job.name) + " ";
    if (WaitsBehindAnother(work, job)) return text + Text(texts::kJobQueued);
    if (job.toWrite > 0)
        return text + Text(texts::kJobWriting) + Count(job.written) + "/" + Count(job.toWrite);
    if (!job.contentsRead) return text + Text(texts::kJobContents);
    // The rate is shown with one decimal, e.g. 3.2.
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.1f", job.progress.perSecond);
    return text + Count(job.progress.done) + "/" + Count(job.progress.all) + Text(texts::kJobSeparator) +
           rate + Text(texts::kJobRate) + Text(texts::kJobSeparator) + Text(texts::kJobLeft) +
           Clock(job.progress.left);
}

// The writing phase wins over the download phase: an export writing 50 of 200 chapters gives 0.25,
// a download at 12/340 about 0.035. Before either count is known the result is -1.
double JobFraction(const BookJob& job) {
    if (job.toWrite > 0) return static_cast<double>(job.written) / static_cast<double>(job.toWrite);
    if (job.contentsRead && job.progress.all > 0)
        return static_cast<double>(job.progress.done) / static_cast<double>(job.progress.all);
    return -1;
}

// A cancelled job leaves the strip at once; it stays in the list of jobs
// until its worker has ended.
void ShowStrip(Program& program) {
    if (!program.mainWindow) return;
    std::vector<MainWindow::JobLine> lines;
    for (const BookJob& job : program.bookWork.jobs)
        if (!job.cancelling) lines.push_back({JobText(program.bookWork, job), JobFraction(job)});
    program.mainWindow->ShowJobs(lines);
}

// The pointer points into the jobs vector, so it goes stale as soon as a job is added or erased;
// callers use it at once.
BookJob* FindJob(Program& program, int id) {
    for (BookJob& job : program.bookWork.jobs)
        if (job.id == id) return &job;
    return nullptr;
}

// The job's worker has ended. True when the job was cancelled: the reader
// was told so when it was, and the worker's own summary is not shown.
bool EndJob(Program& program, int id) {
    // Whether the job was being cancelled is read before it is erased; an id no longer present
    // gives false and the erase does nothing.
    auto& jobs = program.bookWork.jobs;
    const BookJob* job = FindJob(program, id);
    const bool told = job != nullptr && job->cancelling;
    jobs.erase(std::remove_if(jobs.begin(), jobs.end(), [id](const BookJob& job) { return job.id == id; }),
               jobs.end());
    ShowStrip(program);
    return told;
}

// A new job in the strip, or null (the reader told why) when the book is
// already at work or as many jobs as the strip holds are running.
BookJob* StartJob(Program& program, Kind kind, const ListedBook& book) {
    // Only one shelf check runs at a time, and a book address may have one download or export at a
    // time, whatever its kind, so a book cannot be downloaded and exported at once.
    BookWork& work = program.bookWork;
    for (const BookJob& job : work.jobs) {
        if (kind == Kind::ShelfCheck ? job.kind == Kind::ShelfCheck
                                     : job.kind != Kind::ShelfCheck && job.address == book.address) {
            ShowMessage(
                program,
                Text(kind == Kind::ShelfCheck ? texts::kShelfCheckRunning : texts::kBookWorkAlreadyRunning),
                false);
            return nullptr;
        }
    }
    // The limit counts jobs being cancelled too, since they stay in the list until their workers
    // end.
    if (work.jobs.size() >= BookWork::kMostAtOnce) {
        ShowMessage(program, Text(texts::kBookWorkTooMany), false);
        return nullptr;
    }
    BookJob job;
    // Ids only grow, so a late post for an ended job can never match a newer job.
    job.id = work.nextId++;
    job.kind = kind;
    job.name = book.name;
    job.address = book.address;
    work.jobs.push_back(std::move(job));
    ShowStrip(program);
    // Valid only until the jobs vector next changes; callers take the id and cancel flag from it
    // before starting the worker.
    return &work.jobs.back();
}

// A job's worker runs inside a book-layer call that watches one cancel
// flag; closing the program sets it through this small watcher, so the
// job ends within about a second like every other worker.
void CancelWhenClosing(Program& program, std::shared_ptr<std::atomic<bool>> cancel,
                       std::shared_ptr<std::atomic<bool>> finished) {
    // Polls every 50 ms. When the workers are told to stop it sets the job's cancel flag and
    // returns; when the job's worker has set finished, it returns without touching the flag. Each
    // job worker sets finished on every path, else this loop would run until the program closes.
    program.workers.Start(
        [cancel = std::move(cancel), finished = std::move(finished)](const std::atomic<bool>& stop) {
            while (!finished->load()) {
                if (stop.load()) {
                    cancel->store(true);
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
}

// Progress reaches the strip through the hand-over.
DownloadProgressListener ProgressToStrip(Program& program, int id) {
    // Called on the worker's thread: the progress is copied into the post, and only the UI thread
    // touches the job. The first progress received marks the contents as read.
    return [&program, id](const DownloadProgress& progress) {
        program.workers.ToUi().Post([&program, id, progress] {
            if (BookJob* job = FindJob(program, id)) {
                job->contentsRead = true;
                job->progress = progress;
                ShowStrip(program);
            }
        });
    };
}

// At most kFailuresListed failures are named. With 20 failures the first 15 get a line each and
// the 16th turn adds one line counting the other 5; with exactly 15 no such line is added.
void AppendFailures(Text& text, const DownloadSummary& summary) {
    if (summary.failures.empty()) return;
    text += "\n\n" + Text(texts::kDownloadFailedHeadPrefix) + Count(summary.failures.size()) +
            Text(texts::kDownloadFailedHeadSuffix);
    std::size_t listed = 0;
    for (const DownloadFailure& failure : summary.failures) {
        if (listed++ == kFailuresListed) {
            text += "\n" + Text(texts::kDownloadMoreFailedPrefix) +
                    Count(summary.failures.size() - kFailuresListed) + Text(texts::kExportUntitledSuffix);
            break;
        }
        text += "\n" + Text(texts::kChapterNumberPrefix) + Count(failure.number) +
                Text(texts::kChapterNumberSuffix) + failure.title +
                Text(texts::kExportMissingReasonSeparator) + DownloadReasonText(failure.reason);
    }
}

// Why each chapter the download gave up on failed, in the window's words, by address.
std::map<Text, std::string, std::less<>> WindowReasons(const DownloadSummary& summary) {
    // Two failures with the same address keep the later one's reason.
    std::map<Text, std::string, std::less<>> reasons;
    for (const DownloadFailure& failure : summary.failures)
        reasons[failure.address] = DownloadReasonText(failure.reason);
    return reasons;
}

// Paths are UTF-8 while message texts are GBK-family, so the file name is converted before it is
// shown.
Text FileForMessage(const Path& file) { return Utf8ToGb18030(file); }

// --- What runs on the workers ---------------------------------------------------

struct StoreAccess {
    // Taken from the ReadingStore on the UI thread and handed to the worker, which opens its own
    // ChapterStore from file and fetches through the shared scheduler.
    HostScheduler* scheduler = nullptr;
    PlaceholderRules rules;
    Path file;
};

StoreAccess AccessOf(ReadingStore& store) {
    return {&store.Scheduler(), store.Placeholders(), store.StoreFile()};
}

// Runs on a worker. Every path sets finished before posting, so the closing watcher stops once the
// job is over.
void RunDownload(Program& program, int id, const StoreAccess& access, const DownloadRequest& request,
                 std::shared_ptr<std::atomic<bool>> cancel, std::shared_ptr<std::atomic<bool>> finished) {
    StoreOpenResult opened = ChapterStore::Open(access.file);
    if (!opened.store) {
        // No counts: nothing was read or stored, so none would be true.
        finished->store(true);
        program.workers.ToUi().Post([&program, id,
                                     message = BookTitle(request.name) + Text(texts::kDownloadStoreUnopened) +
                                               DownloadReasonText(opened.status.message)] {
            if (!EndJob(program, id)) ShowMessage(program, message, false);
        });
        return;
    }
    // Blocks until the book is done, cancelled or failed; the cancel flag is polled inside, and
    // progress goes to the strip as it comes.
    DownloadSummary summary = DownloadBook(*access.scheduler, *opened.store, access.rules, request,
                                           cancel.get(), ProgressToStrip(program, id));
    finished->store(true);
    // The shelf marks are refreshed even when the summary is dropped, since chapters stored before
    // a cancel still count.
    program.workers.ToUi().Post([&program, id, name = request.name, summary = std::move(summary)] {
        if (!EndJob(program, id))
            ShowMessage(program, DownloadSummaryText(name, summary),
                        summary.outcome == DownloadOutcome::Done);
        ShowShelfMarks(program);
    });
}

// Everything an export worker needs, copied on the UI thread when the export starts.
struct ExportJob {
    ListedBook book;
    ExportFormat format = ExportFormat::Epub;
    ExportTarget out;
    Source source;  // the book's own, copied: the reader may choose another meanwhile
    // The characters the reader reads in, as chosen when the export began.
    ShownScript script = ShownScript::Off;
};

void RunExport(Program& program, int id, const StoreAccess& access, const ExportJob& what,
               std::shared_ptr<std::atomic<bool>> cancel, std::shared_ptr<std::atomic<bool>> finished) {
    // Every return of RunExport goes through end exactly once; it captures finished by reference,
    // which holds because end runs before RunExport returns.
    auto end = [&program, id, &finished](Text message, bool done) {
        finished->store(true);
        program.workers.ToUi().Post([&program, id, message = std::move(message), done] {
            if (!EndJob(program, id)) ShowMessage(program, message, done);
        });
    };
    const Text head = Text(texts::kJobExport) + BookTitle(what.book.name) + "\n";
    StoreOpenResult opened = ChapterStore::Open(access.file);
    if (!opened.store) return end(head + Text(texts::kBookWorkStoreUnusable), false);
    ChapterStore& store = *opened.store;
    // An empty name or author is passed as no value, leaving ExportBookInfo to use what the store
    // or the shelf file gives.
    BookInfo info = ExportBookInfo(
        store, what.book.address, what.book.name.empty() ? std::nullopt : std::optional<Text>(what.book.name),
        what.book.author.empty() ? std::nullopt : std::optional<Text>(what.book.author),
        BookshelfFile(program.state));

    // The chapters not stored yet are fetched first, with progress.
    DownloadRequest request;
    request.book = what.book.address;
    request.name = what.book.name;
    request.author = what.book.author;
    request.source = &what.source;
    // A cancel during this download ends the export at once; contents with no rows end it with the
    // download's reason.
    const DownloadSummary download = DownloadBook(*access.scheduler, store, access.rules, request,
                                                  cancel.get(), ProgressToStrip(program, id));
    if (cancel->load()) return end(head + Text(texts::kExportCancelled), false);
    if (download.contents.Rows() == 0)
        return end(head + Text(texts::kExportNoContentsPrefix) + DownloadReasonText(download.error), false);

    // The chapters to write are the downloaded contents read back from the store, with each failed
    // chapter's reason kept by address.
    TakeContentsFacts(info, download, *access.scheduler, &what.source, cancel.get());
    StoredChapterSequence chapters(store, download.contents, WindowReasons(download));
    ExportOptions options;
    options.format = what.format;
    options.encoding = what.out.encoding;
    // Text is converted to the reader's chosen characters only when ShownConverter gives a
    // converter for the script chosen at start.
    if (const ScriptConverter* converter = ShownConverter(what.script))
        options.shownText = [converter](std::string_view text) { return converter->Shown(text); };
    // Called from ExportBook on the worker; returning false asks it to stop, which happens once
    // the job's cancel flag is set. cancel is captured by reference and lives for the whole
    // ExportBook call.
    options.progress = [&program, id, &cancel](std::size_t done, std::size_t all) {
        program.workers.ToUi().Post([&program, id, done, all] {
            if (BookJob* job = FindJob(program, id)) {
                job->written = done;
                job->toWrite = all;
                ShowStrip(program);
            }
        });
        return !cancel->load();
    };
    const ExportSummary exported = ExportBook(info, chapters, what.out.file, options);
    Text message = head + ExportSummaryText(exported);
    // The saved-to line goes on a line of its own after the summary. The flag given to the
    // reader's message is set only for a finished export with no chapter missing.
    if (exported.outcome == ExportOutcome::Done) {
        if (!message.empty() && message.back() != '\n') message += '\n';
        message += Text(texts::kExportSavedTo) + FileForMessage(what.out.file);
    }
    end(std::move(message), exported.outcome == ExportOutcome::Done && exported.missing.empty());
}

// When program.chooseExportFile is set, it answers instead of the file dialog.
ExportTarget ChooseExportFile(Program& program, const Text& name, ExportFormat format) {
    if (program.chooseExportFile) return program.chooseExportFile(name, format);
    const bool epub = format == ExportFormat::Epub;
    const QString suffix = epub ? QStringLiteral(".epub") : QStringLiteral(".txt");
    QString suggested = gui::ToDisplay(name.empty() ? Text(texts::kExportUntitledBook) : name);
    // A '/' in the book's name would turn the suggested name into a path, so it becomes '_'.
    suggested.replace(QLatin1Char('/'), QLatin1Char('_'));
    QWidget* owner = program.mainWindow ? &program.mainWindow->Window() : nullptr;
    // A TXT's encoding is chosen by its filter: UTF-8 first, as the default.
    const QString gbk = gui::ToDisplay(texts::kExportTxtGbkFilter);
    const QString filters = epub ? gui::ToDisplay(texts::kExportEpubFilter)
                                 : gui::ToDisplay(texts::kExportTxtFilter) + QStringLiteral(";;") + gbk;
    // The dialog opens where the last export went.
    const QDir folder = program.lastExportFolder.empty()
                            ? QDir::home()
                            : QDir(QFile::decodeName(QByteArray::fromStdString(program.lastExportFolder)));
    QString chosen;
    QString file = QFileDialog::getSaveFileName(
        owner, gui::ToDisplay(epub ? texts::kMenuExportEpub : texts::kMenuExportTxt),
        folder.filePath(suggested + suffix), filters, &chosen);
    // An empty path means the dialog was cancelled. The suffix is added unless already there in
    // any case, and GBK is used only for a TXT whose chosen filter is the GBK one.
    if (file.isEmpty()) return {};
    if (!file.endsWith(suffix, Qt::CaseInsensitive)) file += suffix;
    return {QFile::encodeName(file).toStdString(),
            !epub && chosen == gbk ? TxtEncoding::Gbk : TxtEncoding::Utf8};
}

// Row r counts from one and list rows from zero; column 1 holds the name. The cell is written only
// when its text changes, e.g. unseen 3 appends the new-chapter mark with 3, unseen 0 leaves the
// plain name.
void SetShelfRowName(Program& program, std::size_t r, std::int64_t unseen) {
    gui::ListView* list = program.mainWindow->controls.resultList;
    Text name = ShownText(program.state.shownScript, program.state.ResultRows.Row(r).name);
    if (unseen > 0)
        name += Text(texts::kNewChaptersPrefix) + IntToText(unseen) + Text(texts::kNewChaptersSuffix);
    if (list->CellText(static_cast<int>(r - 1), 1) != name)
        list->SetCellText(static_cast<int>(r - 1), 1, name);
}

// The list must show the shelf with exactly as many rows as ResultRows, so that row r of the rows
// is list row r-1.
bool ListShowsShelf(const Program& program) {
    return program.mainWindow && program.mainWindow->ShowsShelf() &&
           program.mainWindow->controls.resultList != nullptr && !program.state.ResultRows.IsEmpty() &&
           static_cast<std::size_t>(program.mainWindow->controls.resultList->RowCount()) ==
               program.state.ResultRows.Rows();
}

// What a shelf check found, for the message box.
Text ShelfCheckText(const std::vector<BookUpdate>& updates) {
    // Unchecked books are listed with their reasons; for the rest, found chapters are summed and
    // books with any are counted. Worked: three books finding 2, 0 and 5 give 2 books with 7
    // chapters; if every book failed, found stays 0 and the no-news line comes before the
    // failures.
    std::size_t withNew = 0, found = 0;
    Text failed;
    for (const BookUpdate& update : updates) {
        if (!update.checked) {
            failed += "\n" + BookTitle(update.book.name) + Text(texts::kExportMissingReasonSeparator) +
                      DownloadReasonText(update.error);
            continue;
        }
        withNew += update.found > 0 ? 1 : 0;
        found += update.found;
    }
    Text message = found == 0 ? Text(texts::kShelfCheckNone)
                              : Text(texts::kShelfCheckDonePrefix) + Count(withNew) +
                                    Text(texts::kShelfCheckDoneMiddle) + Count(found) +
                                    Text(texts::kExportUntitledSuffix);
    if (!failed.empty()) message += "\n\n" + Text(texts::kShelfCheckFailedHead) + failed;
    return message;
}

// The shelf's records (and the list, when it shows them) take each checked
// book's newest chapter as their latest chapter, in place.
void ShowNewestChapters(Program& program, const std::map<Text, Text, std::less<>>& newest) {
    // The map is keyed by absolute address while shelf rows may hold addresses as listed, so each
    // is made absolute before the lookup. Every record is kept, only its latest chapter changed; a
    // failed rewrite is only reported on stderr.
    if (newest.empty()) return;
    const auto newestOf = [&](const Text& listed) -> const Text* {
        const auto it = newest.find(AbsoluteBookAddress(program.state, listed));
        return it == newest.end() ? nullptr : &it->second;
    };
    const bool written = EditBookshelf(BookshelfFile(program.state), [&](NovelRow& book) {
        if (const Text* title = newestOf(book.address)) book.latestChapter = *title;
        return RecordEdit::Keep;
    });
    if (!written)
        std::fprintf(stderr, "novel-reader: cannot rewrite %s\n", BookshelfFile(program.state).c_str());
    // The list's column 2 is rewritten only for rows whose latest chapter really changed.
    if (!ListShowsShelf(program)) return;
    NovelRows& rows = program.state.ResultRows;
    gui::ListView* list = program.mainWindow->controls.resultList;
    for (std::size_t r = 1; r <= rows.Rows(); ++r) {
        NovelRow& book = rows.Row(r);
        const Text* title = newestOf(book.address);
        if (title == nullptr || book.latestChapter == *title) continue;
        book.latestChapter = *title;
        list->SetCellText(static_cast<int>(r - 1), 2, ShownText(program.state.shownScript, *title));
    }
}

// What the reader is told the moment a job is cancelled: a download with
// what it has stored so far.
Text CancelledText(const BookJob& job) {
    // A download that read its contents is summarised from its last progress counts, as if the
    // book layer had reported the cancel; one that did not gets a shorter line.
    switch (job.kind) {
        case Kind::ShelfCheck:
            return Text(texts::kShelfCheckCancelled);
        case Kind::Export:
            return Text(texts::kJobExport) + BookTitle(job.name) + "\n" + Text(texts::kExportCancelled);
        case Kind::Download:
            break;
    }
    if (!job.contentsRead) return BookTitle(job.name) + Text(texts::kDownloadCancelledBeforeContents);
    DownloadSummary summary;
    summary.outcome = DownloadOutcome::Cancelled;
    summary.all = job.progress.all;
    summary.alreadyStored = job.progress.alreadyStored;
    summary.stored = job.progress.stored;
    return DownloadSummaryText(job.name, summary);
}

}  // namespace

// --- The flows ----------------------------------------------------------------

void DownloadSelectedBook(Program& program) {
    // The order matters: a selected book, a usable store, then a free place in the strip; only
    // then the closing watcher and the worker.
    const std::optional<ListedBook> book = SelectedBook(program);
    if (!book) return;
    ReadingStore* store = StoreForBookWork(program);
    if (store == nullptr) return;
    BookJob* job = StartJob(program, Kind::Download, *book);
    if (job == nullptr) return;
    DownloadRequest request;
    request.book = book->address;
    request.name = book->name;
    request.author = book->author;
    auto finished = std::make_shared<std::atomic<bool>>(false);
    CancelWhenClosing(program, job->cancel, finished);
    // The worker keeps its own copy of the book's source: the reader may
    // choose another source while the book downloads.
    program.workers.Start([&program, id = job->id, access = AccessOf(*store), request,
                           source = SourceForBook(program, book->address), cancel = job->cancel,
                           finished](const std::atomic<bool>&) mutable {
        // The lambda is mutable so request can be pointed at the lambda's own copy of the source,
        // which lives as long as the worker runs RunDownload.
        request.source = &source;
        RunDownload(program, id, access, request, cancel, finished);
    });
}

void ExportSelectedBook(Program& program, ExportFormat format) {
    const std::optional<ListedBook> book = SelectedBook(program);
    if (!book) return;
    ReadingStore* store = StoreForBookWork(program);
    if (store == nullptr) return;
    // The file is chosen before the job is registered, so a cancelled dialog starts no job; the
    // folder is remembered even if StartJob then refuses the job.
    const ExportTarget out = ChooseExportFile(program, book->name, format);
    if (out.file.empty()) return;  // the dialog was cancelled
    program.lastExportFolder =
        QFile::encodeName(QFileInfo(QFile::decodeName(QByteArray::fromStdString(out.file))).absolutePath())
            .toStdString();
    BookJob* job = StartJob(program, Kind::Export, *book);
    if (job == nullptr) return;
    auto finished = std::make_shared<std::atomic<bool>>(false);
    CancelWhenClosing(program, job->cancel, finished);
    // The source and the reader's script are copied now, so choices made while the export runs do
    // not reach it.
    program.workers.Start([&program, id = job->id, access = AccessOf(*store),
                           what = ExportJob{*book, format, out, SourceForBook(program, book->address),
                                            program.state.shownScript},
                           cancel = job->cancel, finished](const std::atomic<bool>&) {
        RunExport(program, id, access, what, cancel, finished);
    });
}

void CheckShelfForUpdates(Program& program) {
    ReadingStore* store = StoreForBookWork(program);
    if (store == nullptr) return;
    std::vector<ShelfBook> books;
    std::vector<Source> sources;  // each book's own, copied for the worker
    std::set<Text> seen;
    // A shelf that cannot be read adds no books and ends in the empty-shelf message.
    const std::optional<NovelRows> shelf = ReadBookshelf(BookshelfFile(program.state));
    for (std::size_t r = 1; shelf && r <= shelf->Rows(); ++r) {
        Text address = AbsoluteBookAddress(program.state, shelf->Row(r).address);
        // A book added twice is checked once; a row without an address not
        // at all. The worker pairs books and sources by place, so each book's
        // source goes in with it.
        if (address.empty() || !seen.insert(address).second) continue;
        sources.push_back(SourceForBook(program, address));
        books.push_back(ShelfBook{shelf->Row(r).name, std::move(address)});
    }
    if (books.empty()) {
        ShowMessage(program, Text(texts::kShelfCheckEmpty), true);
        return;
    }
    // A shelf check has no book, so it gets an empty ListedBook; its count of books is set
    // afterwards and the strip shown again.
    BookJob* job = StartJob(program, Kind::ShelfCheck, {});
    if (job == nullptr) return;
    job->shelfBooks = books.size();
    ShowStrip(program);
    auto finished = std::make_shared<std::atomic<bool>>(false);
    CancelWhenClosing(program, job->cancel, finished);
    program.workers.Start([&program, id = job->id, access = AccessOf(*store), books,
                           sources = std::move(sources), cancel = job->cancel,
                           finished](const std::atomic<bool>&) mutable {
        // The pointers are set inside the worker, after the vector was moved into the lambda; it
        // is not resized afterwards, so they stay valid.
        for (std::size_t i = 0; i < books.size(); ++i) books[i].source = &sources[i];
        std::vector<BookUpdate> updates;
        // Each checked book's newest chapter, by address: the title its
        // fresh contents end with.
        std::map<Text, Text, std::less<>> newest;
        // An unopened store leaves updates empty and is reported as unusable. The newest title is
        // read from each checked book's stored contents after the check.
        StoreOpenResult opened = ChapterStore::Open(access.file);
        if (opened.store) {
            updates = CheckForNewChapters(*access.scheduler, *opened.store, books, cancel.get());
            for (const BookUpdate& update : updates) {
                if (!update.checked) continue;
                const ChapterRows contents = opened.store->Contents(update.book.address);
                if (!contents.IsEmpty()) newest[update.book.address] = contents.Last().title;
            }
        }
        finished->store(true);
        const bool noStore = !opened.store;
        program.workers.ToUi().Post(
            [&program, id, updates = std::move(updates), newest = std::move(newest), noStore] {
                // EndJob runs first so the strip loses the row; the newest chapters and marks are
                // shown even for a cancelled check, but its message only when the cancel was not
                // already reported.
                const bool told = EndJob(program, id);
                ShowNewestChapters(program, newest);
                ShowShelfMarks(program);
                if (told) return;
                if (noStore)
                    ShowMessage(program, Text(texts::kBookWorkStoreUnusable), false);
                else
                    ShowMessage(program, ShelfCheckText(updates), true);
            });
    });
}

// row counts only jobs not being cancelled. Worked: with jobs A (cancelling), B and C, row 1 skips
// A, passes B at 0 and stops at C.
void CancelBookJob(Program& program, std::size_t row) {
    // The strip's rows are the jobs not cancelled yet, in order.
    BookJob* job = nullptr;
    for (BookJob& each : program.bookWork.jobs)
        if (!each.cancelling && row-- == 0) {
            job = &each;
            break;
        }
    if (job == nullptr) return;
    // The flag reaches the worker; marking the job cancelling hides it from the strip and silences
    // its later summary. The text is made from the job before anything else changes.
    job->cancel->store(true);
    job->cancelling = true;
    const Text told = CancelledText(*job);
    ShowStrip(program);
    ShowMessage(program, told, false);
}

// Shelf checks carry no address and are never counted.
bool BookAtWork(const Program& program, const Text& address) {
    for (const BookJob& job : program.bookWork.jobs)
        if (job.kind != Kind::ShelfCheck && job.address == address) return true;
    return false;
}

// The same row bounds as SelectedBook; false also when there is no window or usable store.
bool SelectedBookHasPlace(Program& program) {
    if (!program.mainWindow || !program.store || !program.store->HasStore()) return false;
    const int selected = program.mainWindow->SelectedRow();
    const NovelRows& rows = program.state.ResultRows;
    if (selected < 0 || static_cast<std::size_t>(selected) >= rows.Rows()) return false;
    // The place is kept under the address as listed (ProgramState::openBook).
    return program.store->Position(rows.Row(static_cast<std::size_t>(selected) + 1).address).has_value();
}

// Refused while a download or export of that address runs. The deletion runs on a worker with its
// own ChapterStore and shows no row in the strip.
void DeleteKeptChapters(Program& program, const Text& name, const Text& address) {
    ReadingStore* store = StoreForBookWork(program);
    if (store == nullptr) return;
    if (BookAtWork(program, address)) {
        ShowMessage(program, Text(texts::kBookWorkAlreadyRunning), false);
        return;
    }
    program.workers.Start([&program, file = store->StoreFile(), name, address](const std::atomic<bool>&) {
        StoreOpenResult opened = ChapterStore::Open(file);
        const StoreStatus status = opened.store ? opened.store->DeleteBook(address) : opened.status;
        program.workers.ToUi().Post([&program, name, status] {
            if (status.Ok())
                ShowMessage(program, BookTitle(name) + Text(texts::kChaptersDeletedSuffix), true);
            else
                ShowMessage(program, Text(texts::kChaptersNotDeleted) + DownloadReasonText(status.message),
                            false);
        });
    });
}

// Clears the book's new-chapter count only when it has one; when the list shows the shelf, each
// row of that book loses its mark.
void BookOpenedFromList(Program& program) {
    if (!program.readerWindow || program.state.openBook.empty() || !program.store ||
        !program.store->HasStore())
        return;
    const Text address = AbsoluteBookAddress(program.state, program.state.openBook);
    if (program.store->NewChapters(address) > 0) program.store->ClearNewChapters(address);
    if (!ListShowsShelf(program)) return;
    const NovelRows& rows = program.state.ResultRows;
    for (std::size_t r = 1; r <= rows.Rows(); ++r)
        if (AbsoluteBookAddress(program.state, rows.Row(r).address) == address)
            SetShelfRowName(program, r, 0);
}

// Each row's mark comes from the store's count under the book's absolute address.
void ShowShelfMarks(Program& program) {
    if (!ListShowsShelf(program) || !program.store || !program.store->HasStore()) return;
    const NovelRows& rows = program.state.ResultRows;
    for (std::size_t r = 1; r <= rows.Rows(); ++r)
        SetShelfRowName(program, r,
                        program.store->NewChapters(AbsoluteBookAddress(program.state, rows.Row(r).address)));
    // The cover view's badges and places too.
    RefillCoverView(program);
}

// The script is passed to the window even when the rows are not redrawn.
void ShowRowsInShownScript(Program& program) {
    MainWindow* main = program.mainWindow.get();
    if (main == nullptr) return;
    main->SetShownScript(program.state.shownScript);
    // Only when the list still shows the program's rows (not a list still
    // being filled); the shelf's marks of new chapters with them.
    if (main->controls.resultList == nullptr ||
        static_cast<std::size_t>(main->controls.resultList->RowCount()) != program.state.ResultRows.Rows())
        return;
    main->ShowRows(program.state.ResultRows);
    ShowShelfMarks(program);
}

// Known reason prefixes become the window's words; for HTTP only the status digits are kept.
// Worked: "HTTP 404 Not Found" has its first non-digit from index 5 at 8, so substr(5, 3) gives
// 404; a reason that ends in digits takes everything from index 5.
Text DownloadReasonText(const std::string& reason) {
    if (reason.starts_with("a stand-in page")) return Text(texts::kReasonStandIn);
    if (reason.starts_with("the site is paused")) return Text(texts::kReasonHostPaused);
    if (reason.starts_with("HTTP ")) {
        const std::size_t digits = reason.find_first_not_of("0123456789", 5);
        return Text(texts::kFetchHttpErrorPrefix) +
               reason.substr(5, digits == std::string::npos ? digits : digits - 5);
    }
    // A fetch's own words: the window's words for the same outcome.
    for (FetchOutcome outcome :
         {FetchOutcome::BadAddress, FetchOutcome::CannotResolve, FetchOutcome::Refused,
          FetchOutcome::TimedOut, FetchOutcome::DeadlineExceeded, FetchOutcome::TlsFailed,
          FetchOutcome::BodyTooLarge, FetchOutcome::HeadersTooLarge, FetchOutcome::TooManyRedirects,
          FetchOutcome::Unfollowable, FetchOutcome::Cancelled}) {
        // Each outcome's own reason text is built from a result carrying only that outcome and
        // compared as a prefix of the reason.
        FetchResult result;
        result.outcome = outcome;
        if (reason.starts_with(FetchFailureReason(result))) return FetchFailureMessage(result);
    }
    if (reason.starts_with("network error")) return Text(texts::kFetchFailed);
    // Anything else (a store's own message) as it came: plain ASCII.
    return Text(reason);
}

// NoContents returns at once with its reason; every other outcome sets a verdict, then the stored,
// already-stored and total counts, then the failures.
Text DownloadSummaryText(const Text& name, const DownloadSummary& summary) {
    std::string_view verdict = texts::kDownloadDone;
    switch (summary.outcome) {
        case DownloadOutcome::Done:
            break;
        case DownloadOutcome::Incomplete:
            verdict = texts::kDownloadIncomplete;
            break;
        case DownloadOutcome::Cancelled:
            verdict = texts::kDownloadCancelled;
            break;
        case DownloadOutcome::StoreFailed:
            verdict = texts::kDownloadStoreFailed;
            break;
        case DownloadOutcome::NoContents:
            return BookTitle(name) + Text(texts::kDownloadNoContents) + DownloadReasonText(summary.error);
    }
    Text text = BookTitle(name) + Text(verdict) + "\n" + Text(texts::kDownloadStoredPrefix) +
                Count(summary.stored) + Text(texts::kDownloadStoredSuffix) +
                Text(texts::kDownloadBeforePrefix) + Count(summary.alreadyStored) +
                Text(texts::kDownloadStoredSuffix) + Text(texts::kDownloadAllPrefix) + Count(summary.all) +
                Text(texts::kDownloadStoredSuffix);
    AppendFailures(text, summary);
    return text;
}

}  // namespace novel::app
