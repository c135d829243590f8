/*
 * Tests ReadingStore end to end against a local demo server. A chapter shown once is written to
 * the page file and kept in the store. Prefetching fills the next chapters on the store's own
 * thread and reports each one through the prefetched event. The saved position, contents and book
 * are still there for a second ReadingStore opened on the same file. The fixture fetches the
 * book's contents once in SetUp and records storeProblem and prefetched events under one mutex, so
 * tests can wait on the condition variable for background work. Other tests check that closing or
 * stopping ends a very long prefetch, and that a disabled or damaged store lets reading go on
 * without keeping anything.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "demo/DemoServer.h"
#include "reader/SiteReader.h"
#include "store/ReadingStore.h"
#include "tests/support/TestFolder.h"

namespace novel {
namespace {

using namespace std::chrono_literals;

class ReadingStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(site.Ok());
        std::filesystem::create_directories(folder.File("html"));
        book = site.BaseAddress() + "/book/1001/index.html";
        Random random;
        contents = OpenBookContents("book", book, folder.path, random).chapters;
        settings.programFolder = folder.path;
        settings.storeFile = folder.File("library.db");
        // Two chapters ahead: after showing chapter 1, the first test waits for exactly two
        // prefetched events.
        settings.prefetch = 2;
        // Both ends of the gap range are zero, so prefetch requests go out back to back and the
        // 30-second wait below is ample.
        settings.requestGapLowMs = settings.requestGapHighMs = 0;
    }

    // Callbacks may run on the store's thread, so each append takes the mutex. Only prefetched
    // notifies, since it is the one list the tests wait on; problems is read after the store is
    // gone.
    ReadingStoreEvents Recording() {
        ReadingStoreEvents events;
        events.storeProblem = [this](const StoreStatus& status) {
            std::lock_guard lock(mutex);
            problems.push_back(status);
        };
        events.prefetched = [this](const PrefetchEvent& event) {
            std::lock_guard lock(mutex);
            prefetched.push_back(event);
            changed.notify_all();
        };
        return events;
    }

    test::TestFolder folder;
    demo::DemoServer site;
    Text book;
    ChapterRows contents;
    Settings settings;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<StoreStatus> problems;
    std::vector<PrefetchEvent> prefetched;
};

TEST_F(ReadingStoreTest, ShowsStoresFetchesAheadAndKeepsThePosition) {
    {
        // The scope below ends so this store is destroyed before the next run reopens the same
        // file.
        ReadingStore reading(settings, {}, Recording());
        ASSERT_TRUE(reading.HasStore());
        reading.SaveBook({book, "demo", "book", "author"});
        reading.SaveContents(book, contents);
        const ShownChapter shown =
            reading.ShowChapter(book, contents.Row(1).address, contents.Row(1).title, folder.path, nullptr);
        EXPECT_TRUE(shown.written);
        EXPECT_TRUE(shown.stored);
        reading.Prefetch(book, contents, contents.Row(1).address);
        {
            std::unique_lock lock(mutex);
            // The predicate form copes with spurious wakeups and with events that arrived before
            // the wait began.
            ASSERT_TRUE(changed.wait_for(lock, 30s, [&] { return prefetched.size() >= 2; }));
        }
        for (const auto& event : prefetched) EXPECT_EQ(event.outcome, PrefetchOutcome::Stored);
        // Prefetched events may arrive in either order, so chapter 2 need only be one of the first
        // two.
        EXPECT_EQ(prefetched[0].chapter == contents.Row(2).address ||
                      prefetched[1].chapter == contents.Row(2).address,
                  true);
        reading.SavePosition(book, {contents.Row(3).address, 0.4, 900});
        reading.Stop();  // writes what is queued
        // These are read after Stop, so they check that the queued position, contents and book
        // reached the file.
        EXPECT_EQ(reading.Position(book)->chapter, contents.Row(3).address);
        EXPECT_EQ(reading.Contents(book), contents);
        EXPECT_EQ(reading.Book(book)->author, "author");
    }
    // This is checked after the store's scope closes, so problems reported while shutting down
    // count too.
    EXPECT_TRUE(problems.empty());
    // The next run shows chapter 3 from the store.
    ReadingStore next(settings, {}, Recording());
    const ShownChapter shown =
        next.ShowChapter(book, contents.Row(3).address, contents.Row(3).title, folder.path, nullptr);
    EXPECT_TRUE(shown.fromStore);
    // A chapter shown from the store still writes the page file, and its bytes match both the
    // returned page and a fresh fetch of chapter 3.
    EXPECT_EQ(ReadWholeFile(ChapterPagePath(folder.path)), shown.page);
    EXPECT_EQ(shown.page, FetchChapterPage(contents.Row(3).address, contents.Row(3).title).page);
    // Read without writing: the page file is the worker's to write.
    std::filesystem::remove(ChapterPagePath(folder.path));
    const ShownChapter read = next.ReadChapter(book, contents.Row(3).address, contents.Row(3).title, nullptr);
    EXPECT_TRUE(read.fromStore);
    EXPECT_EQ(read.page, shown.page);
    EXPECT_FALSE(read.written);
    EXPECT_FALSE(std::filesystem::exists(ChapterPagePath(folder.path)));
    // The fraction 0.4 saved by the first run comes back from the file.
    EXPECT_DOUBLE_EQ(next.Position(book)->fraction, 0.4);
}

// The chapters after the one shown are looked up and queued on the store's
// own thread: closing the book right after asking, or while the queueing is
// under way (a contents of 20,000 chapters takes a while), or stopping, must
// still end all of it.
TEST_F(ReadingStoreTest, ClosingTheBookOrStoppingRightAfterAPrefetchEndsAllOfIt) {
    ChapterRows many(20000);
    for (std::size_t r = 1; r <= many.Rows(); ++r) {
        // Rows past the real contents point at /gone/ addresses, so the queue reaches pages that
        // are not there. At a 20 ms gap, 20,000 rows would take about 400 seconds, far past the
        // 30-second wait below.
        many.Row(r).address = r <= contents.Rows()
                                  ? contents.Row(r).address
                                  : site.BaseAddress() + "/gone/" + std::to_string(r) + ".html";
        many.Row(r).title = "chapter " + std::to_string(r);
    }
    settings.prefetch = static_cast<int>(many.Rows());
    settings.requestGapLowMs = settings.requestGapHighMs = 20;  // minutes for all of them
    // The book is closed at once, and also after the queueing has had 20 or 100 ms to run.
    for (const auto delay : {0ms, 20ms, 100ms}) {
        SCOPED_TRACE(delay.count());
        ReadingStore reading(settings, {}, Recording());
        reading.Prefetch(book, many, many.Row(1).address);
        std::this_thread::sleep_for(delay);
        reading.CloseBook(book);
        // Settled: nothing queued or running, twice in a row.
        int idle = 0;
        // This polls every 100 ms for at most 30,000 ms. A non-zero Pending resets idle, so only
        // two empty readings in a row end the loop.
        for (int waited = 0; idle < 2 && waited < 30000; waited += 100) {
            idle = reading.Scheduler().Pending() == 0 ? idle + 1 : 0;
            std::this_thread::sleep_for(100ms);
        }
        EXPECT_EQ(idle, 2);
    }
    {
        ReadingStore reading(settings, {}, Recording());
        reading.Prefetch(book, many, many.Row(1).address);
        std::this_thread::sleep_for(20ms);
        reading.Stop();  // returns: nothing is queued behind the scheduler's stop
        EXPECT_EQ(reading.Scheduler().Pending(), 0u);
    }
}

TEST_F(ReadingStoreTest, WithoutAUsableStoreReadingGoesOnAsBefore) {
    Settings off = settings;
    off.storeEnabled = false;
    off.storeFile.clear();
    Settings damaged = settings;
    damaged.storeFile = folder.File("damaged.db");
    // 4096 copies of one byte do not make a database, so opening reports Corrupt.
    ASSERT_TRUE(WriteWholeFile(damaged.storeFile, std::string(4096, '\x07')));
    for (const Settings& s : {off, damaged}) {
        ReadingStore reading(s, {}, Recording());
        EXPECT_FALSE(reading.HasStore());
        const ShownChapter shown =
            reading.ShowChapter(book, contents.Row(1).address, contents.Row(1).title, folder.path, nullptr);
        // Fetching and writing the page work without a store; only stored is false.
        EXPECT_TRUE(shown.fetch.Succeeded());
        EXPECT_TRUE(shown.written);
        EXPECT_FALSE(shown.stored);
        reading.Prefetch(book, contents, contents.Row(1).address);  // nothing to keep it in: nothing fetched
        reading.SavePosition(book, {contents.Row(1).address, 0.5, 0});
        // With no store the position is dropped, so Position returns empty.
        EXPECT_FALSE(reading.Position(book));
    }
    ASSERT_EQ(problems.size(), 1u);  // off is no problem; the damaged file is told once
    EXPECT_EQ(problems[0].problem, StoreProblem::Corrupt);
    // Prefetch did nothing in either case, so no event was recorded.
    EXPECT_TRUE(prefetched.empty());
}

}  // namespace
}  // namespace novel
