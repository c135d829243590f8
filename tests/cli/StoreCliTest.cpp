/*
 * Checks novel-cli's --store option: chapters and contents kept in an SQLite store are read back
 * when the demo site is gone. Pages the tool will not store are still shown. An unusable store
 * file is reported once and left as it was. The fixture holds the demo server by unique_ptr, so a
 * test can reset it in the middle to take the site down and compare the tool's output with a page
 * written while the site was up. The last test starts a whole-book download again and again, kills
 * it with SIGKILL at random moments, and checks after each kill that every chapter stored earlier
 * is still there, whole and unchanged.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include "CliRunner.h"
#include "demo/DemoServer.h"
#include "net/RegexExtract.h"
#include "reader/PageBuilders.h"
#include "reader/SitePatterns.h"
#include "runtime/core/Gbk.h"
#include "store/ChapterStore.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestFolder.h"

namespace novel::cli::test {
namespace {

class StoreCliTest : public ::testing::Test {
protected:
    // The path is copied only after Made() succeeds; the site must also be serving before any Run.
    void SetUp() override {
        ASSERT_TRUE(made_.Made());
        dir = made_.path;
        ASSERT_TRUE(site->Ok());
    }

    // Only --folder is added; each test adds --store itself, so runs with and without a store can
    // be compared.
    CliResult Run(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--folder", dir});
        return CliRunner(dir).Run(args);
    }
    std::string Path(const char* name) const { return dir + "/" + name; }
    std::string Url(std::string_view path) const { return site->BaseAddress() + std::string(path); }
    // The chapter command writes its page to html/xs_zj.html; Shown reads it back for comparison.
    std::string Shown() const { return ReadFile(Path("html/xs_zj.html")); }
    // The lines novel-cli wrote to standard error.
    static int Lines(const std::string& err) {
        return static_cast<int>(std::count(err.begin(), err.end(), '\n'));
    }

    novel::test::TestFolder made_{"novel-store-cli"};
    std::string dir;
    // Held by pointer so reset() can stop the site partway through a test.
    std::unique_ptr<demo::DemoServer> site = std::make_unique<demo::DemoServer>();
};

TEST_F(StoreCliTest, AStoredChapterIsReadWithoutTheSite) {
    const std::string chapter = Url("/book/1001/100002.html");
    // A run without a store gives the reference page.
    const CliResult plain = Run({"chapter", "T", chapter});
    ASSERT_EQ(plain.exitCode, 0) << plain.err;
    const std::string page = Shown();

    // With a store, the same page is written and nothing goes to standard error.
    const CliResult first = Run({"--store", Path("library.db"), "chapter", "T", chapter});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(Shown(), page);
    const CliResult stats = Run({"--store", Path("library.db"), "store", "stats"});
    ASSERT_EQ(stats.exitCode, 0) << stats.err;
    // rfind at 0 checks the output starts with these lines; the byte count after them is not
    // checked.
    EXPECT_EQ(stats.out.rfind("books\t1\nchapters\t1\nbytes\t", 0), 0u) << stats.out;

    // The site is stopped and the page removed, so a page found later must have been rewritten
    // from the store.
    site.reset();
    std::filesystem::remove(Path("html/xs_zj.html"));
    const CliResult stored = Run({"--store", Path("library.db"), "chapter", "T", chapter});
    EXPECT_EQ(stored.exitCode, 0) << stored.err;
    EXPECT_EQ(Shown(), page);
    // Without --store the command is what it always was: it needs the site.
    EXPECT_EQ(Run({"chapter", "T", chapter}).exitCode, 2);
    EXPECT_EQ(Run({"store", "stats"}).exitCode, 2);
    // store wipe exits 2 even with a store given.
    EXPECT_EQ(Run({"--store", Path("library.db"), "store", "wipe"}).exitCode, 2);
}

// toc with --store keeps the contents; with the site gone it writes the
// page from them (exit 0, the failure named on standard error), and
// --offline never asks the site.
TEST_F(StoreCliTest, TocWritesTheKeptContentsWhenTheSiteFails) {
    const std::string book = Url("/book/1001/index.html");
    const std::string other = Url("/book/1002/index.html");
    const std::string store = Path("library.db");
    const CliResult fetched = Run({"toc", "B", book});
    ASSERT_EQ(fetched.exitCode, 0) << fetched.err;
    // With a store, toc prints the same as without one and says nothing on standard error.
    const CliResult kept = Run({"--store", store, "toc", "B", book});
    ASSERT_EQ(kept.exitCode, 0) << kept.err;
    EXPECT_EQ(kept.out, fetched.out);
    EXPECT_EQ(kept.err, "");

    site.reset();
    // Removed so that its presence afterwards shows it was rewritten from the kept contents.
    std::filesystem::remove(Path("html/zebko.html"));
    const CliResult down = Run({"--store", store, "toc", "B", book});
    EXPECT_EQ(down.exitCode, 0) << down.err;
    EXPECT_EQ(down.out, fetched.out);
    // Exactly one line: the fetch failure for the book's address, and no other complaint.
    EXPECT_EQ(Lines(down.err), 1) << down.err;
    EXPECT_NE(down.err.find(book + ": connection refused"), std::string::npos) << down.err;
    EXPECT_TRUE(std::filesystem::exists(Path("html/zebko.html")));
    // Offline: the same without asking, so without a word on standard error.
    const CliResult offline = Run({"--store", store, "toc", "B", book, "--offline"});
    EXPECT_EQ(offline.exitCode, 0) << offline.err;
    EXPECT_EQ(offline.out, fetched.out);
    EXPECT_EQ(offline.err, "");

    // What the store does not keep, and --offline without a store.
    const struct {
        std::vector<std::string> args;
        const char* says;
    } failures[] = {
        {{"--store", store, "toc", "B", other}, "connection refused"},
        {{"--store", store, "toc", "B", other, "--offline"}, "keeps no contents"},
        {{"toc", "B", book, "--offline"}, "--offline needs --store"},
    };
    for (const auto& c : failures) {
        const CliResult r = Run(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

TEST_F(StoreCliTest, AStandInPageIsShownButNotStored) {
    // The text sits between the chapter start and end markers so CutChapterText finds it as the
    // chapter body.
    const std::string body =
        std::string(kChapterStartMarker) + Utf8ToGbk("章节内容正在手打中") + std::string(kChapterEndMarker);
    novel::test::LoopbackServer server(novel::test::LoopbackServer::Reply(novel::test::Response(body)));
    const CliResult r = Run({"--store", Path("library.db"), "chapter", "T", server.Url("/b/1.html")});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The page is written and the command succeeds, but the run notes that the chapter was not
    // stored.
    EXPECT_NE(r.err.find("not stored"), std::string::npos) << r.err;
    // The shown page is built from the same cut text, so the page matches what a plain read would
    // show.
    EXPECT_EQ(Shown(), BuildChapterPage("T", CutChapterText(body)));
    // The store stayed empty: zero chapters.
    EXPECT_NE(Run({"--store", Path("library.db"), "store", "stats"}).out.find("chapters\t0\n"),
              std::string::npos);
}

// A store it cannot use is named once, left alone, and the chapter is read.
TEST_F(StoreCliTest, AStoreThatCannotBeUsedIsToldOnceAndReadingGoesOn) {
    const std::string chapter = Url("/book/1001/100003.html");
    ASSERT_EQ(Run({"chapter", "T", chapter}).exitCode, 0);
    const std::string page = Shown();

    // 4096 bytes of 0x01 followed by text, which SQLite cannot open as a database.
    WriteFile(Path("corrupt.db"), std::string(4096, '\x01') + "no store");
    {
        // A real SQLite file whose user_version is above what the store accepts, so the store
        // reports it as a newer version.
        sqlite3* db = nullptr;
        sqlite3_open(Path("newer.db").c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE t(x); PRAGMA user_version = 99", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // The stats run creates a store file, and chmod then makes it read-only.
    ASSERT_EQ(Run({"--store", Path("readonly.db"), "store", "stats"}).exitCode, 0);
    ::chmod(Path("readonly.db").c_str(), 0444);

    const struct {
        const char* file;
        const char* says;
    } cases[] = {{"corrupt.db", "damaged"}, {"newer.db", "newer version"}, {"readonly.db", "read-only"}};
    // For each file the chapter is still written, exactly one line names the problem, and the
    // file's bytes are unchanged. No -wal file, SQLite's write-ahead log beside the database, is
    // created.
    for (const auto& c : cases) {
        const std::string before = ReadFile(Path(c.file));
        std::filesystem::remove(Path("html/xs_zj.html"));
        const CliResult r = Run({"--store", Path(c.file), "chapter", "T", chapter});
        EXPECT_EQ(r.exitCode, 0) << c.file << ": " << r.err;
        EXPECT_EQ(Shown(), page) << c.file;
        EXPECT_EQ(Lines(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("reading goes on without storing"), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(Path(c.file)), before) << c.file;
        EXPECT_FALSE(std::filesystem::exists(Path(c.file) + "-wal")) << c.file;
        // store stats on the same file exits 2 with the same reason.
        const CliResult stats = Run({"--store", Path(c.file), "store", "stats"});
        EXPECT_EQ(stats.exitCode, 2) << c.file;
        EXPECT_NE(stats.err.find(c.says), std::string::npos) << stats.err;
    }
}

// Killed at random moments while it stores a book: what was stored stays,
// whole, the file stays sound, and the next run finishes the book.
TEST(StoreKillTest, KillNineNeverLosesOrTearsAStoredChapter) {
    // Enough that many kills land while chapters are still being stored.
    constexpr int kChapters = 6000;
    // A 6000-chapter book keeps the download running long enough for kills to land while chapters
    // are being written.
    demo::DemoSiteOptions options;
    options.size.bigBookChapters = kChapters;
    const demo::DemoServer site(options, "WaveBoat");
    ASSERT_TRUE(site.Ok());
    const novel::test::TestFolder made("novel-store-kill");
    ASSERT_TRUE(made.Made());
    const std::string dir = made.path;
    const std::string file = dir + "/library.db";
    const std::string book = site.BaseAddress() + "/book/1001/index.html";
    // The same command every time, so each run continues the same book in the same store.
    const std::vector<std::string> download = {"--folder", dir,  "--store", file,
                                               "download", book, "--gap",   "0"};
    // Asks the demo site directly for the chapter page and cuts its text, giving what a complete
    // store should hold for that address.
    const auto expectedText = [&](const std::string& address) {
        return CutChapterText(
            site.Site().Respond(address.substr(site.BaseAddress().size()), site.BaseAddress()).body);
    };

    // Seeded from random_device, so each run kills at different moments.
    std::mt19937 random(std::random_device{}());
    std::map<Text, Text> seen;  // every chapter found stored so far
    const auto started = std::chrono::steady_clock::now();
    int kills = 0;
    // Stops after 25 kills or 40 seconds; iterations that skip with continue still count toward
    // the 25.
    for (; kills < 25 && std::chrono::steady_clock::now() - started < std::chrono::seconds(40); ++kills) {
        CliRunner runner(dir);
        const pid_t pid = runner.Start(download);
        ASSERT_GT(pid, 0);
        // The kill comes between 30 and 600 ms after the start.
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution(30, 600)(random)));
        ::kill(pid, SIGKILL);
        // Waits for the killed process before the store file is opened.
        CliRunner::Wait(pid);

        StoreOpenResult opened = ChapterStore::Open(file);
        // A kill before the file exists leaves nothing to check; any other failure to open is a
        // test failure.
        if (!opened.store && !std::filesystem::exists(file)) continue;  // killed before it made the file
        ASSERT_TRUE(opened.store) << opened.status.message;
        EXPECT_EQ(opened.store->IntegrityCheck(), "ok") << "after kill " << kills;
        // Every chapter found in an earlier round must still be stored with the same text, so no
        // kill undoes stored work.
        for (const auto& [address, text] : seen) {
            const auto stored = opened.store->Chapter(address);
            ASSERT_TRUE(stored) << address << " lost after kill " << kills;
            EXPECT_EQ(stored->text, text) << address;
        }
        const ChapterRows contents = opened.store->Contents(book);
        // Chapters found for the first time must match the site's full text and the contents
        // title, so none is stored half written.
        for (std::size_t row = 1; row <= contents.Rows(); ++row)
            if (auto stored = opened.store->Chapter(contents.Row(row).address);
                stored && !seen.count(stored->address)) {
                EXPECT_EQ(stored->text, expectedText(stored->address)) << stored->address << " torn";
                EXPECT_EQ(stored->title, contents.Row(row).title);
                seen.emplace(stored->address, stored->text);
            }
        // Once all 6000 are stored, further kills would interrupt nothing.
        if (seen.size() == static_cast<std::size_t>(kChapters)) break;  // nothing left to interrupt
    }
    // Fewer than five kills would test too little.
    EXPECT_GE(kills, 5);

    // An uninterrupted run must finish the book with no failed chapters.
    const CliResult last = CliRunner(dir).Run(download);
    ASSERT_EQ(last.exitCode, 0) << last.err;
    EXPECT_NE(last.err.find(" 0 failed"), std::string::npos) << last.err;
    StoreOpenResult opened = ChapterStore::Open(file);
    ASSERT_TRUE(opened.store);
    EXPECT_EQ(opened.store->IntegrityCheck(), "ok");
    // Every chapter of the book stored, each once (the count of rows is
    // the count of distinct addresses in the contents), with its own text.
    const ChapterRows contents = opened.store->Contents(book);
    ASSERT_EQ(contents.Rows(), static_cast<std::size_t>(kChapters));
    // The store's chapter count equals the contents rows, so no chapter was stored twice.
    EXPECT_EQ(opened.store->Stats().chapters, kChapters);
    for (std::size_t row = 1; row <= contents.Rows(); ++row) {
        const auto stored = opened.store->Chapter(contents.Row(row).address);
        ASSERT_TRUE(stored) << contents.Row(row).address << " missing";
        // Chapters seen during the kills keep the text they had then.
        if (const auto it = seen.find(stored->address); it != seen.end()) EXPECT_EQ(stored->text, it->second);
    }
    // The last run fetched only what the killed runs had not stored.
    std::size_t fetched = 0, before = 0;
    // If "\nstored " is missing, rfind gives npos and npos + 1 wraps to 0, which the next
    // assertion catches.
    const auto at = last.err.rfind("\nstored ") + 1;
    ASSERT_NE(at, 0u) << last.err;
    ASSERT_EQ(
        std::sscanf(last.err.c_str() + at, "stored %zu chapters, %zu were stored before", &fetched, &before),
        2);
    // Fetched plus already stored must cover the whole book, and every chapter seen during the
    // kills was stored before this run.
    EXPECT_EQ(fetched + before, static_cast<std::size_t>(kChapters));
    EXPECT_GE(before, seen.size());
    // Printed so a run shows how many kills landed and how much was stored by then.
    std::cout << kills << " kills, " << seen.size() << " chapters stored before the last run\n";
}

}  // namespace
}  // namespace novel::cli::test
