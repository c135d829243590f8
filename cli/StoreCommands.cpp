/*
 * Runs the commands that go through the chapter store: one chapter, a contents page, store
 * statistics, a download, an export and a check of the shelf for new chapters. Each parses its own
 * options with CliArgs, makes its addresses absolute through the context, then opens the store.
 * chapter and toc carry on without a store, with the opening failure told once, while store,
 * download, export and updates stop when it cannot open. download, export and updates share one
 * HostScheduler whose host events go to standard error. export first downloads what the store
 * lacks, then exports over the store.
 */
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "book/BookDownload.h"
#include "book/NewChapters.h"
#include "book/StoredExport.h"
#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "cli/ConvertOption.h"
#include "cli/ExportRun.h"
#include "cli/ProgressLine.h"
#include "cli/TableOutput.h"
#include "library/Bookshelf.h"
#include "reader/PageBuilders.h"
#include "reader/SiteReader.h"
#include "runtime/core/Random.h"
#include "store/ChapterStore.h"
#include "store/Prefetcher.h"
#include "store/ReadingStore.h"
#include "store/StoredReading.h"

namespace novel::cli {
namespace {

// The store the command reads through, or nothing (told once on standard
// error) when it cannot be used; the command then goes on without it.
std::unique_ptr<ChapterStore> OpenCliStore(const CliContext& context) {
    // Failure is told with kExitOk and the returned code is dropped, so the caller gets a null
    // pointer and carries on.
    StoreOpenResult opened = ChapterStore::Open(context.storeFile);
    if (!opened.store) Fail(opened.status.message, kExitOk);
    return std::move(opened.store);
}

// The book a chapter belongs to when neither the command nor a stored
// contents says: the folder its address is in.
std::string BookOfChapter(const std::string& address) {
    const auto slash = address.rfind('/');
    return slash == std::string::npos ? address : address.substr(0, slash + 1);
}

PlaceholderRules CliPlaceholderRules(const CliContext& context) {
    PlaceholderRules rules;
    // The settings' placeholderLimit becomes the smallest character count a page must have;
    // ShowChapter and DownloadBook both get these rules.
    rules.minimumCharacters = static_cast<std::size_t>(context.settings.placeholderLimit);
    return rules;
}

}  // namespace

// chapter TITLE URL [--book URL] [--convert MODE] [--refetch], reading
// through the store; --refetch fetches a stored chapter again and indexes
// its new text.
int RunStoredChapter(CliContext& context) {
    CliArgs args;
    std::string error;
    // Stays null unless ConverterFrom sets it; a null converter skips the page conversion further
    // down.
    const ScriptConverter* converter = nullptr;
    if (!args.Parse(context.args, {{"--book"}, kConvertOption, {"--refetch", false}}, error) ||
        !ConverterFrom(args, converter, error))
        return UsageError("chapter: " + error);
    if (args.Positional().size() != 2) return UsageError("chapter: needs 2 arguments");
    const std::string address = context.Absolute(args.Positional()[1]);
    if (address.empty()) return kExitFailed;
    // The HTML folder is made before ShowChapter, which writes the chapter page into it.
    if (!MakeFolders(HtmlFolder(context.settings.programFolder)))
        return Fail("cannot make the folder " + HtmlFolder(context.settings.programFolder));
    const std::unique_ptr<ChapterStore> store = OpenCliStore(context);
    // The book is settled in order: --book when given, then the store's own record of the chapter,
    // then the folder of the address.
    std::string book = args.Value("--book") ? context.Absolute(*args.Value("--book")) : std::string();
    if (book.empty() && store) book = store->BookOfChapter(address).value_or(std::string());
    if (book.empty()) book = BookOfChapter(address);
    ChapterShowing showing;
    showing.source = &context.SourceFor(address);
    showing.store = store.get();
    showing.placeholder = CliPlaceholderRules(context);
    showing.options = context.Fetching();
    showing.refetch = args.Has("--refetch");
    const ShownChapter shown =
        ShowChapter(showing, book, address, args.Positional()[0], context.settings.programFolder);
    // The order matters: a failed fetch or an unwritten page ends the command, and only then is
    // the written page converted.
    if (!shown.fetch.Succeeded()) return FetchFailed("chapter", shown.fetch);
    if (!shown.written)
        return Fail("chapter: cannot write " +
                    JoinPath(HtmlFolder(context.settings.programFolder), kChapterPageName));
    if (converter != nullptr && !ConvertChapterPage(context.settings.programFolder, *converter, error))
        return Fail("chapter: " + error);
    // A store error after a shown page is only told; the page is already written, so the exit
    // stays 0.
    if (!shown.storeStatus.Ok()) Fail(shown.storeStatus.message, kExitOk);
    // Only text that was stored this time is indexed; a store error while indexing is told but not
    // fatal.
    if (store && shown.stored) {
        if (const StoreStatus indexed = store->IndexWaiting(1, address); !indexed.Ok())
            Fail(indexed.message, kExitOk);
    }
    // The page was still shown, so this is a notice with exit 0, not a failure.
    if (shown.placeholder) Fail("chapter: a stand-in page, shown but not stored", kExitOk);
    return kExitOk;
}

// toc NAME URL [--offline] with --store: the contents fetched are kept; a
// site that fails leaves the kept contents to write the page from (exit 0,
// the failure told on standard error), and --offline never asks the site.
int RunStoredToc(CliContext& context) {
    CliArgs args;
    std::string error;
    if (!args.Parse(context.args, {{"--offline", false}}, error)) return UsageError("toc: " + error);
    if (args.Positional().size() != 2) return UsageError("toc: needs 2 arguments");
    // The store file must be named on every toc run through here, with or without --offline.
    if (context.storeFile.empty()) return UsageError("toc: --offline needs --store FILE");
    const std::string& name = args.Positional()[0];
    const std::string address = context.Absolute(args.Positional()[1]);
    if (address.empty()) return kExitFailed;
    const Path& folder = context.settings.programFolder;
    if (!MakeFolders(HtmlFolder(folder))) return Fail("cannot make the folder " + HtmlFolder(folder));
    const std::unique_ptr<ChapterStore> store = OpenCliStore(context);
    const Source& source = context.SourceFor(address);
    const Path page = JoinPath(HtmlFolder(folder), kTocPageName);
    // Seeded from the clock and passed on to page writing both online and from the store.
    Random random;
    random.SeedFromClock();
    if (!args.Has("--offline")) {
        const ContentsResult fetched =
            OpenBookContents(source, name, address, folder, random, context.Fetching());
        // On success the fresh contents go into the store before the rows are printed; a put error
        // is told but the page is already written.
        if (fetched.fetch.Succeeded()) {
            if (!fetched.written) return Fail("toc: cannot write " + page);
            if (store) {
                const StoreStatus kept = store->PutContents(address, fetched.chapters);
                if (!kept.Ok()) Fail(kept.message, kExitOk);
            }
            WriteRows(fetched.chapters);
            return kExitOk;
        }
        // Falling back needs a store that keeps this book's contents; with none the fetch failure
        // is the result.
        if (!store || store->Contents(address).IsEmpty()) return FetchFailed("toc", fetched.fetch);
        Fail("toc: " + fetched.fetch.finalUrl + ": " + FetchFailureReason(fetched.fetch) +
                 "; the contents kept in the store are shown",
             kExitOk);
    }
    // Reached with --offline, or after a failed fetch with kept contents; the page is then written
    // from the store alone.
    const ChapterRows kept = store ? store->Contents(address) : ChapterRows();
    if (kept.IsEmpty()) return Fail("toc: " + address + ": the store keeps no contents of this book");
    if (!WriteContentsPage(source, name, kept, folder, random)) return Fail("toc: cannot write " + page);
    WriteRows(kept);
    return kExitOk;
}

// store stats
int RunStore(CliContext& context) {
    if (context.storeFile.empty()) return UsageError("store: needs --store FILE");
    CliArgs args;
    std::string error;
    if (!args.Parse(context.args, {}, error)) return UsageError("store: " + error);
    if (args.Positional().size() != 1 || args.Positional()[0] != "stats")
        return UsageError("store: the command is stats");
    // Unlike chapter and toc, statistics need the store, so a failure to open it is the command's
    // failure.
    StoreOpenResult opened = ChapterStore::Open(context.storeFile);
    if (!opened.store) return Fail(opened.status.message);
    const StoreStats stats = opened.store->Stats();
    WriteOut("books\t" + std::to_string(stats.books) + "\nchapters\t" + std::to_string(stats.chapters) +
             "\nbytes\t" + std::to_string(stats.bytes) + "\n");
    return kExitOk;
}

namespace {

// The scheduler of a command: the settings' policy, --jobs and --gap on top.
bool CommandPolicy(const CliContext& context, const CliArgs& args, const char* command,
                   SchedulerPolicy& policy) {
    policy = SchedulerPolicyFrom(context.settings);
    // --jobs takes 1 to 64, sets the per-host count, fixes the pace and lifts workers to at least
    // that count: settings with 2 workers and --jobs 8 give 8 workers.
    if (auto text = args.Value("--jobs")) {
        const auto jobs = ParseWholeNumber(*text, 1, 64);
        // The comma operator prints the usage error and yields false; the caller then returns
        // kExitFailed.
        if (!jobs) return UsageError(std::string(command) + ": --jobs needs a number from 1 to 64"), false;
        policy.perHost = static_cast<int>(*jobs);
        policy.fixedPace = true;
        policy.workers = std::max(policy.workers, policy.perHost);
    }
    if (auto text = args.Value("--gap")) {
        int low = 0, high = 0;
        // ParseRequestGap gives the low and high gap in milliseconds; a single MS is also accepted
        // per the message.
        if (!ParseRequestGap(*text, low, high))
            return UsageError(std::string(command) + ": --gap needs MS or MIN-MAX in milliseconds"), false;
        policy.gapLow = std::chrono::milliseconds(low);
        policy.gapHigh = std::chrono::milliseconds(high);
        policy.fixedPace = true;
    }
    return true;
}

std::string Duration(std::chrono::seconds left) {
    // A negative time left prints "--:--"; 3725 seconds print "1:02:05" and 125 print "02:05".
    if (left.count() < 0) return "--:--";
    const auto s = left.count();
    char text[32];
    if (s >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                      static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    else
        std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(s / 60),
                      static_cast<long long>(s % 60));
    return text;
}

// Download progress on standard error: done/all, rate, time left.
DownloadProgressListener DownloadProgressTo(ProgressLine& line) {
    // The listener holds `line` by reference, so it may only be called while that ProgressLine
    // lives; DownloadBook finishes before it goes.
    return [&line](const DownloadProgress& progress) {
        char rate[64];
        std::snprintf(rate, sizeof rate, "%.1f/s, %s left", progress.perSecond,
                      Duration(progress.left).c_str());
        line.Show(progress.done, progress.all, rate);
    };
}

int WriteDownloadSummary(const DownloadSummary& summary) {
    WriteErr(DownloadSummaryLines(summary));
    // Done gives 0, Incomplete gives kExitNothingFound, and any other outcome gives kExitFailed;
    // the summary lines are written first in every case.
    switch (summary.outcome) {
        case DownloadOutcome::Done:
            return kExitOk;
        case DownloadOutcome::Incomplete:
            return kExitNothingFound;
        default:
            return kExitFailed;
    }
}

}  // namespace

// download BOOK_ADDRESS [--name NAME] [--author AUTHOR] [--from N] [--to M]
// [--jobs N] [--gap MIN-MAX]: stores every chapter not stored yet.
int RunDownload(CliContext& context) {
    if (context.storeFile.empty()) return UsageError("download: needs --store FILE");
    CliArgs args;
    std::string error;
    if (!args.Parse(context.args, {{"--name"}, {"--author"}, {"--from"}, {"--to"}, {"--jobs"}, {"--gap"}},
                    error))
        return UsageError("download: " + error);
    if (args.Positional().size() != 1) return UsageError("download: needs one BOOK_ADDRESS");
    DownloadRequest request;
    // Each of --from and --to must be a whole number from 1 to 100000000 and is written straight
    // into the request.
    for (const auto& [option, place] : {std::pair{"--from", &request.from}, std::pair{"--to", &request.to}}) {
        if (auto text = args.Value(option)) {
            const auto number = ParseWholeNumber(*text, 1, 100000000);
            if (!number)
                return UsageError(std::string("download: ") + option + " needs a chapter number from 1");
            *place = static_cast<std::size_t>(*number);
        }
    }
    // A `to` of 0 is taken as no upper end; --from 10 --to 5 is refused here.
    if (request.to != 0 && request.to < request.from) return UsageError("download: --to is before --from");
    SchedulerPolicy policy;
    if (!CommandPolicy(context, args, "download", policy)) return kExitFailed;
    request.book = context.Absolute(args.Positional()[0]);
    if (request.book.empty()) return kExitFailed;
    request.source = &context.SourceFor(request.book);
    request.name = args.Value("--name").value_or(std::string());
    request.author = args.Value("--author").value_or(std::string());
    // The window is four chapters per host, never under 16: a per-host count of 2 gives 16, and 8
    // gives 32.
    request.window = std::max<std::size_t>(16, static_cast<std::size_t>(policy.perHost) * 4);
    StoreOpenResult opened = ChapterStore::Open(context.storeFile);
    if (!opened.store) return Fail(opened.status.message);

    // Host events are told on standard error with exit 0 and never end the download.
    HostScheduler scheduler(policy, context.Fetching(),
                            [](const HostEvent& event) { Fail(event.message, kExitOk); });
    ProgressLine line("download");
    const DownloadSummary summary = DownloadBook(scheduler, *opened.store, CliPlaceholderRules(context),
                                                 request, nullptr, DownloadProgressTo(line));
    // The progress line is ended before the summary so the summary lines do not mix with it.
    line.End();
    return WriteDownloadSummary(summary);
}

// export BOOK_ADDRESS --format epub|txt [--encoding utf-8|gbk] [--name NAME]
// [--author AUTHOR] [--convert MODE] --out FILE, from the store; what is not stored is
// fetched first.
int RunStoredExport(CliContext& context) {
    if (context.storeFile.empty()) return UsageError("export: needs --store FILE");
    CliArgs args;
    std::string error;
    ExportRequest request;
    if (!args.Parse(context.args, ExportOptionSpecs(), error) || !ExportRequestFrom(args, request, error))
        return UsageError("export: " + error);
    const std::string address = context.Absolute(request.address);
    if (address.empty()) return kExitFailed;
    StoreOpenResult opened = ChapterStore::Open(context.storeFile);
    if (!opened.store) return Fail(opened.status.message);

    // Export takes the settings' policy as it is; it parses no --jobs or --gap.
    HostScheduler scheduler(SchedulerPolicyFrom(context.settings), context.Fetching(),
                            [](const HostEvent& event) { Fail(event.message, kExitOk); });
    ProgressLine downloading("download");
    // The chapters not stored are fetched first; then the export runs over the store.
    DownloadRequest fetchFirst;
    // No from or to is set here, so the whole book is asked for.
    fetchFirst.book = address;
    fetchFirst.source = &context.SourceFor(address);
    const DownloadSummary download = DownloadBook(scheduler, *opened.store, CliPlaceholderRules(context),
                                                  fetchFirst, nullptr, DownloadProgressTo(downloading));
    downloading.End();
    // Without contents there is nothing to export, so the download's error ends the command.
    if (download.contents.Rows() == 0) return Fail("export: " + download.error);
    // An incomplete download is reported but the export still runs; the return code is dropped,
    // and FailureReasons goes with the chapters so their gaps can be told.
    if (download.outcome != DownloadOutcome::Done) WriteDownloadSummary(download);
    // After the download, which records the name and author the contents page gives.
    BookInfo book = ExportBookInfo(*opened.store, address, request.name, request.author,
                                   JoinPath(context.settings.programFolder, kBookshelfFileName));
    // The book's facts are completed from what the download found on its contents page.
    TakeContentsFacts(book, download, scheduler, fetchFirst.source);
    StoredChapterSequence chapters(*opened.store, download.contents, FailureReasons(download));
    return RunExportTo(book, chapters, request);
}

// updates [--folder DIR]: new chapters of every book on the shelf.
int RunUpdates(CliContext& context) {
    if (context.storeFile.empty()) return UsageError("updates: needs --store FILE");
    CliArgs args;
    std::string error;
    if (!args.Parse(context.args, {{"--jobs"}, {"--gap"}}, error)) return UsageError("updates: " + error);
    if (!args.Positional().empty()) return UsageError("updates: takes no arguments");
    SchedulerPolicy policy;
    if (!CommandPolicy(context, args, "updates", policy)) return kExitFailed;
    const auto shelf = ReadBookshelf(JoinPath(context.settings.programFolder, kBookshelfFileName));
    std::vector<ShelfBook> books;
    std::set<std::string> seen;
    // A shelf that cannot be read leaves `shelf` empty, so the loop is skipped and no book is
    // checked.
    for (std::size_t row = 1; shelf && row <= shelf->Rows(); ++row) {
        std::string address = context.Absolute(shelf->Row(row).address);
        if (address.empty()) return kExitFailed;
        // A book added twice is checked once.
        if (seen.insert(address).second) {
            const Source* source = &context.SourceFor(address);
            books.push_back(ShelfBook{shelf->Row(row).name, std::move(address), source});
        }
    }
    StoreOpenResult opened = ChapterStore::Open(context.storeFile);
    if (!opened.store) return Fail(opened.status.message);
    HostScheduler scheduler(policy, context.Fetching(),
                            [](const HostEvent& event) { Fail(event.message, kExitOk); });
    // Each book is printed once it and the books before it on the shelf are checked.
    bool allChecked = true;
    // Results may come in any order, so each waits in its slot until all earlier books are in:
    // with index 2 done first it is held, index 0 then prints alone, and index 1 prints itself and
    // 2.
    std::vector<std::optional<BookUpdate>> ready(books.size());
    std::size_t printed = 0;
    CheckForNewChapters(
        scheduler, *opened.store, books, nullptr, [&](std::size_t index, const BookUpdate& checked) {
            ready[index] = checked;
            for (; printed < ready.size() && ready[printed]; ++printed) {
                const BookUpdate& update = *ready[printed];
                if (!update.checked) {
                    allChecked = false;
                    Fail("updates: " + Abridged(update.book.address) + ": " + update.error, kExitOk);
                } else {
                    WriteOut(update.book.name + "\t" + std::to_string(update.found) + "\t" +
                             update.firstTitle + "\n");
                }
                // A printed slot is emptied so its update is not kept until the end.
                ready[printed].reset();
            }
        });
    // One unchecked book is enough to give kExitNothingFound, though every other book is still
    // printed.
    return allChecked ? kExitOk : kExitNothingFound;
}

}  // namespace novel::cli
