/*
 * Runs book downloads, new-chapter checks and stored exports against BookSite, a loopback HTTP
 * server whose contents page and chapter answers each test sets. BookTest gives each test a fresh
 * ChapterStore in a test folder, a HostScheduler made by Quick with no gap between requests, and
 * placeholder rules. Download fills in the site's book address when a request has none. The site
 * counts chapter and contents requests under one mutex, so a test can check how many fetches a run
 * made, and a Rule lets a test fail, delay or replace any chapter answer. Several tests run a
 * download twice to check that the second run asks only for what the first did not store.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "book/BookDownload.h"
#include "book/NewChapters.h"
#include "book/StoredExport.h"
#include "tests/support/FillDisk.h"
#include "tests/support/LoopbackSite.h"
#include "tests/support/TestFolder.h"

namespace novel {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A book site on loopback, many requests at once: /book/ is the contents
// page listing `chapters` (path, title); /book/c<N>.html a chapter whose
// text is long enough to keep, unless the test says otherwise.
class BookSite : public test::LoopbackSite {
public:
    // One contents entry. path is relative to /book/ and becomes the link's href; Address builds
    // the same absolute address that the store is queried with.
    struct Chapter {
        std::string path;  // "c1.html"
        std::string title;
    };
    // How a chapter request is answered: 0 the chapter, else that status.
    using Rule = std::function<int(const std::string& path, httplib::Response&)>;

    BookSite() {
        // The chapter list is read under the mutex, so a SetChapters call from the test thread
        // never races a request. An empty list gives a page with no links at all.
        Server().Get("/book/", [this](const httplib::Request&, httplib::Response& response) {
            std::string page = "<html><ul>";
            std::lock_guard lock(mutex_);
            ++contentsRequests_;
            for (const Chapter& chapter : chapters_)
                page += "<li><a href=\"" + chapter.path + "\">" + chapter.title + "</a></li>";
            response.set_content(page + "</ul></html>", "text/html");
        });
        // The pattern captures only c<digits>.html, so no other path under /book/ reaches this
        // handler. requests_ counts every chapter request, including those a Rule answers with an
        // error.
        Server().Get(
            R"(/book/(c\d+\.html))", [this](const httplib::Request& request, httplib::Response& response) {
                const std::string path = request.matches[1];
                Rule rule;
                {
                    std::lock_guard lock(mutex_);
                    ++requests_;
                    // The rule is copied under the lock and called after the lock is released, so
                    // a slow rule, such as the 20 ms sleep in the cancel test, never holds the
                    // mutex and never blocks other requests or the counters.
                    rule = rule_;
                }
                if (rule) {
                    // A status of 0 falls through to the normal chapter. Any other status is set
                    // and the handler returns, keeping whatever body or headers the rule set, as
                    // the 200 with a placeholder body and the 429 with Retry-After both rely on.
                    if (const int status = rule(path, response); status != 0) {
                        response.status = status;
                        return;
                    }
                }
                // The first test expects the stored text to be the opening content div plus
                // ChapterText, so everything from the center tag onward is not kept.
                response.set_content(
                    "<div id=\"content\">" + ChapterText(path) + "<center><div id=\"footer\">", "text/html");
            });
        Listen();
    }
    ~BookSite() { Stop(); }
    // The path at the front makes every chapter's text distinct; the 300 filler characters make it
    // long enough to keep.
    static std::string ChapterText(const std::string& path) { return path + ": " + std::string(300, 'x'); }
    std::string Book() const { return Url("/book/"); }
    std::string Address(const std::string& path) const { return Book() + path; }
    void SetChapters(std::vector<Chapter> chapters) {
        std::lock_guard lock(mutex_);
        chapters_ = std::move(chapters);
    }
    void SetRule(Rule rule) {
        std::lock_guard lock(mutex_);
        rule_ = std::move(rule);
    }
    int Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    int ContentsRequests() const {
        std::lock_guard lock(mutex_);
        return contentsRequests_;
    }

    // Numbered(3) gives c1.html with T1, c2.html with T2 and c3.html with T3; numbering starts at
    // 1.
    static std::vector<Chapter> Numbered(int count) {
        std::vector<Chapter> chapters;
        for (int i = 1; i <= count; ++i)
            chapters.push_back({"c" + std::to_string(i) + ".html", "T" + std::to_string(i)});
        return chapters;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Chapter> chapters_;
    Rule rule_;
    int requests_ = 0;
    int contentsRequests_ = 0;
};

// No gap between requests to a host and a first backoff of 50 ms keep retries quick. perHost
// defaults to 2, the peak that DownloadsAtOnceShareTheHostLimit expects never to be exceeded.
SchedulerPolicy Quick(int perHost = 2) {
    SchedulerPolicy policy;
    policy.perHost = perHost;
    policy.gapLow = policy.gapHigh = 0ms;
    policy.firstBackoff = 50ms;
    return policy;
}

class BookTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.path.empty());
        StoreOpenResult opened = ChapterStore::Open(folder.File("library.db"));
        ASSERT_TRUE(opened.store) << opened.status.message;
        store = std::move(opened.store);
    }
    DownloadSummary Download(DownloadRequest request, const std::atomic<bool>* cancel = nullptr,
                             DownloadProgressListener listener = {}) {
        // An empty book means this site's own book, so a test can pass {} for a whole-book
        // download.
        if (request.book.empty()) request.book = site.Book();
        return DownloadBook(scheduler, *store, rules, request, cancel, listener);
    }

    test::TestFolder folder{"novel-book-test"};
    BookSite site;
    std::unique_ptr<ChapterStore> store;
    HostScheduler scheduler{Quick(), {}};
    PlaceholderRules rules;
};

// The whole path: progress, the range, the stand-in pages and failures
// listed with reasons, then a second run that asks only for what is missing.
TEST_F(BookTest, DownloadStoresWhatIsMissingAndResumes) {
    site.SetChapters(BookSite::Numbered(40));
    site.SetRule([](const std::string& path, httplib::Response& response) {
        if (path == "c7.html") return 404;
        if (path == "c9.html") {
            response.set_content("<div id=\"content\">请求过快<center><div id=", "text/html");
            return 200;  // a stand-in page, answered in full
        }
        return 0;
    });
    DownloadRequest request;
    request.name = "Name";
    request.author = "Author";
    request.from = 5;
    request.to = 30;
    std::vector<DownloadProgress> seen;
    DownloadSummary summary =
        Download(request, nullptr, [&](const DownloadProgress& p) { seen.push_back(p); });
    // From 5 to 30 inclusive is 26 chapters. c7 fails with 404 and c9 with the placeholder body,
    // so 24 are stored and the two failures come in chapter order. The contents still hold all 40
    // rows.
    EXPECT_EQ(summary.outcome, DownloadOutcome::Incomplete);
    EXPECT_EQ(summary.all, 26u);
    EXPECT_EQ(summary.stored, 24u);
    ASSERT_EQ(summary.failures.size(), 2u);
    EXPECT_EQ(summary.failures[0].number, 7u);
    EXPECT_EQ(summary.failures[0].title, "T7");
    EXPECT_NE(summary.failures[0].reason.find("404"), std::string::npos) << summary.failures[0].reason;
    EXPECT_EQ(summary.failures[1].number, 9u);
    EXPECT_NE(summary.failures[1].reason.find("stand-in"), std::string::npos);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().done, 26u);
    EXPECT_EQ(seen.back().all, 26u);
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i].done, seen[i - 1].done);
    // c4 lies below from = 5, so it is never fetched.
    EXPECT_FALSE(store->HasChapter(site.Address("c4.html")));
    EXPECT_FALSE(store->HasChapter(site.Address("c9.html")));
    EXPECT_EQ(store->Chapter(site.Address("c5.html"))->text,
              "<div id=\"content\">" + BookSite::ChapterText("c5.html"));
    EXPECT_EQ(store->Book(site.Book())->name, "Name");
    EXPECT_EQ(store->Contents(site.Book()).Rows(), 40u);

    // The site mends itself: the next run asks for the two and the rest.
    site.SetRule({});
    const int before = site.Requests();
    // An empty request covers the whole book: 40 rows, of which 24 are stored, so 16 are fetched,
    // namely c1 to c4, c7, c9 and c31 to c40.
    summary = Download({});
    EXPECT_EQ(summary.outcome, DownloadOutcome::Done);
    EXPECT_EQ(summary.alreadyStored, 24u);
    EXPECT_EQ(summary.stored, 16u);
    EXPECT_EQ(site.Requests() - before, 16);
    // This request gives no author, so the one stored by the first run stays.
    EXPECT_EQ(store->Book(site.Book())->author, "Author");  // kept when not given
    EXPECT_EQ(store->Stats().chapters, 40);
}

// A store on a disk that is full by the time the book comes: the summary
// says so and still counts the book's chapters.
TEST_F(BookTest, ADownloadOntoAFullDiskSaysSoWithTheBooksCounts) {
    const std::string disk = folder.File("small");
    std::filesystem::create_directories(disk);
    // Needs the right to mount; the test is skipped where mount fails. The store is opened before
    // FillDisk, so its database exists and only the writes during the download meet a full disk.
    if (std::system(("mount -t tmpfs -o size=384k tmpfs " + disk + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    struct Unmount {
        std::string at;
        // Unmount is declared before opened, so the store is destroyed first and the file system
        // is unmounted afterwards, even when an assertion ends the test early.
        ~Unmount() { std::system(("umount " + at).c_str()); }
    } unmount{disk};
    StoreOpenResult opened = ChapterStore::Open(disk + "/library.db");
    ASSERT_TRUE(opened.store) << opened.status.message;
    ASSERT_TRUE(test::FillDisk(disk));
    site.SetChapters(BookSite::Numbered(12));
    DownloadRequest request;
    request.book = site.Book();
    const DownloadSummary summary = DownloadBook(scheduler, *opened.store, rules, request);
    EXPECT_EQ(summary.outcome, DownloadOutcome::StoreFailed);
    EXPECT_NE(summary.error.find("disk is full"), std::string::npos) << summary.error;
    EXPECT_EQ(summary.all, 12u);
    EXPECT_EQ(summary.alreadyStored, 0u);
    // stored must equal what the store really holds, whatever got written before space ran out.
    EXPECT_EQ(static_cast<std::int64_t>(summary.stored), opened.store->Stats().chapters);
    // Even a failed run reports the book's full count, 12, in its summary lines.
    EXPECT_NE(DownloadSummaryLines(summary).find(", of 12\n"), std::string::npos)
        << DownloadSummaryLines(summary);
}

// Without the site the stored contents serve; nothing left to fetch is done.
TEST_F(BookTest, ContentsComeFromTheStoreWhenTheSiteIsGone) {
    site.SetChapters(BookSite::Numbered(5));
    ASSERT_EQ(Download({}).outcome, DownloadOutcome::Done);
    // The empty contents page must not replace the stored five rows, so all five count as already
    // stored.
    site.SetChapters({});  // a broken contents page lists nothing
    DownloadSummary summary = Download({});
    EXPECT_EQ(summary.outcome, DownloadOutcome::Done);
    EXPECT_EQ(summary.alreadyStored, 5u);

    DownloadRequest gone;
    // Port 1 on loopback, where no test server listens, so the contents cannot be fetched and none
    // are stored for this address.
    gone.book = "http://127.0.0.1:1/book/";
    summary = Download(gone);
    EXPECT_EQ(summary.outcome, DownloadOutcome::NoContents);
    EXPECT_NE(summary.error.find("cannot be fetched"), std::string::npos) << summary.error;
}

// A cancel ends it soon; what was stored stays and the next run finishes.
TEST_F(BookTest, CancelStopsSoonAndKeepsWhatWasStored) {
    site.SetChapters(BookSite::Numbered(200));
    // Each chapter takes 20 ms, so 200 chapters at 2 per host would take about 2 s; cancelling at
    // 20 done leaves most unfetched.
    site.SetRule([](const std::string&, httplib::Response&) {
        std::this_thread::sleep_for(20ms);
        return 0;
    });
    std::atomic<bool> cancel{false};
    Clock::time_point cancelledAt;
    DownloadSummary summary = Download({}, &cancel, [&](const DownloadProgress& progress) {
        if (progress.done >= 20 && !cancel) {
            cancel = true;
            cancelledAt = Clock::now();
        }
    });
    EXPECT_EQ(summary.outcome, DownloadOutcome::Cancelled);
    // Ending within 2 s of the cancel, with no failures, shows that cancelled chapters are neither
    // awaited nor listed as failures.
    EXPECT_LT(Clock::now() - cancelledAt, 2s);
    EXPECT_TRUE(summary.failures.empty());
    EXPECT_LT(summary.stored, 200u);
    EXPECT_EQ(store->Stats().chapters, static_cast<std::int64_t>(summary.stored));
    site.SetRule({});
    summary = Download({});
    EXPECT_EQ(summary.outcome, DownloadOutcome::Done);
    EXPECT_EQ(store->Stats().chapters, 200);
}

// 429 with Retry-After in the middle of a download: the scheduler waits as
// asked, and the download still stores every chapter.
TEST_F(BookTest, ASiteThatSaysSlowDownIsObeyedAndTheDownloadCompletes) {
    site.SetChapters(BookSite::Numbered(30));
    std::mutex mutex;
    int answered = 0;
    Clock::time_point refusedAt{};
    std::vector<Clock::time_point> after;
    site.SetRule([&](const std::string&, httplib::Response& response) {
        std::lock_guard lock(mutex);
        ++answered;
        // The 10th and 11th chapter requests get 429 with a one-second Retry-After. answered
        // counts every request, so 30 chapters plus two retries make 32. refusedAt ends as the
        // later refusal's time.
        if (answered == 10 || answered == 11) {
            refusedAt = Clock::now();
            response.set_header("Retry-After", "1");
            return 429;
        }
        if (refusedAt != Clock::time_point{}) after.push_back(Clock::now());
        return 0;
    });
    const DownloadSummary summary = Download({});
    EXPECT_EQ(summary.outcome, DownloadOutcome::Done) << DownloadSummaryLines(summary);
    EXPECT_EQ(store->Stats().chapters, 30);
    std::lock_guard lock(mutex);
    EXPECT_EQ(answered, 32);  // the two refused were asked again, once each
    // The retried requests came no sooner than asked.
    int late = 0;
    for (const auto& at : after)
        if (at - refusedAt >= 900ms) ++late;
    EXPECT_GE(late, 2);
}

// A site that refuses for a while is paused; once it answers again, the
// reader's second download in the same run goes to it at once and completes.
TEST_F(BookTest, ADownloadAgainTriesAPausedSiteAtOnce) {
    site.SetChapters(BookSite::Numbered(6));
    std::atomic<bool> refusing{true};
    // While refusing, every chapter gets 403: the first run stores nothing and leaves the host
    // paused. The second run, after refusing is cleared, must fetch all six despite the pause.
    site.SetRule([&](const std::string&, httplib::Response&) { return refusing ? 403 : 0; });
    const DownloadSummary first = Download({});
    EXPECT_EQ(first.outcome, DownloadOutcome::Incomplete);
    EXPECT_EQ(first.stored, 0u);
    EXPECT_TRUE(scheduler.Paused(HostScheduler::HostKey(site.Book())));
    refusing = false;
    const DownloadSummary second = Download({});
    EXPECT_EQ(second.outcome, DownloadOutcome::Done) << DownloadSummaryLines(second);
    EXPECT_EQ(second.stored, 6u);
}

// Two downloads at once on one scheduler: its per-host limit holds across both.
TEST_F(BookTest, DownloadsAtOnceShareTheHostLimit) {
    site.SetChapters(BookSite::Numbered(60));
    std::mutex mutex;
    int atOnce = 0, most = 0;
    site.SetRule([&](const std::string&, httplib::Response&) {
        {
            std::lock_guard lock(mutex);
            // atOnce counts requests being served and most keeps its peak; the 5 ms sleep makes
            // overlap likely, so a limit above 2 would show.
            most = std::max(most, ++atOnce);
        }
        std::this_thread::sleep_for(5ms);
        std::lock_guard lock(mutex);
        --atOnce;
        return 0;
    });
    DownloadRequest first, second;
    first.to = 30;
    second.from = 31;
    DownloadSummary a, b;
    // b is written on the other thread and read only after join, so it needs no lock. The first
    // request covers chapters up to 30 and the second from 31, 60 in all.
    std::thread other([&] { b = Download(second); });
    a = Download(first);
    other.join();
    EXPECT_EQ(a.outcome, DownloadOutcome::Done);
    EXPECT_EQ(b.outcome, DownloadOutcome::Done);
    EXPECT_EQ(store->Stats().chapters, 60);
    EXPECT_LE(most, 2);
}

// New chapters are the addresses the stored contents lacked, never a count.
TEST(NewChapterRowsTest, AddressesNotCounts) {
    // Builds ChapterRows from address and title pairs in the given order.
    const auto table = [](std::vector<std::pair<const char*, const char*>> rows) {
        ChapterRows out;
        for (const auto& [address, title] : rows) out.Append(ChapterRow{address, title});
        return out;
    };
    const ChapterRows known = table({{"a", "1"}, {"b", "2"}, {"c", "3"}});
    struct Case {
        const char* what;
        ChapterRows fresh;
        // The expected 1-based rows of fresh that hold addresses absent from known: in "appended"
        // d is row 4, in "inserted mid-book" n is row 2. Retitled, reordered or dropped addresses
        // give none.
        std::vector<std::size_t> rows;
    } cases[] = {
        {"nothing changed", table({{"a", "1"}, {"b", "2"}, {"c", "3"}}), {}},
        {"appended", table({{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}), {4}},
        {"renumbered and retitled", table({{"a", "第1章"}, {"b", "第2章"}, {"c", "第3章"}}), {}},
        {"reordered", table({{"c", "3"}, {"a", "1"}, {"b", "2"}}), {}},
        {"one replaced, same count", table({{"a", "1"}, {"x", "2"}, {"c", "3"}}), {2}},
        {"one removed, one added", table({{"a", "1"}, {"c", "3"}, {"d", "4"}}), {3}},
        {"inserted mid-book", table({{"a", "1"}, {"n", "1.5"}, {"b", "2"}, {"c", "3"}}), {2}},
        {"shrunk", table({{"a", "1"}}), {}},
    };
    for (const Case& c : cases) EXPECT_EQ(NewChapterRows(known, c.fresh), c.rows) << c.what;
}

TEST_F(BookTest, UpdatesAreCountedKeptAndClearedByADownload) {
    site.SetChapters(BookSite::Numbered(3));
    const std::vector<ShelfBook> shelf = {{"Book", site.Book()}, {"Gone", "http://127.0.0.1:1/book/"}};
    // No contents known yet: they become the baseline, nothing is new.
    auto updates = CheckForNewChapters(scheduler, *store, shelf);
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_TRUE(updates[0].checked);
    EXPECT_EQ(updates[0].found, 0u);
    EXPECT_FALSE(updates[1].checked);
    EXPECT_FALSE(updates[1].error.empty());

    auto chapters = BookSite::Numbered(3);
    // Replacing c2 with c20 and adding c21 keeps three old addresses, so rows 2 and 4 are new:
    // found is 2, the first title "T2 again", unseen 2.
    chapters[1] = {"c20.html", "T2 again"};  // replaced: same count
    chapters.push_back({"c21.html", "T4"});
    site.SetChapters(chapters);
    updates = CheckForNewChapters(scheduler, *store, shelf);
    EXPECT_EQ(updates[0].found, 2u);
    EXPECT_EQ(updates[0].firstTitle, "T2 again");
    EXPECT_EQ(updates[0].unseen, 2);
    // Checked again with nothing new: the mark stays until cleared.
    updates = CheckForNewChapters(scheduler, *store, shelf);
    EXPECT_EQ(updates[0].found, 0u);
    // A check that finds nothing new leaves the store's count at 2; only the download at the end
    // clears it.
    EXPECT_EQ(store->NewChapters(site.Book()), 2);
    // A broken page lists nothing: not taken as the new contents.
    site.SetChapters({});
    updates = CheckForNewChapters(scheduler, *store, shelf);
    EXPECT_FALSE(updates[0].checked);
    // The empty list is not stored, so the contents keep their four rows.
    EXPECT_EQ(store->Contents(site.Book()).Rows(), 4u);

    site.SetChapters(chapters);
    EXPECT_EQ(Download({}).outcome, DownloadOutcome::Done);
    EXPECT_EQ(store->NewChapters(site.Book()), 0);
}

// The export of a stored book: what could not be had is listed, not skipped.
// Books on ten hosts: each is handled as its contents arrive, and no more
// than a few contents are asked for (and held) before those are handled.
TEST_F(BookTest, UpdatesHandleEachBookAsItArrivesAFewAtATime) {
    // Each site is its own loopback server, and book i lists i + 1 chapters, so the row count
    // checked at the end tells which book's contents were stored.
    std::vector<std::unique_ptr<BookSite>> sites;
    std::vector<ShelfBook> shelf;
    for (int i = 0; i < 10; ++i) {
        sites.push_back(std::make_unique<BookSite>());
        sites.back()->SetChapters(BookSite::Numbered(i + 1));
        shelf.push_back({"B" + std::to_string(i), sites.back()->Book()});
    }
    HostScheduler wide{Quick(), {}};
    std::size_t handled = 0;
    const auto updates =
        CheckForNewChapters(wide, *store, shelf, nullptr, [&](std::size_t book, const BookUpdate& update) {
            int asked = 0;
            for (const auto& each : sites) asked += each->ContentsRequests();
            // At each callback, the contents requests made so far across all sites must not exceed
            // books handled plus kBooksCheckedAtOnce, so the check never runs further ahead than
            // that.
            EXPECT_LE(static_cast<std::size_t>(asked), handled + kBooksCheckedAtOnce);
            EXPECT_TRUE(update.checked) << update.error;
            EXPECT_EQ(update.book.address, shelf[book].address);
            ++handled;
        });
    EXPECT_EQ(handled, shelf.size());
    ASSERT_EQ(updates.size(), shelf.size());
    for (std::size_t i = 0; i < shelf.size(); ++i) {
        EXPECT_TRUE(updates[i].checked) << i;
        EXPECT_EQ(store->Contents(shelf[i].address).Rows(), i + 1);
    }
}

TEST_F(BookTest, ExportFetchesWhatIsMissingAndListsWhatCannotBeHad) {
    site.SetChapters(BookSite::Numbered(6));
    site.SetRule([](const std::string& path, httplib::Response&) { return path == "c4.html" ? 500 : 0; });
    SchedulerPolicy policy = Quick();
    // One try only, so c4's 500 is not retried: of six chapters five are written and c4 is listed
    // with its status.
    policy.maxTries = 1;
    HostScheduler once(policy, {});
    const BookInfo book =
        ExportBookInfo(*store, site.Book(), std::nullopt, std::nullopt, folder.File("MyBook.xs"));
    ExportOptions options;
    options.format = ExportFormat::Txt;
    const StoredExportResult result =
        ExportStoredBook(once, *store, rules, book, folder.File("book.txt"), options);
    EXPECT_EQ(result.exported.outcome, ExportOutcome::Done);
    EXPECT_EQ(result.exported.written, 5u);
    ASSERT_EQ(result.exported.missing.size(), 1u);
    EXPECT_EQ(result.exported.missing[0].number, 4u);
    EXPECT_NE(result.exported.missing[0].reason.find("500"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder.File("book.txt")));
}

TEST_F(BookTest, TheNameAndAuthorComeFromOptionsThenStoreThenShelf) {
    const Text address = "http://127.0.0.1:9/book/1/";
    {
        // The first entry has another book's full address; the second gives only the path
        // /book/1/. The expected ShelfName shows that the path entry is matched to the absolute
        // address.
        FILE* shelf = std::fopen(folder.File("MyBook.xs").c_str(), "w");
        std::fputs(
            "<<<WrongNameqzxhttp://127.0.0.1:9/book/2/qzxLatestqzxWrongqzx1qzx2qzx3>>>\r\n"
            "<<<ShelfNameqzx/book/1/qzxLatestqzxShelfAuthorqzx1qzx2qzx3>>>\r\n",
            shelf);
        std::fclose(shelf);
    }
    const Path shelf = folder.File("MyBook.xs");
    BookInfo info = ExportBookInfo(*store, address, std::nullopt, std::nullopt, shelf);
    EXPECT_EQ(info.name, "ShelfName");
    EXPECT_EQ(info.author, "ShelfAuthor");
    // The store now has a name but an empty author, so the name comes from the store and the
    // author still from the shelf; given values then override both.
    ASSERT_TRUE(store->PutBook({address, {}, "StoreName", {}}).Ok());
    info = ExportBookInfo(*store, address, std::nullopt, std::nullopt, shelf);
    EXPECT_EQ(info.name, "StoreName");
    EXPECT_EQ(info.author, "ShelfAuthor");
    info = ExportBookInfo(*store, address, Text("Given"), Text("Writer"), shelf);
    EXPECT_EQ(info.name, "Given");
    EXPECT_EQ(info.author, "Writer");
}

}  // namespace
}  // namespace novel
