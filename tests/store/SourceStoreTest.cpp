/*
 * Tests the store with a source loaded from JSON, using the second demo site and a local loopback
 * server. The fixture picks a book from that site, fetches its contents through the source and
 * opens a ChapterStore. The tests show chapters through ShowChapter with a ChapterShowing that
 * links source, store and scheduler, and fetch ahead with a Prefetcher whose callback writes each
 * chapter to the store. They check three things: stored text is the two-page chapter joined
 * without the site's lines, a stored chapter is shown without any request, and a page the source's
 * pattern marks as a placeholder is shown but not stored, whether shown or prefetched.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "PrefetchEvents.h"
#include "demo/DemoSecondSite.h"
#include "demo/DemoServer.h"
#include "reader/SiteReader.h"
#include "reader/SourceCatalog.h"
#include "reader/SourceFile.h"
#include "runtime/core/Gbk.h"
#include "store/Prefetcher.h"
#include "store/StoredReading.h"
#include "tests/support/LoopbackSite.h"
#include "tests/support/TestFolder.h"

namespace novel {
namespace {

using test::NoGap;
using test::PrefetchEvents;
using test::TestFolder;

// If the JSON does not load, this records a test failure and returns a default Source, so fixture
// construction still completes.
Source SecondSiteSource(std::string_view json = SecondDemoSourceJson()) {
    SourceLoad load = ParseSource(json, "yunge.json");
    EXPECT_TRUE(load.Ok()) << load.error.Message();
    return load.Ok() ? std::move(*load.source) : Source();
}

// Counts in `text` of `what`.
std::size_t Count(std::string_view text, std::string_view what) {
    std::size_t count = 0;
    // Each search starts one byte past the last match, so overlapping matches count: Count("aaa",
    // "aa") is 2.
    for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// The second demo site (UTF-8, chapters in two pages with ad lines, text
// with characters GBK lacks) read through the store with its own source.
class SecondSiteStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(site->Ok());
        for (const demo::DemoBook& candidate : site->Site().Catalog().Books())
            if (candidate.id % 3 == 0) {  // a title with 𠮷
                book = site->SecondBaseAddress() + demo::DemoSecondSite::BookPath(candidate);
                break;
            }
        std::filesystem::create_directories(folder.File("html"));
        Random random;
        contents = OpenBookContents(source, "book", book, folder.path, random).chapters;
        // The tests use rows up to 4, three of them after chapter 1, so a short contents would
        // index past its end.
        ASSERT_GE(contents.Rows(), 6u);
        StoreOpenResult opened = ChapterStore::Open(folder.File("library.db"));
        ASSERT_TRUE(opened.store) << opened.status.message;
        store = std::move(opened.store);
    }
    Text Chapter(std::size_t row) const { return contents.Row(row).address; }
    // Returns the page file's content, or empty if the file was never written.
    Text ShownPage() const { return ReadWholeFile(ChapterPagePath(folder.path)).value_or(""); }
    // A stored text joined from both pages, without the site's ad lines.
    static void ExpectWholeChapter(const Text& text) {
        EXPECT_EQ(Count(text, Utf8ToGbk("𠮷𪚥2026")), 2u);  // the first line of each page
        // The search strings are converted to GBK to match the stored text, and neither of these
        // site lines may remain after joining.
        EXPECT_EQ(Count(text, Utf8ToGbk("云阁书苑")), 0u);
        EXPECT_EQ(Count(text, Utf8ToGbk("本章未完")), 0u);
    }

    TestFolder folder;
    // It is held by pointer so a test can reset it, which shuts the site down partway through.
    std::unique_ptr<demo::DemoServer> site = std::make_unique<demo::DemoServer>();
    Source source = SecondSiteSource();
    Text book;
    ChapterRows contents;
    std::unique_ptr<ChapterStore> store;
};

TEST_F(SecondSiteStoreTest, AStoredChapterIsTheFetchedPageByteForByteAndMakesNoRequest) {
    const Text title = contents.Row(3).title;
    // A direct fetch of chapter 3 is the reference that the shown and stored pages are compared
    // against.
    const ChapterResult plain = FetchChapterPage(source, Chapter(3), title);
    ASSERT_TRUE(plain.fetch.Succeeded());

    HostScheduler scheduler(NoGap(), {});
    ChapterShowing showing;
    showing.source = &source;
    showing.store = store.get();
    showing.scheduler = &scheduler;
    // The first show fetches from the site, writes the page file and stores the chapter.
    const ShownChapter fetched = ShowChapter(showing, book, Chapter(3), title, folder.path);
    EXPECT_FALSE(fetched.fromStore);
    EXPECT_TRUE(fetched.stored);
    EXPECT_EQ(ShownPage(), plain.page);
    const auto stored = store->Chapter(Chapter(3));
    ASSERT_TRUE(stored);
    ExpectWholeChapter(stored->text);

    site.reset();  // from here on any request would fail
    // With the server gone, any fetch would fail, so fromStore plus an identical page shows that
    // no request was made.
    const ShownChapter again = ShowChapter(showing, book, Chapter(3), title, folder.path);
    EXPECT_TRUE(again.fromStore);
    EXPECT_EQ(again.page, plain.page);
    EXPECT_EQ(ShownPage(), plain.page);
}

TEST_F(SecondSiteStoreTest, FetchingAheadJoinsEachChapterBeforeStoringIt) {
    HostScheduler scheduler(NoGap(), {});
    // The callback writes each fetched chapter into the same store the prefetcher reads.
    Prefetcher prefetcher(scheduler, *store, [this](StoredChapter chapter) { store->PutChapter(chapter); },
                          {});
    PrefetchEvents ended;
    // Start returns how many chapters it queued: three after chapter 1, which are rows 2 to 4.
    ASSERT_EQ(prefetcher.Start(book, contents, Chapter(1), 3, ended.Listener(), &source), 3u);
    const auto events = ended.WaitFor(3);
    ASSERT_EQ(events.size(), 3u);
    for (const auto& event : events) EXPECT_EQ(event.outcome, PrefetchOutcome::Stored) << event.chapter;
    for (std::size_t row : {2u, 3u, 4u}) {
        const auto stored = store->Chapter(Chapter(row));
        ASSERT_TRUE(stored) << row;
        ExpectWholeChapter(stored->text);
        // A page rebuilt from the stored title and text equals the page fetched directly.
        EXPECT_EQ(SourceChapterPage(source, stored->title, stored->text),
                  FetchChapterPage(source, Chapter(row), stored->title).page);
    }
}

// A site whose chapter is a stand-in its source's own pattern knows, long
// enough to pass the built-in rules.
TEST(SourcePlaceholderTest, APageTheSourceCallsAStandInIsShownButNeverStored) {
    std::string referer;
    std::mutex mutex;
    // The marker text plus 600 filler bytes, inside the div the source reads.
    const std::string page = "<div id=\"txt\">本章稍后补上" + std::string(600, 'x') + "</div>";
    test::LoopbackSite site;
    // Each request's Referer is recorded under the mutex, since the server answers on its own
    // thread.
    site.Server().Get(".*", [&](const httplib::Request& request, httplib::Response& response) {
        {
            std::lock_guard lock(mutex);
            referer = request.get_header_value("Referer");
        }
        response.set_content(page, "text/html; charset=utf-8");
    });
    ASSERT_TRUE(site.Listen());
    const Text address = site.Url("/shu/1/5.html");

    std::string json(SecondDemoSourceJson());
    // The shipped pattern text is swapped for this page's marker, so ownPattern calls the page a
    // placeholder and shipped does not.
    json.replace(json.find("章节内容正在手打中"), std::string_view("章节内容正在手打中").size(),
                 "本章稍后补上");
    // The test's server is the site: the source's base names it, so that its
    // header lines go there.
    const std::string base = "\"base\": \"http://127.0.0.1:8081\"";
    json.replace(json.find(base), base.size(),
                 "\"base\": \"http://127.0.0.1:" + std::to_string(site.Port()) + "\"");
    const Source ownPattern = SecondSiteSource(json);
    const Source shipped = SecondSiteSource();

    TestFolder folder;
    std::filesystem::create_directories(folder.File("html"));
    auto store = std::move(ChapterStore::Open(folder.File("library.db")).store);
    ASSERT_TRUE(store);
    HostScheduler scheduler(NoGap(), {});
    ChapterShowing showing;
    showing.source = &ownPattern;
    showing.store = store.get();
    showing.scheduler = &scheduler;
    const ShownChapter shown = ShowChapter(showing, "book", address, "t", folder.path);
    EXPECT_TRUE(shown.fetch.Succeeded());
    EXPECT_TRUE(shown.placeholder);
    EXPECT_FALSE(shown.stored);
    EXPECT_EQ(shown.page, FetchChapterPage(ownPattern, address, "t").page);
    // The store holds no row for the address after showing it.
    EXPECT_FALSE(store->HasChapter(address));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(referer, "http://127.0.0.1:8081/");  // the source's own header line
    }
    {
        Prefetcher prefetcher(scheduler, *store, [&](StoredChapter chapter) { store->PutChapter(chapter); },
                              {});
        ChapterRows contents(1);
        contents.Row(1).address = address;
        PrefetchEvents ended;
        // With an empty current chapter, the single row is queued, and its event reports
        // Placeholder.
        ASSERT_EQ(prefetcher.Start("book", contents, "", 1, ended.Listener(), &ownPattern), 1u);
        const auto events = ended.WaitFor(1);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].outcome, PrefetchOutcome::Placeholder);
    }
    // Neither showing nor prefetching stored anything.
    EXPECT_EQ(store->Stats().chapters, 0);

    // The same page with a source that does not call it a stand-in is kept.
    showing.source = &shipped;
    // stored comes back true, and HasChapter below confirms the row exists.
    EXPECT_TRUE(ShowChapter(showing, "book", address, "t", folder.path).stored);
    EXPECT_TRUE(store->HasChapter(address));
}

}  // namespace
}  // namespace novel
