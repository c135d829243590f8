#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "PrefetchEvents.h"
#include "demo/DemoServer.h"
#include "reader/PageBuilders.h"
#include "reader/SitePatterns.h"
#include "reader/SiteReader.h"
#include "runtime/core/Gbk.h"
#include "store/Prefetcher.h"
#include "store/StoredReading.h"
#include "tests/support/EndlessNextSite.h"
#include "tests/support/LoopbackSite.h"
#include "tests/support/SlowScanSite.h"
#include "tests/support/TestFolder.h"

namespace novel {
namespace {

using namespace std::chrono_literals;
using test::NoGap;
using test::PrefetchEvents;
using test::TestFolder;

class StoredReadingTest : public ::testing::Test {
protected:
    // Each test needs a running demo server, the html folder under the test folder, the book's
    // contents (at least 6 rows, since tests use up to row 6) and an open store.
    void SetUp() override {
        ASSERT_TRUE(site->Ok());
        book = site->BaseAddress() + "/book/1001/index.html";
        std::filesystem::create_directories(folder.File("html"));
        Random random;
        contents = OpenBookContents("book", book, folder.path, random).chapters;
        ASSERT_GE(contents.Rows(), 6u);
        StoreOpenResult opened = ChapterStore::Open(folder.File("library.db"));
        ASSERT_TRUE(opened.store) << opened.status.message;
        store = std::move(opened.store);
    }
    // Rows are 1-based; this returns the chapter address of that row.
    Text Chapter(std::size_t row) const { return contents.Row(row).address; }
    // A missing page reads as empty, so a comparison fails instead of throwing.
    Text ShownPage() const { return ReadWholeFile(ChapterPagePath(folder.path)).value_or(""); }

    TestFolder folder;
    // Held through a pointer so a test can destroy the server and make every later request fail.
    std::unique_ptr<demo::DemoServer> site = std::make_unique<demo::DemoServer>();
    Text book;
    ChapterRows contents;
    std::unique_ptr<ChapterStore> store;
};

TEST_F(StoredReadingTest, AStoredChapterIsShownWithoutARequestAsTheSameBytes) {
    const Text title = contents.Row(2).title;
    // A direct fetch of the same chapter gives the reference bytes for the page.
    const ChapterResult plain = FetchChapterPage(Chapter(2), title);
    ASSERT_TRUE(plain.fetch.Succeeded());

    ChapterShowing showing;
    showing.store = store.get();
    const ShownChapter fetched = ShowChapter(showing, book, Chapter(2), title, folder.path);
    // The first showing comes from the site and stores the chapter.
    EXPECT_FALSE(fetched.fromStore);
    EXPECT_TRUE(fetched.stored);
    EXPECT_FALSE(fetched.placeholder);
    EXPECT_EQ(ShownPage(), plain.page);
    EXPECT_EQ(store->Chapter(Chapter(2))->title, title);

    site.reset();  // from here on any request would fail
    // With the site gone, the chapter can only come from the store, and the page written must be
    // the same bytes.
    const ShownChapter again = ShowChapter(showing, book, Chapter(2), title, folder.path);
    EXPECT_TRUE(again.fromStore);
    EXPECT_TRUE(again.written);
    EXPECT_EQ(again.page, plain.page);
    EXPECT_EQ(ShownPage(), plain.page);

    // Reloading asks the site; a failed reload keeps the stored text and the page.
    showing.refetch = true;
    const ShownChapter reload = ShowChapter(showing, book, Chapter(2), title, folder.path);
    EXPECT_FALSE(reload.fetch.Succeeded());
    EXPECT_EQ(ShownPage(), plain.page);
    EXPECT_TRUE(store->HasChapter(Chapter(2)));

    // Without a store nothing is looked up.
    const ShownChapter storeless = ShowChapter(ChapterShowing{}, book, Chapter(2), title, folder.path);
    EXPECT_FALSE(storeless.fetch.Succeeded());
}

TEST_F(StoredReadingTest, PrefetchStoresTheNextChaptersNotYetStored) {
    HostScheduler scheduler(NoGap(), {});
    Prefetcher prefetcher(scheduler, *store, [this](StoredChapter chapter) { store->PutChapter(chapter); },
                          {});
    // Row 4 is stored beforehand, so it is skipped.
    ASSERT_TRUE(store->PutChapter({Chapter(4), book, "t", "already there", 1}).Ok());
    PrefetchEvents events;
    // Three chapters after row 2 are rows 3, 4 and 5; row 4 is already stored, which leaves 2
    // queued.
    EXPECT_EQ(prefetcher.Start(book, contents, Chapter(2), 3, events.Listener()), 2u);  // 3 and 5
    const auto ended = events.WaitFor(2);
    ASSERT_EQ(ended.size(), 2u);
    for (const auto& event : ended) EXPECT_EQ(event.outcome, PrefetchOutcome::Stored) << event.chapter;
    for (std::size_t row : {3u, 5u}) {
        const auto stored = store->Chapter(Chapter(row));
        ASSERT_TRUE(stored) << row;
        EXPECT_EQ(stored->title, contents.Row(row).title);
        // The stored title and text rebuild exactly the page the site serves.
        EXPECT_EQ(BuildChapterPage(stored->title, stored->text),
                  FetchChapterPage(Chapter(row), stored->title).page);
    }
    EXPECT_EQ(store->Chapter(Chapter(4))->text, "already there");
    for (std::size_t row : {1u, 2u, 6u}) EXPECT_FALSE(store->HasChapter(Chapter(row))) << row;
    // Rows 3 to 5 are now all stored, so nothing is queued; a count of 0 also queues nothing.
    EXPECT_EQ(prefetcher.Start(book, contents, Chapter(2), 3, events.Listener()), 0u);
    EXPECT_EQ(prefetcher.Start(book, contents, Chapter(5), 0, events.Listener()), 0u);
}

TEST_F(StoredReadingTest, ClosingTheBookCancelsItsPrefetch) {
    SchedulerPolicy slow;
    // A 2-second gap between requests keeps all but the first waiting.
    slow.gapLow = slow.gapHigh = 2000ms;
    HostScheduler scheduler(slow, {});
    Prefetcher prefetcher(scheduler, *store, [this](StoredChapter chapter) { store->PutChapter(chapter); },
                          {});
    PrefetchEvents events;
    // Five chapters after row 1 are rows 2 to 6.
    ASSERT_EQ(prefetcher.Start(book, contents, Chapter(1), 5, events.Listener()), 5u);
    std::this_thread::sleep_for(100ms);  // the first is on its way, the rest wait for the gap
    prefetcher.Cancel(book);
    const auto ended = events.WaitFor(5);
    ASSERT_EQ(ended.size(), 5u);
    std::size_t cancelled = 0;
    // Every queued chapter ends with an event; all those still waiting end Cancelled, and only the
    // one already sent may be stored.
    for (const auto& event : ended) cancelled += event.outcome == PrefetchOutcome::Cancelled;
    EXPECT_GE(cancelled, 4u);
    EXPECT_LE(store->Stats().chapters, 1);
}

// A site that answers every chapter with a stand-in page.
TEST(StandInPageTest, IsShownButNeverStored) {
    const Text page = Text(kChapterStartMarker) + Utf8ToGbk("请求过快，请稍后再试") + Text(kChapterEndMarker);
    test::LoopbackSite site;
    site.Server().Get(".*", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(page, "text/html");
    });
    ASSERT_TRUE(site.Listen());
    const Text address = site.Url("/b/1.html");

    TestFolder folder;
    std::filesystem::create_directories(folder.File("html"));
    auto store = std::move(ChapterStore::Open(folder.File("library.db")).store);
    ASSERT_TRUE(store);
    ChapterShowing showing;
    showing.store = store.get();
    const ShownChapter shown = ShowChapter(showing, "book", address, "t", folder.path);
    EXPECT_TRUE(shown.fetch.Succeeded());
    EXPECT_TRUE(shown.placeholder);
    EXPECT_FALSE(shown.stored);
    EXPECT_EQ(shown.page, BuildChapterPage("t", CutChapterText(page)));
    EXPECT_FALSE(store->HasChapter(address));
    {
        HostScheduler scheduler(NoGap(), {});
        // The prefetcher lives in this block, so it is destroyed before the count at the end is
        // read.
        Prefetcher prefetcher(scheduler, *store, [&](StoredChapter chapter) { store->PutChapter(chapter); },
                              {});
        ChapterRows contents(2);
        contents.Row(1).address = address;
        contents.Row(2).address = address + "2";
        PrefetchEvents events;
        ASSERT_EQ(prefetcher.Start("book", contents, address, 3, events.Listener()), 1u);
        const auto ended = events.WaitFor(1);
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended[0].outcome, PrefetchOutcome::Placeholder);
    }
    EXPECT_EQ(store->Stats().chapters, 0);
}

// One chapter of a source's book fetched ahead into a store of its own.
class OneChapterAheadTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder.File("html"));
        store = std::move(ChapterStore::Open(folder.File("library.db")).store);
        ASSERT_TRUE(store);
    }
    // The store callback writes straight into the fixture's store; PlaceholderRules are left at
    // their defaults.
    std::unique_ptr<Prefetcher> PrefetcherOn(HostScheduler& scheduler) {
        return std::make_unique<Prefetcher>(
            scheduler, *store, [this](StoredChapter chapter) { store->PutChapter(chapter); },
            PlaceholderRules{});
    }
    // Queues `chapter` of `book`; `events` tell how it ended.
    std::size_t StartAhead(Prefetcher& prefetcher, const std::string& book, const std::string& chapter,
                           const Source& source) {
        // A contents of one row and an empty current chapter, so that row alone is queued; the
        // source decides how the page is fetched and cut.
        ChapterRows contents;
        contents.Append(ChapterRow{.address = chapter});
        return prefetcher.Start(book, contents, "", 1, events.Listener(), &source);
    }

    TestFolder folder;
    std::unique_ptr<ChapterStore> store;
    PrefetchEvents events;
};

// Closing a book while a chapter fetched ahead is being cut (a page that
// takes seconds to scan) ends that scan: the chapter ends cancelled at once,
// not cut short after the scan's whole time.
TEST_F(OneChapterAheadTest, ClosingTheBookEndsAChapterScanUnderWay) {
    test::SlowScanSite slow;
    const Source source = test::SlowScanSource();
    ASSERT_FALSE(source.name.empty());
    HostScheduler scheduler(NoGap(), {});
    const auto prefetcher = PrefetcherOn(scheduler);
    ASSERT_EQ(StartAhead(*prefetcher, slow.Book(), slow.Chapter(), source), 1u);
    // Waits until the site has sent the page, so the fetch itself is over and the slow cut is what
    // remains.
    ASSERT_TRUE(slow.WaitSent());
    // The page may still be in the connection's buffers: a moment more and
    // it is being cut (the scan takes seconds), so the cancel meets the scan.
    std::this_thread::sleep_for(300ms);
    const auto cancelledAt = std::chrono::steady_clock::now();
    prefetcher->Cancel(slow.Book());
    const auto ended = events.WaitFor(1);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].outcome, PrefetchOutcome::Cancelled) << FetchFailureReason(ended[0].fetch);
    // The scan alone would take five seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - cancelledAt, 2s);
    EXPECT_EQ(store->Stats().chapters, 0);
}

// A chapter's pages joined through the scheduler, fetched ahead or by a
// reader's click, are held to the scheduler's body cap for the whole: past
// it the chapter fails and nothing is stored or shown.
TEST_F(OneChapterAheadTest, JoinedPagesKeepTheSchedulersBodyCapFetchedAheadOrShown) {
    test::EndlessNextSite site;
    const Source source = test::EndlessNextSource();
    ASSERT_FALSE(source.name.empty());
    FetchOptions options;
    // 1 << 20 bytes is the 1 MiB cap named in the failure reason checked below.
    options.limits.maxBodyBytes = 1 << 20;
    HostScheduler scheduler(NoGap(), options);

    ChapterShowing showing;
    showing.source = &source;
    showing.store = store.get();
    // The scheduler is given to the showing, so the joined pages are fetched through it and count
    // against its cap.
    showing.scheduler = &scheduler;
    const ShownChapter shown = ShowChapter(showing, site.Book(), site.Chapter(), "T1", folder.path);
    // The next pages never end, so the whole goes past the cap and nothing is written.
    EXPECT_EQ(shown.fetch.outcome, FetchOutcome::BodyTooLarge);
    EXPECT_FALSE(shown.written);

    // The prefetcher shares the same scheduler, and so the same cap.
    const auto prefetcher = PrefetcherOn(scheduler);
    ASSERT_EQ(StartAhead(*prefetcher, site.Book(), site.Chapter(), source), 1u);
    const auto ended = events.WaitFor(1);
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0].outcome, PrefetchOutcome::Failed);
    EXPECT_NE(FetchFailureReason(ended[0].fetch).find("larger than 1 MiB"), std::string::npos)
        << FetchFailureReason(ended[0].fetch);
    EXPECT_EQ(store->Stats().chapters, 0);
}

}  // namespace
}  // namespace novel
