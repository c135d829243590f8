/*
 * Runs the CLI's find, chapter and import commands end to end against a loopback HTTP server that
 * serves two chapter pages. Every run shares the fixture's folder and its library.db store, so
 * chapters stored by one run are seen by the next within a test. The server counts requests for
 * chapter 1 and serves different text after the first one, so a test can tell a refetch from a
 * read of the store. Expected strings are built as GB18030 bytes with G so they compare equal to
 * what the CLI prints.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "CliRunner.h"
#include "runtime/core/Gbk.h"
#include "store/ChapterStore.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestFolder.h"

namespace novel::cli::test {
namespace {

Text G(std::string_view utf8) { return Utf8ToGb18030(utf8); }

// find and chapter --refetch against a site whose chapter 1 is written anew
// after its first fetch.
class FindCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(made_.Made());
        dir = made_.path;
    }
    CliResult Run(std::vector<std::string> args) const {
        // The global options go in front of the command words, so each call uses the same folder,
        // server and store.
        args.insert(args.begin(),
                    {"--folder", dir, "--site", server.Url("/"), "--store", dir + "/library.db"});
        return CliRunner(dir).Run(args);
    }
    static std::string Page(std::string_view paragraph) {
        std::string text;
        // Twenty indented copies of the paragraph, each followed by two breaks, sit inside the
        // content div; the page ends at an opening tag rather than a closing one.
        for (int n = 0; n < 20; ++n) text += "&nbsp;&nbsp;&nbsp;&nbsp;" + G(paragraph) + "<br /><br />";
        return "<div id=\"content\">" + text + "<center><div id=";
    }

    novel::test::TestFolder made_{"novel-find-cli"};
    std::string dir;
    // Read by the test body after runs, and bumped by the server callback.
    std::atomic<int> firstChapterFetches{0};
    // Declared last, so every member the callback reaches through this is already built when the
    // server starts.
    novel::test::LoopbackServer server{
        [this](novel::test::Connection& connection, const std::string& request) {
            const auto has = [&](const char* path) {
                return request.find(std::string("GET ") + path + " ") == 0;
            };
            if (has("/b/1.html"))
                connection.Send(novel::test::Response(Page(
                    firstChapterFetches++ == 0 ? "城门外站着一个穿蓝衣的人。" : "城门外空无一人，风很大。")));
            else if (has("/b/2.html"))
                connection.Send(novel::test::Response(Page("他说 \"NEAR(城门) OR *\" 就走了。")));
            else
                connection.Send(novel::test::Response("gone", "404 Not Found"));
        }};
};

TEST_F(FindCliTest, FindsStoredTextAndARefetchedChapterByItsNewText) {
    const std::string one = server.Url("/b/1.html"), two = server.Url("/b/2.html");
    ASSERT_EQ(Run({"chapter", G("第一章"), one, "--book", server.Url("/b/")}).exitCode, 0);
    ASSERT_EQ(Run({"chapter", G("第二章"), two, "--book", server.Url("/b/")}).exitCode, 0);

    const CliResult found = Run({"find", G("蓝衣")});
    ASSERT_EQ(found.exitCode, 0) << found.err;
    // One tab-separated line per hit: book address, chapter address, title, then the snippet with
    // the match wrapped in 【】.
    EXPECT_EQ(found.out, server.Url("/b/") + "\t" + one + "\t" + G("第一章") + "\t" +
                             G("城门外站着一个穿【蓝衣】的人。") + "\n");
    const CliResult both = Run({"find", G("城门")});
    EXPECT_EQ(std::count(both.out.begin(), both.out.end(), '\n'), 2) << both.out;
    // With a limit of one, the single line printed is not chapter two's.
    EXPECT_EQ(Run({"find", G("城门"), "--limit", "1"}).out.find(two), std::string::npos);
    // FTS syntax is plain text.
    const CliResult syntax = Run({"find", "\"NEAR(" + G("城门") + ") OR *"});
    EXPECT_EQ(syntax.exitCode, 0) << syntax.err;
    EXPECT_NE(syntax.out.find(two), std::string::npos);
    // Taken literally, OR is not an operator, so nothing matches and find exits 1.
    EXPECT_EQ(Run({"find", G("城门 OR 蓝衣")}).exitCode, 1);
    // A book address with no stored chapters gives no hits.
    EXPECT_EQ(Run({"find", G("蓝衣"), "--book", server.Url("/c/")}).exitCode, 1);

    const CliResult refetched = Run({"chapter", G("第一章"), one, "--refetch"});
    ASSERT_EQ(refetched.exitCode, 0) << refetched.err;
    // A count of 2 shows that --refetch made a new request.
    EXPECT_EQ(firstChapterFetches, 2);
    const CliResult gone = Run({"find", G("蓝衣")});
    // The old text is no longer found, so the refetch replaced the chapter's indexed text rather
    // than adding to it.
    EXPECT_EQ(gone.exitCode, 1) << gone.out;
    EXPECT_EQ(gone.out, "");
    EXPECT_NE(Run({"find", G("空无一人")}).out.find(one), std::string::npos);
    // Without --refetch the stored chapter is shown: no request.
    ASSERT_EQ(Run({"chapter", G("第一章"), one}).exitCode, 0);
    EXPECT_EQ(firstChapterFetches, 2);
}

TEST_F(FindCliTest, ChaptersStoredWithoutTheIndexAreIndexedBeforeTheSearch) {
    {
        // The store is opened directly and closed at the end of the block, so these 150 chapters
        // are stored before the CLI's find runs.
        StoreOpenResult opened = ChapterStore::Open(dir + "/library.db");
        ASSERT_TRUE(opened.store);
        for (int n = 0; n < 150; ++n)
            ASSERT_TRUE(opened.store
                            ->PutChapter({"http://s/b/" + std::to_string(n), "http://s/b/", G("章"),
                                          G("第" + std::to_string(n) + "号的文字"), 1})
                            .Ok());
    }
    const CliResult r = Run({"find", G("号的文字"), "--limit", "500"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 150);
    // Indexing progress goes to stderr, so stdout keeps only the hits.
    EXPECT_NE(r.err.find("indexing 150/150"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("http://s/b/\thttp://s/b/149\t" + G("章") + "\t" + G("第149【号的文字】") + "\n"),
              std::string::npos);
}

TEST_F(FindCliTest, ArgumentsThatMakeNoSenseAreRefused) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"find"}, {"find", "a", "b"}, {"find", "a", "--limit", "0"}, {"find", "a", "--count", "3"}})
        EXPECT_EQ(Run(args).exitCode, 2) << args.back();
    // Only --folder is given here, so the run does without Run's --site and --store.
    EXPECT_EQ(CliRunner(dir).Run({"--folder", dir, "find", "a"}).exitCode, 2);
}

// import: the book's chapters and its local address printed, the book on
// the shelf and in the store (found by find); a refused file exits 2 and
// changes nothing.
TEST_F(FindCliTest, ImportKeepsATxtBookAndRefusesWhatIsNoBook) {
    const std::string book = dir + "/book.txt";
    WriteFile(book, G("第一章 城门\n　　城门外有一棵老树。\n第二章 远行\n　　他走了。\n"));
    const CliResult imported = Run({"import", book, "--author", G("某人")});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    const auto lines = [](const std::string& out) { return std::count(out.begin(), out.end(), '\n'); };
    ASSERT_EQ(lines(imported.out), 3) << imported.out;
    // The address is the last line of output, found by searching back from just before the final
    // newline.
    const std::string address = imported.out.substr(imported.out.rfind('\n', imported.out.size() - 2) + 1);
    ASSERT_EQ(address.rfind("local:", 0), 0u) << imported.out;
    // Dropping the address's newline and adding "1" gives the first chapter's address, which opens
    // the output.
    EXPECT_EQ(imported.out.rfind(address.substr(0, address.size() - 1) + "1\t" + G("第一章 城门") + "\n", 0),
              0u)
        << imported.out;
    EXPECT_NE(ReadFile(dir + "/MyBook.xs").find(address.substr(0, address.size() - 1)), std::string::npos);
    const CliResult found = Run({"find", G("老树")});
    EXPECT_EQ(found.exitCode, 0) << found.err;
    EXPECT_NE(found.out.find(G("book") + "\t" + address.substr(0, address.size() - 1) + "1\t"),
              std::string::npos)
        << found.out;

    const std::string shelf = ReadFile(dir + "/MyBook.xs");
    // The explicit length of 8 keeps the embedded NUL bytes in the file.
    WriteFile(book, std::string("\x7F"
                                "ELF\0\0\0\0",
                                8));
    const CliResult refused = Run({"import", book});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("not a text file"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out, "");
    // The shelf file and the store's two chapters are unchanged after the refusal.
    EXPECT_EQ(ReadFile(dir + "/MyBook.xs"), shelf);
    EXPECT_EQ(ChapterStore::Open(dir + "/library.db").store->Stats().chapters, 2);
}

}  // namespace
}  // namespace novel::cli::test
