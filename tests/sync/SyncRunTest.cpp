/*
 * Runs whole syncs between two simulated machines through a WebDAV server the test starts. Each
 * Machine has its own temporary folder holding the bookshelf file and settings, a chapter store
 * for reading places, and a ledger file named after the store; RunSync takes a client, those
 * places and a time the test picks, so the order of these times decides which edit wins. A hook
 * called before each document write lets a test race another machine against a pending write or
 * stop the server mid-sync. Tests check both the machines' local files afterwards and the server's
 * request log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "../support/DavServers.h"
#include "../support/LoopbackServer.h"
#include "SyncAccount.h"
#include "library/Bookshelf.h"
#include "runtime/core/Settings.h"
#include "sync/SyncLedger.h"
#include "sync/SyncRun.h"

namespace novel {
namespace {

using test::AccountAt;

// One machine: its program folder (bookshelf file, settings.ini) and store.
struct Machine {
    // The folder member is built before this body runs; places keeps a raw pointer to the store,
    // so the store must outlive every sync. If Open fails the store stays null, which SetUp
    // asserts against.
    Machine() {
        StoreOpenResult opened = ChapterStore::Open(folder.File("library.db"));
        store = std::move(opened.store);
        places = {folder.path, store.get(), LedgerFileFor(folder.File("library.db"))};
    }
    void Add(const std::string& address) {
        // Only the address varies between added rows, so Shelf compares machines by address alone.
        AppendBookRecord(JoinPath(folder.path, kBookshelfFileName),
                         NovelRow{"name", address, "latest", "author", "1", "2026", "on"});
    }
    void Remove(const std::string& address) {
        EditBookshelf(JoinPath(folder.path, kBookshelfFileName), [&](const NovelRow& row) {
            return row.address == address ? RecordEdit::Drop : RecordEdit::Keep;
        });
    }
    // A missing or unreadable bookshelf counts as an empty shelf through value_or.
    std::set<std::string> Shelf() const {
        std::set<std::string> books;
        for (const NovelRow& row :
             ReadBookshelf(JoinPath(folder.path, kBookshelfFileName)).value_or(NovelRows{}))
            books.insert(row.address);
        return books;
    }
    void Read(const std::string& book, const std::string& chapter, double fraction) {
        // Saves the place with 0 as its third field; a failed save ends the calling test.
        ASSERT_TRUE(store->SavePosition(book, {chapter, fraction, 0}).Ok());
    }
    // An empty string stands for a book with no saved place.
    std::string ChapterIn(const std::string& book) {
        const auto position = store->Position(book);
        return position ? position->chapter : std::string();
    }
    // The caller picks now; tests pass rising values so later syncs carry later times.
    SyncReport Sync(const DavClient& client, SyncTime now, const SyncHooks& hooks = {}) {
        return RunSync(client, places, now, hooks);
    }

    // Declared first, so it is destroyed last, after the store whose database file lies in it.
    test::TestFolder folder{"novel-sync"};
    std::unique_ptr<ChapterStore> store;
    SyncPlaces places;
};

// One server whose user and password match AccountAt's defaults, and one client shared by both
// machines; server is declared before client because the client is built from its address.
class SyncRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Started()) << server.problem;
        ASSERT_TRUE(a.store && b.store);
    }
    test::ApacheDav server{"reader", "secret-pass"};
    DavClient client{AccountAt(server.Address())};
    Machine a, b;
};

TEST_F(SyncRunTest, ShelvesAndPlacesMeetThroughTheServer) {
    a.Add("http://site/a");
    b.Add("http://site/b");
    a.Read("http://site/a", "http://site/a/3.html", 0.25);
    ASSERT_TRUE(WriteSetting(a.folder.path, "theme", "night"));
    ASSERT_TRUE(WriteSetting(b.folder.path, "font", "serif"));
    // B joins later with a theme of its own: the folder's is kept.
    ASSERT_TRUE(WriteSetting(b.folder.path, "theme", "classic"));
    // A syncs first, so the server gets A's book, place and settings before B sends anything; A's
    // third sync at 3000 is what brings B's book and font back to A.
    const SyncReport first = a.Sync(client, 1000);
    ASSERT_TRUE(first.inStep) << first.problem;
    EXPECT_TRUE(first.warnings.empty());  // Apache honours If-Match
    const SyncReport second = b.Sync(client, 2000);
    ASSERT_TRUE(second.inStep) << second.problem;
    // B takes exactly one place, A's place in site/a at fraction 0.25.
    ASSERT_EQ(second.placesTaken.size(), 1u);
    EXPECT_EQ(second.placesTaken[0].fraction, 0.25);
    ASSERT_TRUE(a.Sync(client, 3000).inStep);

    const std::set<std::string> both{"http://site/a", "http://site/b"};
    EXPECT_EQ(a.Shelf(), both);
    EXPECT_EQ(b.Shelf(), both);
    EXPECT_EQ(b.ChapterIn("http://site/a"), "http://site/a/3.html");
    for (const Machine* machine : {&a, &b}) {
        const auto settings = ReadSettingValues(machine->folder.path);
        // Both machines end with A's night theme, although B had set its own.
        EXPECT_EQ(settings.at("theme"), "night");
        EXPECT_EQ(settings.at("font"), "serif");
    }

    // A removal on B reaches A; a later place on B wins over A's older one.
    b.Remove("http://site/a");
    b.Read("http://site/b", "http://site/b/9.html", 0.5);
    // B sends its removal and new place at 4000, and A takes them at 5000.
    ASSERT_TRUE(b.Sync(client, 4000).inStep);
    ASSERT_TRUE(a.Sync(client, 5000).inStep);
    EXPECT_EQ(a.Shelf(), std::set<std::string>{"http://site/b"});
    EXPECT_EQ(a.ChapterIn("http://site/b"), "http://site/b/9.html");
}

TEST_F(SyncRunTest, OfflineEditsOfOneBookFollowTheLaterTime) {
    a.Add("http://site/x");
    ASSERT_TRUE(a.Sync(client, 1000).inStep);
    ASSERT_TRUE(b.Sync(client, 1100).inStep);
    // Both read the same book while the server is away: A first, B later.
    const DavClient away(AccountAt("http://127.0.0.1:" + std::to_string(test::FreeLoopbackPort())));
    a.Read("http://site/x", "http://site/x/5.html", 0.1);
    EXPECT_FALSE(a.Sync(away, 2000).inStep);
    b.Read("http://site/x", "http://site/x/2.html", 0.9);
    EXPECT_FALSE(b.Sync(away, 3000).inStep);
    // A comes back first, yet B's later place wins everywhere.
    ASSERT_TRUE(a.Sync(client, 4000).inStep);
    ASSERT_TRUE(b.Sync(client, 5000).inStep);
    // A reaches the server first at 4000, yet B's place, read later, is expected on both machines
    // once A syncs again at 6000.
    ASSERT_TRUE(a.Sync(client, 6000).inStep);
    EXPECT_EQ(a.ChapterIn("http://site/x"), "http://site/x/2.html");
    EXPECT_EQ(b.ChapterIn("http://site/x"), "http://site/x/2.html");
}

TEST_F(SyncRunTest, AWriteRaceKeepsBothEdits) {
    ASSERT_TRUE(a.Sync(client, 1000).inStep);
    ASSERT_TRUE(b.Sync(client, 1100).inStep);
    a.Add("http://site/from-a");
    b.Add("http://site/from-b");
    // B writes the shelf while A holds its own write of it.
    bool raced = false;
    // On A's first shelf write, B runs a whole sync that replaces the server's shelf under A's
    // pending write; raced keeps that nested sync to one run. A's sync must still end in step with
    // B's book kept.
    const SyncReport report = a.Sync(client, 2000, {.beforeWrite = [&](std::string_view name) {
                                         if (raced || name != kShelfDocumentName) return;
                                         raced = true;
                                         ASSERT_TRUE(b.Sync(client, 2001).inStep);
                                     }});
    ASSERT_TRUE(report.inStep) << report.problem;
    EXPECT_TRUE(raced);
    // B needs this sync to receive A's book.
    ASSERT_TRUE(b.Sync(client, 3000).inStep);
    const std::set<std::string> both{"http://site/from-a", "http://site/from-b"};
    EXPECT_EQ(a.Shelf(), both);
    EXPECT_EQ(b.Shelf(), both);
}

TEST_F(SyncRunTest, NothingToSendCostsOneListing) {
    a.Add("http://site/a");
    a.Read("http://site/a", "http://site/a/1.html", 0.5);
    ASSERT_TRUE(a.Sync(client, 1000).inStep);
    // Apache answers a PUT without an ETag: the documents written are read
    // back once, as any document that changed.
    const SyncReport readBack = a.Sync(client, 1500);
    ASSERT_TRUE(readBack.inStep);
    EXPECT_TRUE(readBack.sent.empty());
    // Counts the server's logged requests so the quiet sync's share can be measured.
    const std::size_t before = server.Requests().size();
    const SyncReport quiet = a.Sync(client, 2000);
    ASSERT_TRUE(quiet.inStep) << quiet.problem;
    EXPECT_EQ(quiet.requests, 1u);
    const std::vector<std::string> served = server.Requests();
    ASSERT_EQ(served.size(), before + 1);
    // The one request is a listing of the folder answered with 207.
    EXPECT_TRUE(served.back().starts_with("PROPFIND /novel/ 207")) << served.back();
    EXPECT_TRUE(quiet.sent.empty() && quiet.received.empty());
}

TEST_F(SyncRunTest, FailuresLeaveThisMachineAsItWas) {
    a.Add("http://site/a");
    ASSERT_TRUE(a.Sync(client, 1000).inStep);
    b.Add("http://site/b");

    const SyncReport wrong = b.Sync(DavClient(AccountAt(server.Address(), "not-it")), 2000);
    EXPECT_FALSE(wrong.inStep);
    // The refusal reports the status, and the problem text must not contain the password.
    EXPECT_TRUE(wrong.problem.starts_with("401")) << wrong.problem;
    EXPECT_EQ(wrong.problem.find("not-it"), std::string::npos);

    // A damaged shelf on the server is refused; B's shelf stays as it was.
    std::ofstream(server.ServedFile("/novel/shelf.json")) << "{\"format\":1,\"books\":[";
    const SyncReport damaged = b.Sync(client, 3000);
    EXPECT_FALSE(damaged.inStep);
    EXPECT_NE(damaged.problem.find("shelf.json"), std::string::npos) << damaged.problem;
    EXPECT_EQ(b.Shelf(), std::set<std::string>{"http://site/b"});

    // So is a document past its size.
    std::ofstream(server.ServedFile("/novel/shelf.json")) << "{\"format\":1,\"books\":{}}";
    std::ofstream(server.ServedFile("/novel/" + PositionDocumentName("http://site/b")))
        << "{\"format\":1,\"title\":\"" << std::string(300 << 10, 'x') << "\"}";
    const SyncReport huge = b.Sync(client, 3500);
    EXPECT_FALSE(huge.inStep);
    EXPECT_NE(huge.problem.find("larger than"), std::string::npos) << huge.problem;
    EXPECT_EQ(b.Shelf(), std::set<std::string>{"http://site/b"});
    // Refused before anything was written.
    std::ifstream served(server.ServedFile("/novel/shelf.json"));
    // The server's shelf is byte for byte what was written above, so the refusal came before any
    // write.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(served), {}), "{\"format\":1,\"books\":{}}");
    // And a place filed under another book's name.
    std::ofstream(server.ServedFile("/novel/" + PositionDocumentName("http://site/b")))
        << PositionJson({"http://site/other", "http://site/other/1.html", "", 0.5, 0, 9999});
    const SyncReport misfiled = b.Sync(client, 3600);
    EXPECT_FALSE(misfiled.inStep);
    EXPECT_NE(misfiled.problem.find("another book"), std::string::npos) << misfiled.problem;
    // Removed so the misfiled place does not stop the next case.
    std::filesystem::remove(server.ServedFile("/novel/" + PositionDocumentName("http://site/b")));

    // The server goes away in the middle of a sync: nothing changes here.
    std::ofstream(server.ServedFile("/novel/shelf.json")) << "{\"format\":1,\"books\":{}}";
    b.Read("http://site/b", "http://site/b/2.html", 0.3);
    // The hook stops the server before the first write; B's shelf and its new place at 0.3 must
    // both stay.
    const SyncReport cut = b.Sync(client, 4000, {.beforeWrite = [&](std::string_view) { server.Kill(); }});
    EXPECT_FALSE(cut.inStep);
    EXPECT_FALSE(cut.problem.empty());
    EXPECT_EQ(b.Shelf(), std::set<std::string>{"http://site/b"});
    EXPECT_EQ(b.ChapterIn("http://site/b"), "http://site/b/2.html");
}

// Unlike the Apache tests, which expect no warnings, this server is expected to draw exactly one
// warning that names If-Match.
TEST(SyncRcloneTest, AServerThatIgnoresIfMatchIsToldOnce) {
    test::RcloneDav server("reader", "secret-pass");
    ASSERT_TRUE(server.Started());
    const DavClient client(AccountAt(server.Address()));
    Machine a;
    a.Add("http://site/a");
    const SyncReport report = a.Sync(client, 1000);
    ASSERT_TRUE(report.inStep) << report.problem;
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_NE(report.warnings[0].find("If-Match"), std::string::npos);
    // Found when the folder was first synced, not asked again.
    EXPECT_EQ(a.Sync(client, 2000).requests, 1u);
}

}  // namespace
}  // namespace novel
