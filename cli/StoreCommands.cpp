#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "cli/CliArgs.h"
#include "cli/Commands.h"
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
    rules.minimumCharacters = static_cast<std::size_t>(context.settings.placeholderLimit);
    return rules;
}

}  // namespace

// chapter TITLE URL [--book URL], reading through the store.
int RunStoredChapter(CliContext& context) {
    CliArgs args;
    std::string error;
    if (!args.Parse(context.args, {{"--book"}}, error)) return UsageError("chapter: " + error);
    if (args.Positional().size() != 2) return UsageError("chapter: needs 2 arguments");
    const std::string address = context.Absolute(args.Positional()[1]);
    if (address.empty()) return kExitFailed;
    if (!MakeFolders(HtmlFolder(context.settings.programFolder)))
        return Fail("cannot make the folder " + HtmlFolder(context.settings.programFolder));
    const std::unique_ptr<ChapterStore> store = OpenCliStore(context);
    std::string book = args.Value("--book") ? context.Absolute(*args.Value("--book")) : std::string();
    if (book.empty() && store) book = store->BookOfChapter(address).value_or(std::string());
    if (book.empty()) book = BookOfChapter(address);
    ChapterShowing showing;
    showing.store = store.get();
    showing.placeholder = CliPlaceholderRules(context);
    showing.options = context.Fetching();
    const ShownChapter shown =
        ShowChapter(showing, book, address, args.Positional()[0], context.settings.programFolder);
    if (!shown.fetch.Succeeded()) return FetchFailed("chapter", shown.fetch);
    if (!shown.written)
        return Fail("chapter: cannot write " +
                    JoinPath(HtmlFolder(context.settings.programFolder), kChapterPageName));
    if (!shown.storeStatus.Ok()) Fail(shown.storeStatus.message, kExitOk);
    if (shown.placeholder) Fail("chapter: a stand-in page, shown but not stored", kExitOk);
    return kExitOk;
}

// store stats
int RunStore(CliContext& context) {
    if (context.storeFile.empty()) return UsageError("store: needs --store FILE");
    if (context.args.size() != 1 || context.args[0] != "stats")
        return UsageError("store: the command is stats");
    StoreOpenResult opened = ChapterStore::Open(context.storeFile);
    if (!opened.store) return Fail(opened.status.message);
    const StoreStats stats = opened.store->Stats();
    WriteOut("books\t" + std::to_string(stats.books) + "\nchapters\t" + std::to_string(stats.chapters) +
             "\nbytes\t" + std::to_string(stats.bytes) + "\n");
    return kExitOk;
}

// download NAME URL [--count N]: opens the book and stores its chapters (the
// first N not yet stored) through the scheduler, as fetching ahead does.
int RunDownload(CliContext& context) {
    if (context.storeFile.empty()) return UsageError("download: needs --store FILE");
    CliArgs args;
    std::string error;
    if (!args.Parse(context.args, {{"--count"}}, error)) return UsageError("download: " + error);
    if (args.Positional().size() != 2) return UsageError("download: needs 2 arguments");
    std::size_t count = static_cast<std::size_t>(-1);
    if (auto text = args.Value("--count")) {
        const auto parsed = ParseWholeNumber(*text, 0, 1000000);
        if (!parsed) return UsageError("download: --count needs a number from 0 to 1000000");
        count = static_cast<std::size_t>(*parsed);
    }
    const std::string book = context.Absolute(args.Positional()[1]);
    if (book.empty()) return kExitFailed;
    if (!MakeFolders(HtmlFolder(context.settings.programFolder)))
        return Fail("cannot make the folder " + HtmlFolder(context.settings.programFolder));
    StoreOpenResult opened = ChapterStore::Open(context.storeFile);
    if (!opened.store) return Fail(opened.status.message);
    ChapterStore& store = *opened.store;

    Random random;
    random.SeedFromClock();
    const ContentsResult contents = OpenBookContents(
        args.Positional()[0], book, context.settings.programFolder, random, context.Fetching());
    if (!contents.fetch.Succeeded()) return FetchFailed("download", contents.fetch);
    StoreStatus status = store.PutBook(StoredBook{book, {}, args.Positional()[0], {}});
    if (status.Ok()) status = store.PutContents(book, contents.chapters);
    if (!status.Ok()) return Fail(status.message);

    std::mutex mutex;
    std::condition_variable ended;
    std::size_t stored = 0, placeholders = 0, failed = 0, left = 0;
    StoreStatus writeProblem;
    HostScheduler scheduler(SchedulerPolicyFrom(context.settings), context.Fetching(),
                            [](const HostEvent& event) { Fail(event.message, kExitOk); });
    Prefetcher prefetcher(
        scheduler, store,
        [&](StoredChapter chapter) {
            const StoreStatus put = store.PutChapter(chapter);
            std::lock_guard lock(mutex);
            if (!put.Ok() && writeProblem.Ok()) writeProblem = put;
        },
        CliPlaceholderRules(context));
    {
        std::lock_guard lock(mutex);
        left = prefetcher.Start(book, contents.chapters, {}, count, [&](const PrefetchEvent& event) {
            std::lock_guard lock(mutex);
            if (event.outcome == PrefetchOutcome::Stored) ++stored;
            if (event.outcome == PrefetchOutcome::Placeholder) ++placeholders;
            if (event.outcome == PrefetchOutcome::Failed || event.outcome == PrefetchOutcome::Cancelled)
                ++failed;
            --left;
            ended.notify_all();
        });
    }
    std::unique_lock lock(mutex);
    ended.wait(lock, [&] { return left == 0; });
    if (!writeProblem.Ok()) Fail(writeProblem.message, kExitOk);
    WriteOut("stored\t" + std::to_string(stored) + "\nplaceholders\t" + std::to_string(placeholders) +
             "\nfailed\t" + std::to_string(failed) + "\n");
    return failed == 0 && writeProblem.Ok() ? kExitOk : kExitIncomplete;
}

}  // namespace novel::cli
