/*
 * Runs novel-cli's sync command for two separate program folders against a WebDAV server started
 * by the test support code. Machine ties one folder to its library.db and runs every command
 * against it. The first test checks that shelf entries and a saved reading position reach the
 * other folder, and that a removal does too. The second test checks that failed syncs exit with 2
 * and state a reason without echoing the password.
 */
#include <gtest/gtest.h>

#include "CliRunner.h"
#include "store/ChapterStore.h"
#include "tests/support/DavServers.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestFolder.h"

namespace novel::cli::test {
namespace {

using novel::test::ApacheDav;
using novel::test::TestFolder;

// One machine: a program folder with its store, synced through novel-cli.
struct Machine {
    // Each command gets --folder and --store prepended, so it works on this Machine's own
    // library.db. The password reaches the program only through the NOVEL_SYNC_PASSWORD
    // environment variable, never as an argument.
    CliResult Run(std::vector<std::string> args, const std::string& password = "secret-pass") const {
        args.insert(args.begin(), {"--folder", folder.path, "--store", folder.File("library.db")});
        return CliRunner(folder.path, {"NOVEL_SYNC_PASSWORD=" + password}).Run(args);
    }
    CliResult Sync(const std::string& server, const std::string& password = "secret-pass") const {
        return Run({"sync", "--url", server, "--user", "reader", "--remote-folder", "novel"}, password);
    }
    // Adds a shelf entry whose fields are all fixed except the address, so tests can tell entries
    // apart by address alone.
    void AddBook(const std::string& address) const {
        ASSERT_EQ(Run({"shelf", "add", "name", address, "latest", "author", "1", "2026", "on"}).exitCode, 0);
    }

    // Each Machine owns one TestFolder; a and b are two separate Machines.
    TestFolder folder{"novel-cli-sync"};
};

TEST(SyncCli, TwoMachinesKeepShelfAndPlacesInStep) {
    ApacheDav server("reader", "secret-pass");
    ASSERT_TRUE(server.Started()) << server.problem;
    const Machine a, b;
    a.AddBook("http://site/a");
    b.AddBook("http://site/b");
    {
        // The position is written straight through ChapterStore, inside a block so the store goes
        // away before the command-line program opens the same file. The fraction 0.42 is checked
        // on B later.
        auto store = ChapterStore::Open(a.folder.File("library.db")).store;
        ASSERT_TRUE(store && store->SavePosition("http://site/a", {"http://site/a/7.html", 0.42, 10}).Ok());
    }
    // The order matters. A sends first, then B receives A's book and sends its own.
    const CliResult first = a.Sync(server.Address());
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.out.find("sent\tshelf.json"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("in step"), std::string::npos);
    const CliResult second = b.Sync(server.Address());
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.out.find("received\tadded to the shelf: http://site/a"), std::string::npos)
        << second.out;
    ASSERT_EQ(a.Sync(server.Address()).exitCode, 0);

    for (const Machine* machine : {&a, &b}) {
        const std::string shelf = machine->Run({"shelf", "list"}).out;
        EXPECT_NE(shelf.find("http://site/a"), std::string::npos) << shelf;
        EXPECT_NE(shelf.find("http://site/b"), std::string::npos) << shelf;
    }
    // B never saved a position itself, so a place found here came from A through the server.
    auto store = ChapterStore::Open(b.folder.File("library.db")).store;
    ASSERT_TRUE(store);
    const auto place = store->Position("http://site/a");
    ASSERT_TRUE(place);
    EXPECT_EQ(place->chapter, "http://site/a/7.html");
    EXPECT_DOUBLE_EQ(place->fraction, 0.42);

    // A removal on B reaches A.
    ASSERT_EQ(b.Run({"shelf", "remove", "http://site/a"}).exitCode, 0);
    // B must send the removal before A syncs, or A would have nothing to receive.
    ASSERT_EQ(b.Sync(server.Address()).exitCode, 0);
    ASSERT_EQ(a.Sync(server.Address()).exitCode, 0);
    EXPECT_EQ(a.Run({"shelf", "list"}).out.find("http://site/a"), std::string::npos);
}

TEST(SyncCli, CouldNotSyncExitsTwoWithTheReason) {
    ApacheDav server("reader", "secret-pass");
    ASSERT_TRUE(server.Started()) << server.problem;
    const Machine a;
    a.AddBook("http://site/a");
    // With the wrong password, the error must carry the HTTP status 401. The password itself must
    // appear in neither output stream.
    const CliResult wrong = a.Sync(server.Address(), "not-the-password");
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.err.find("401"), std::string::npos) << wrong.err;
    EXPECT_EQ(wrong.err.find("not-the-password"), std::string::npos);
    EXPECT_EQ(wrong.out.find("not-the-password"), std::string::npos);

    // The URL uses a port from FreeLoopbackPort with no server started on it, so the reason
    // expected is a refused connection.
    const CliResult down = a.Sync("http://127.0.0.1:" + std::to_string(novel::test::FreeLoopbackPort()));
    EXPECT_EQ(down.exitCode, 2);
    EXPECT_NE(down.err.find("connection refused"), std::string::npos) << down.err;

    const CliResult plain = a.Sync("http://dav.example.com");
    EXPECT_EQ(plain.exitCode, 2);
    EXPECT_NE(plain.err.find("https://"), std::string::npos) << plain.err;
}

}  // namespace
}  // namespace novel::cli::test
