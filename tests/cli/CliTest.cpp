/*
 * Runs the command-line program as a child process and checks its exit status, standard output and
 * standard error across argument errors, the encode and extract tools, raw fetches, network
 * failures, the notice document, the demo-site command, the reading commands, output encodings and
 * the shelf. CliTest gives each test a fresh folder. CliWithServerTest adds an in-process demo
 * server whose pages the tests also read directly to build expected output, and CliReadingTest
 * adds helpers that run against that server and split tab-separated output. LoopbackServer
 * instances give fixed or misbehaving answers for the failure cases.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "CliRunner.h"
#include "convert/ScriptConverter.h"
#include "demo/DemoPages.h"
#include "demo/DemoServer.h"
#include "library/RemoteNotice.h"
#include "net/RegexExtract.h"
#include "reader/SitePatterns.h"
#include "runtime/core/BuildInfo.h"
#include "runtime/core/Gbk.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/NearMissPage.h"
#include "tests/support/TestFolder.h"

namespace novel::cli::test {
namespace {

using novel::test::NearMissListPage;

// Turns UTF-8 literals into GBK bytes, the encoding the program's text uses for these sites when
// no locale says otherwise.
Text G(std::string_view utf8) { return Utf8ToGbk(utf8); }

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(made_.Made());
        dir = made_.path;
    }

    CliResult Run(const std::vector<std::string>& args, std::string_view input = {}) const {
        // Each call builds a new runner on the test folder, so the in, out and err files are
        // overwritten by every run.
        return CliRunner(dir).Run(args, input);
    }
    std::string Path(const char* name) const { return dir + "/" + name; }

    novel::test::TestFolder made_{"novel-cli-test"};
    std::string dir;
};

TEST_F(CliTest, BadArgumentsGiveUsageAndExitTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"fetch"},
        {"fetch", "http://127.0.0.1:1/", "--bogus"},
        {"fetch", "http://127.0.0.1:1/", "--method"},
        {"extract"},
        {"extract", "(a)", "file1", "file2"},
        {"encode", "a", "b"},
        {"notice", "--url", "http://127.0.0.1:1/1_2.txt", "--file", "f"},
        {"notice", "extra"},
        {"demo-site", "--port", "abc"},
        {"demo-site", "--port", "70000"},
        {"--site"},
        {"--notice-server", "nohost", "notice"},
    };
    // The joined arguments name the failing case in messages.
    for (const auto& args : cases) {
        const CliResult r = Run(args);
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_EQ(r.exitCode, 2) << joined;
        EXPECT_TRUE(r.out.empty()) << joined;
        EXPECT_FALSE(r.err.empty()) << joined;
    }
    const CliResult help = Run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Usage text goes to standard output and must start at offset 0.
    EXPECT_EQ(help.out.rfind("Usage: novel-cli", 0), 0u);
}

// Like --help, before any other argument is looked at.
TEST_F(CliTest, VersionNamesTheProgramAndItsVersion) {
    // --version is honoured even with an unknown command after it.
    const CliResult version = Run({"--version", "frobnicate"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("novel-cli ") + kProjectVersion + "\n");
    EXPECT_TRUE(version.err.empty());
}

TEST_F(CliTest, EncodePercentEncodesTheArgumentsBytes) {
    // Letters and digits pass through. Every other byte, including - _ . ~ and each GBK byte,
    // becomes % and two uppercase hex digits; a space becomes %20. An empty argument prints only
    // the newline.
    const std::pair<std::string, std::string> cases[] = {
        {"a b", "a%20b\n"},
        {G("小说"), "%D0%A1%CB%B5\n"},
        {"A-z_9.~", "A%2Dz%5F9%2E%7E\n"},
        {"", "\n"},
    };
    for (const auto& [text, encoded] : cases) {
        const CliResult r = Run({"encode", text});
        EXPECT_EQ(r.exitCode, 0) << text;
        EXPECT_EQ(r.out, encoded) << text;
    }
}

TEST_F(CliTest, ExtractWritesOneEscapedLinePerMatch) {
    struct Case {
        std::string pattern, input, out;
        int exitCode;
    };
    // In the first case the first match gives cells a\b and x TAB y, written as a\\b and x\ty. The
    // second match gives c LF d and a lone CR, written as c\nd and \r.
    const Case cases[] = {
        // Backslash, TAB, LF and CR inside cells are escaped; TAB separates cells.
        {"<([^>]*)>([^;]*);", "<a\\b>x\ty;<c\nd>\r;", "a\\\\b\tx\\ty\nc\\nd\t\\r\n", 0},
        // Escaping is byte-wise: the trail byte 5C of GBK 乗 is escaped too.
        {"<(.*?)>", "<\x81\x5C>", "\x81\\\\\n", 0},
        // A group that takes no part gives an empty cell.
        {"<(x)?(.*?)>", "<y><xz>", "\ty\nx\tz\n", 0},
        {"<(.*?)>", "no tags", "", 1},
        {"<>", "<>", "", 1},  // no group
        {"(", "x", "", 2},    // does not compile
    };
    // Standard input carries the text, since no file argument is given.
    for (const auto& c : cases) {
        const CliResult r = Run({"extract", c.pattern}, c.input);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.pattern;
        EXPECT_EQ(r.out, c.out) << c.pattern;
    }
}

TEST_F(CliTest, ExtractReadsAFileAndReportsTheEnginesLimit) {
    WriteFile(Path("page.html"),
              G("<li><a href=\"1.html\">第一章</a></li>\r\n<li><a href=\"2.html\">第二章</a></li>"));
    // The contents-item pattern gives two cells per item, address and title. The CRLF between the
    // items does not reach the output.
    const CliResult r = Run({"extract", std::string(kContentsItemPattern), Path("page.html")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "1.html\t" + G("第一章") + "\n2.html\t" + G("第二章") + "\n");

    // An unreadable input file ends with status 2, like a usage error.
    EXPECT_EQ(Run({"extract", "(a)", Path("missing")}).exitCode, 2);

    // The rows found before the limit are still written.
    const CliResult limited = Run({"extract", "(x\\d)|(a+)+b"}, "x1 " + std::string(40, 'a') + "c");
    EXPECT_EQ(limited.exitCode, 3);
    EXPECT_EQ(limited.out, "x1\t\n");
    EXPECT_NE(limited.err.find("limit"), std::string::npos);

    // Rows that fail at their last cell keep the engine under its match limit
    // at every start position; the extraction's time budget ends the run.
    WriteFile(Path("near-miss.html"), NearMissListPage(2, 2u << 20));
    // Status 3 as with the match limit, but the message names the time limit, and the two rows
    // found before it are kept.
    const CliResult budget = Run({"extract", std::string(kCategoryRowPattern), Path("near-miss.html")});
    EXPECT_EQ(budget.exitCode, 3);
    EXPECT_EQ(budget.out, "n1\tu\tz\tau\t5\t6\t7\nn2\tu\tz\tau\t5\t6\t7\n");
    EXPECT_NE(budget.err.find("time limit"), std::string::npos);
}

class CliWithServerTest : public CliTest {
protected:
    demo::DemoServer server;
    std::string Url(std::string_view path) const { return server.BaseAddress() + std::string(path); }
    // Computes the demo site's answer in-process, giving the exact bytes a fetch of that path
    // should print.
    Text Page(std::string_view path) const { return server.Site().Respond(path, server.BaseAddress()).body; }
};

TEST_F(CliWithServerTest, FetchWritesTheBodyBytesAndTheHeaderBlocks) {
    ASSERT_TRUE(server.Ok());
    const std::string url = Url("/book/sort1/0/1.htm");
    const CliResult r = Run({"fetch", url, "--header", "X-Demo: 1", "--sent-headers", Path("sent"),
                             "--response-headers", Path("received")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, Page("/book/sort1/0/1.htm"));
    const std::string sent = ReadFile(Path("sent"));
    // The caller's header leads the sent block. The program also adds a Referer equal to the
    // address itself and an Accept-Language line.
    EXPECT_EQ(sent.rfind("X-Demo: 1\r\n", 0), 0u) << sent;
    EXPECT_NE(sent.find("\r\nReferer: " + url + "\r\n"), std::string::npos) << sent;
    EXPECT_NE(sent.find("\r\nAccept-Language: zh-cn\r\n"), std::string::npos) << sent;
    EXPECT_EQ(ReadFile(Path("received")).rfind("HTTP/1.1 200", 0), 0u);

    // Through a proxy: the demo server answers whole addresses too, so a host
    // that does not exist proves the request went through it.
    const CliResult proxied = Run({"fetch", "http://no-such-host.invalid/book/sort1/0/1.htm", "--proxy",
                                   "127.0.0.1:" + std::to_string(server.Port())});
    EXPECT_EQ(proxied.exitCode, 0) << proxied.err;
    EXPECT_EQ(proxied.out, r.out);

    // A path alone is fetched from the configured site.
    const CliResult relative = Run({"--site", server.BaseAddress(), "fetch", "/book/sort1/0/1.htm"});
    EXPECT_EQ(relative.exitCode, 0);
    EXPECT_EQ(relative.out, r.out);
}

TEST_F(CliWithServerTest, FetchTellsAnAnswerFromNoAnswer) {
    ASSERT_TRUE(server.Ok());
    // A 404 is an answer: its page is the body.
    const CliResult missing = Run({"fetch", Url("/no/such/page")});
    EXPECT_EQ(missing.exitCode, 0);
    EXPECT_EQ(missing.out, demo::NotFoundPage());

    // An answer with an empty body is still an answer.
    const CliResult post = Run({"fetch", Url("/1_2.txt"), "--method", "post", "--body", "a=1", "--header",
                                "referer: mine", "--sent-headers", Path("sent")});
    EXPECT_EQ(post.exitCode, 0) << post.err;
    const std::string sent = ReadFile(Path("sent"));
    EXPECT_NE(sent.find("Content-Length: 3\r\n"), std::string::npos) << sent;
    // The caller's lower-case referer replaces the program's own line. A search for "Referer: "
    // with its capital R therefore finds nothing.
    EXPECT_EQ(sent.find("Referer: "), std::string::npos)
        << "the caller's referer line stands alone: " << sent;
}

TEST_F(CliTest, CommandsThatCouldNotDoTheirWorkSayWhyAndExitTwo) {
    using novel::test::LoopbackServer;
    using novel::test::Response;
    LoopbackServer missing(LoopbackServer::Reply(Response("no such page", "404 Not Found")));
    LoopbackServer busy(LoopbackServer::Reply(Response("busy", "503 Service Unavailable")));
    // Redirects to /again on the same server every time, so following it never ends.
    LoopbackServer loop(LoopbackServer::Reply(Response("again", "302 Found", "Location: /again\r\n")));
    LoopbackServer wideHead(
        LoopbackServer::Reply(Response("x", "200 OK", novel::test::FillerHeaders(1 << 20))));
    // Keeps sending 64 KiB chunks of body without end.
    LoopbackServer endless(novel::test::Endless("HTTP/1.1 200 OK\r\n\r\n", std::string(64 * 1024, 'x'), ""));
    LoopbackServer drip([](novel::test::Connection& connection, const std::string&) {
        // Announces 20 bytes, then sends one every 600 ms, about 12 seconds in all, against a
        // 1-second deadline. The loop stops early once Send fails after the client has gone.
        connection.Send("HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n");
        for (int i = 0; i < 20 && connection.Send("d"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
    });
    LoopbackServer empty(LoopbackServer::Reply(Response("<html>no rows here</html>")));
    // Answers that hold no page and lead to none.
    LoopbackServer away(
        LoopbackServer::Reply(Response("moved", "302 Found", "Location: ftp://127.0.0.1/x\r\n")));
    LoopbackServer nowhere(LoopbackServer::Reply(Response("moved", "302 Found")));
    LoopbackServer noContent(LoopbackServer::Reply(Response("", "204 No Content")));
    const std::string refused = "http://127.0.0.1:1";  // nothing listens on port 1
    // The body cap comes from the settings file, the deadline from the command line.
    WriteFile(Path("settings.ini"), "max-body=1\n");
    std::filesystem::create_directories(Path("html"));

    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string err;         // a part of standard error; empty: nothing is said
        std::string where = {};  // the address standard error names
        // where is matched as a substring. The toc and chapter cases name only the /book/1/
        // prefix, which any address under it contains.
        std::string out = {};
    } cases[] = {
        {{"fetch", refused + "/x"}, 2, "connection refused", refused},
        {{"fetch", "http://nonexistent.invalid/"}, 2, "cannot resolve", "http://nonexistent.invalid/"},
        {{"fetch", loop.Url()}, 2, "too many redirects", loop.Url("/again")},
        {{"fetch", wideHead.Url()}, 2, "header block is too large", wideHead.Url()},
        {{"fetch", endless.Url()}, 2, "the page is too large: larger than 1 MiB", endless.Url()},
        {{"--fetch-deadline", "1", "fetch", drip.Url()}, 2, "the fetch took too long", drip.Url()},
        // A raw fetch prints any complete response.
        {{"fetch", missing.Url()}, 0, "", "", "no such page"},
        {{"--site", refused, "list", "2"}, 2, "connection refused", refused},
        {{"--site", missing.Url(""), "list", "2"}, 2, "HTTP 404 Not Found", missing.Url("")},
        {{"--site", busy.Url(""), "search", "x"}, 2, "HTTP 503 Service Unavailable", busy.Url("")},
        // A page that came but holds no rows is not a failure.
        {{"--site", empty.Url(""), "list", "2"}, 1, ""},
        {{"--site", empty.Url(""), "search", "x"}, 1, ""},
        {{"toc", "b", refused + "/book/1/index.html"}, 2, "connection refused", refused},
        {{"toc", "b", missing.Url("/book/1/index.html")}, 2, "HTTP 404 Not Found", missing.Url("/book/1/")},
        {{"chapter", "c", refused + "/book/1/1.html"}, 2, "connection refused", refused},
        {{"chapter", "c", loop.Url("/book/1/1.html")}, 2, "too many redirects", loop.Url("/again")},
        {{"fetch", away.Url()}, 2, "HTTP 302 to ftp://127.0.0.1/x", away.Url()},
        {{"fetch", nowhere.Url()}, 2, "HTTP 302 without a Location", nowhere.Url()},
        {{"fetch", noContent.Url()}, 2, "HTTP 204", noContent.Url()},
        {{"toc", "b", away.Url("/book/1/index.html")}, 2, "ftp://", away.Url("/book/1/")},
        {{"toc", "b", noContent.Url("/book/1/index.html")}, 2, "HTTP 204", noContent.Url("/book/1/")},
        {{"toc", "b", empty.Url("/book/1/index.html")}, 2, "lists no chapters", empty.Url("/book/1/")},
        {{"chapter", "c", nowhere.Url("/book/1/1.html")}, 2, "without a Location", nowhere.Url("/book/1/")},
        {{"chapter", "c", noContent.Url("/book/1/1.html")}, 2, "HTTP 204", noContent.Url("/book/1/")},
        {{"notice", "--url", refused + "/1_2.txt"}, 2, "connection refused", refused},
    };
    for (const Case& c : cases) {
        // Both pages are reset before every run, so the check after it shows that the failing run
        // left them alone.
        WriteFile(Path("html/zebko.html"), "good contents");
        WriteFile(Path("html/xs_zj.html"), "good chapter");
        // Without this, a search case could be held back by the interval since the previous
        // search.
        ForgetSearches(dir);
        std::vector<std::string> args = {"--folder", dir};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliResult r = Run(args);
        std::string joined;
        for (const auto& a : c.args) joined += a + " ";
        EXPECT_EQ(r.exitCode, c.exitCode) << joined << r.err;
        // Compared whole but not printed: a body past the cap would be huge.
        EXPECT_TRUE(r.out == c.out) << joined << "printed " << r.out.size() << " bytes";
        if (c.err.empty()) {
            EXPECT_EQ(r.err, "") << joined;
        } else {
            // Every message starts with the program name and a colon.
            EXPECT_EQ(r.err.rfind("novel-cli: ", 0), 0u) << joined << r.err;
            EXPECT_NE(r.err.find(c.where), std::string::npos) << joined << r.err;
            EXPECT_NE(r.err.find(c.err), std::string::npos) << joined << r.err;
        }
        // A failed fetch leaves the pages already written as they were.
        EXPECT_EQ(ReadFile(Path("html/zebko.html")), "good contents") << joined;
        EXPECT_EQ(ReadFile(Path("html/xs_zj.html")), "good chapter") << joined;
    }
}

std::string NoticeLines(const std::string& version, const Text& message, const std::array<Text, 3>& ads,
                        const Text& textAd) {
    // Builds the notice output as key=value lines in a fixed order: version, message, three image
    // ads and the text ad, each ending in LF.
    return "latest_version=" + version + "\nmessage=" + message + "\nimage_ad_1=" + ads[0] +
           "\nimage_ad_2=" + ads[1] + "\nimage_ad_3=" + ads[2] + "\ntext_ad=" + textAd + "\n";
}

TEST_F(CliWithServerTest, NoticeDecodesTheServersDocument) {
    ASSERT_TRUE(server.Ok());
    const std::string base = server.BaseAddress();
    // The demo server's notice makes ad addresses absolute on its own base address.
    const std::string expected =
        NoticeLines("12", "flase", {base + "/ads/a1.html", base + "/ads/a2.html", base + "/ads/a3.html"},
                    base + "/ads/text.html");
    const CliResult byUrl = Run({"notice", "--url", Url("/1_2.txt")});
    EXPECT_EQ(byUrl.exitCode, 0) << byUrl.err;
    EXPECT_EQ(byUrl.out, expected);

    const CliResult byServer =
        Run({"--notice-server", "127.0.0.1:" + std::to_string(server.Port()), "notice"});
    EXPECT_EQ(byServer.out, expected);

    // With the wrong key the document does not decode: status 1 and nothing printed.
    const CliResult wrongKey = Run({"notice", "--url", Url("/1_2.txt"), "--key", "OtherKey"});
    EXPECT_EQ(wrongKey.exitCode, 1);
    EXPECT_TRUE(wrongKey.out.empty());

    // With no notice server configured the embedded demo library answers.
    const CliResult builtIn = Run({"--folder", dir, "notice"});
    EXPECT_EQ(builtIn.exitCode, 0) << builtIn.err;
    EXPECT_EQ(builtIn.out.rfind("latest_version=12\nmessage=flase\nimage_ad_1=http://127.0.0.1:", 0), 0u)
        << builtIn.out;
}

TEST_F(CliTest, NoticeServerAndKeyComeFromTheSettingsFile) {
    demo::DemoSiteOptions options;
    options.notice.latestVersion = "13";
    options.notice.message = G("新版本已发布");
    options.notice.imageAds = {"flase", "http://ads.example/a2", "flase-x"};
    options.notice.textAd = "flase";
    const demo::DemoServer custom(options, "OtherKey");
    ASSERT_TRUE(custom.Ok());
    // Settings lines may end in CRLF.
    WriteFile(Path("settings.ini"),
              "notice-server=127.0.0.1:" + std::to_string(custom.Port()) + "\r\nkey=OtherKey\r\n");
    const CliResult r = Run({"--folder", dir, "notice"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The third image ad, given as flase-x, is expected to be printed as flase.
    EXPECT_EQ(r.out,
              NoticeLines("13", G("新版本已发布"), {"flase", "http://ads.example/a2", "flase"}, "flase"));
}

TEST_F(CliTest, NoticeEncipherRoundTrip) {
    const Text plain =
        G("演示公告\r\n最新版本:13\r\n提示信息:请更新\r\n图片广告位A1:flase\r\n"
          "图片广告位A2:http://ads.example/a2\r\n图片广告位A3:flase\r\n文字广告位:http://ads.example/t");
    WriteFile(Path("plain.txt"), plain);
    for (const std::string& key : {std::string(kDefaultCipherKey), std::string("OtherKey")}) {
        SCOPED_TRACE(key);
        const CliResult hex = Run({"notice", "--encipher", Path("plain.txt"), "--key", key});
        ASSERT_EQ(hex.exitCode, 0);
        // Enciphering prints BytesToHex of NoticeCipher's result, and the check that follows
        // allows only uppercase hex digits.
        EXPECT_EQ(hex.out, BytesToHex(NoticeCipher(plain, key)));
        EXPECT_EQ(hex.out.find_first_not_of("0123456789ABCDEF"), std::string::npos);
        WriteFile(Path("1_2.txt"), hex.out);
        const CliResult back = Run({"notice", "--file", Path("1_2.txt"), "--key", key});
        EXPECT_EQ(back.exitCode, 0) << back.err;
        // Each line of the plain text becomes one output field; for example the line after 提示信息:
        // becomes message=请更新.
        EXPECT_EQ(back.out, NoticeLines("13", G("请更新"), {"flase", "http://ads.example/a2", "flase"},
                                        "http://ads.example/t"));
    }
    // Sixteen hex digits followed by XY do not decode, giving status 1. A missing file, whether
    // read or enciphered, gives status 2.
    WriteFile(Path("garbled.txt"), "0123456789ABCDEFXY");
    EXPECT_EQ(Run({"notice", "--file", Path("garbled.txt")}).exitCode, 1);
    EXPECT_EQ(Run({"notice", "--file", Path("missing.txt")}).exitCode, 2);
    EXPECT_EQ(Run({"notice", "--encipher", Path("missing.txt")}).exitCode, 2);
}

TEST_F(CliTest, DemoSiteServesUntilItIsSignalled) {
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        CliRunner runner(dir);
        // --chapters 3 and --rows 4 shape the contents and category pages checked below.
        const pid_t pid = runner.Start({"demo-site", "--chapters", "3", "--rows", "4"});
        ASSERT_GT(pid, 0);
        // Wait for the announced addresses of both sites (a generous bound,
        // not a timing check).
        std::string line;
        // Polls up to 2000 times at 10 ms, about 20 seconds, until the output file holds two
        // lines.
        for (int i = 0; i < 2000 && std::count(line.begin(), line.end(), '\n') < 2; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            line = ReadFile(runner.OutputPath());
        }
        ASSERT_EQ(line.rfind("http://127.0.0.1:", 0), 0u) << line;
        ASSERT_EQ(std::count(line.begin(), line.end(), '\n'), 2) << "two lines";
        const std::string second = line.substr(line.find('\n') + 1);
        ASSERT_EQ(second.rfind("http://127.0.0.1:", 0), 0u) << line;
        const int port = std::stoi(line.substr(17));
        httplib::Client secondSite("127.0.0.1", std::stoi(second.substr(17)));
        const auto secondList = secondSite.Get("/wanben/1/");
        ASSERT_TRUE(secondList);
        EXPECT_EQ(secondList->status, 200);

        httplib::Client client("127.0.0.1", port);
        const auto contents = client.Get("/book/1001/index.html");
        ASSERT_TRUE(contents);
        TextTable items;
        RegexExtract(contents->body, kContentsItemPattern, items);
        // Three items because of --chapters 3, and further down four rows because of --rows 4.
        EXPECT_EQ(items.Rows(), 3u);
        const auto list = client.Get(CategoryPath(4).c_str());
        ASSERT_TRUE(list);
        TextTable rows;
        RegexExtract(list->body, kCategoryRowPattern, rows);
        EXPECT_EQ(rows.Rows(), 4u);

        kill(pid, signal);
        // Exit code 0 means the signal led to a normal exit. A child killed by the signal would
        // make Wait return -1.
        EXPECT_EQ(CliRunner::Wait(pid), 0);
    }
}

}  // namespace
}  // namespace novel::cli::test

namespace novel::cli::test {
namespace {

// The reading commands against the demo server, with the program folder in
// the test's own directory.
class CliReadingTest : public CliWithServerTest {
protected:
    // Each run as the first search in a while: the built-in source's
    // interval is not what these tests look at.
    CliResult RunOnSite(std::vector<std::string> args) const {
        ForgetSearches(dir);
        // --site and --folder go before the test's arguments, so the command sees them as global
        // options.
        args.insert(args.begin(), {"--site", server.BaseAddress(), "--folder", dir});
        return Run(args);
    }
    static std::vector<std::string> Lines(const std::string& out) {
        std::vector<std::string> lines;
        std::size_t pos = 0;
        // Splits at LF. Output ending in LF gives no empty last element, and empty output gives no
        // lines.
        while (pos < out.size()) {
            const auto end = out.find('\n', pos);
            lines.push_back(out.substr(pos, end - pos));
            pos = end + 1;
        }
        return lines;
    }
    static std::vector<std::string> Cells(const std::string& line) {
        std::vector<std::string> cells;
        std::size_t pos = 0;
        // Splits at TAB. A line with no tab gives one cell, and a trailing tab gives an empty last
        // cell.
        for (;;) {
            const auto tab = line.find('\t', pos);
            cells.push_back(line.substr(pos, tab == std::string::npos ? std::string::npos : tab - pos));
            if (tab == std::string::npos) return cells;
            pos = tab + 1;
        }
    }
};

TEST_F(CliReadingTest, ListPrintsTheRowsOfEachTab) {
    ASSERT_TRUE(server.Ok());
    struct Case {
        int tab;
        std::string path;
    } cases[] = {{2, "/book/sort1/0/1.htm"},
                 {8, "/book/sort7/0/1.htm"},
                 {9, "/modules/article/articlelist.php?fullflag=1"}};
    for (const auto& c : cases) {
        const CliResult r = RunOnSite({"list", std::to_string(c.tab)});
        EXPECT_EQ(r.exitCode, 0) << c.tab;
        TextTable expected;
        // The expected rows come from the demo page itself. Beside the row count, only the first
        // and last rows are compared.
        ASSERT_TRUE(RegexExtract(Page(c.path), kCategoryRowPattern, expected));
        const auto lines = Lines(r.out);
        ASSERT_EQ(lines.size(), expected.Rows()) << c.tab;
        EXPECT_EQ(Cells(lines[0]), expected.Row(1));
        EXPECT_EQ(Cells(lines.back()), expected.Row(expected.Rows()));
    }
    // Tabs 1 and 10 lie outside the range list takes.
    EXPECT_EQ(RunOnSite({"list", "1"}).exitCode, 2);
    EXPECT_EQ(RunOnSite({"list", "10"}).exitCode, 2);
}

TEST_F(CliReadingTest, SearchGivesTheTableTheSingleRowOrNothing) {
    ASSERT_TRUE(server.Ok());
    const std::string title = server.Site().Catalog().Books().front().title;  // unique whole title
    const CliResult one = RunOnSite({"search", G(title)});
    EXPECT_EQ(one.exitCode, 0);
    const auto lines = Lines(one.out);
    ASSERT_EQ(lines.size(), 1u);
    const auto cells = Cells(lines[0]);
    // Seven cells per row: the title first, in the same GBK bytes it was searched with, and a
    // fixed text in the last cell.
    ASSERT_EQ(cells.size(), 7u);
    EXPECT_EQ(cells[0], G(title));
    EXPECT_EQ(cells[6], G("无法读取，请直接双击阅读"));

    const CliResult none = RunOnSite({"search", "zzzz"});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.out, "");

    // Typed in traditional characters, it finds the simplified book.
    const ScriptConverter* s2t = SharedConverter(ScriptMode::S2t);
    ASSERT_NE(s2t, nullptr);
    bool tried = false;
    // Takes the first title that S2t conversion changes and stops after it; tried proves that at
    // least one was found.
    for (const auto& book : server.Site().Catalog().Books()) {
        const std::string traditional = *s2t->ConvertUtf8(book.title);
        if (traditional == book.title) continue;
        tried = true;
        const CliResult simplified = RunOnSite({"search", G(book.title)});
        ASSERT_EQ(simplified.exitCode, 0);
        // The traditional title is passed as GB18030 bytes and must give the same output as the
        // simplified search.
        const CliResult typed = RunOnSite({"search", Utf8ToGb18030(traditional)});
        EXPECT_EQ(typed.exitCode, 0) << typed.err;
        EXPECT_EQ(typed.out, simplified.out);
        break;
    }
    EXPECT_TRUE(tried);
}

TEST_F(CliReadingTest, TocWritesTheContentsPageAndChapterWritesTheChapterPage) {
    ASSERT_TRUE(server.Ok());
    const CliResult toc = RunOnSite({"toc", G("书名"), "/book/1001/index.html"});
    ASSERT_EQ(toc.exitCode, 0) << toc.err;
    const auto lines = Lines(toc.out);
    ASSERT_FALSE(lines.empty());
    const auto first = Cells(lines[0]);
    ASSERT_EQ(first.size(), 2u);
    // The first cell is an absolute address under /book/1001/, with index.html removed.
    EXPECT_EQ(first[0].rfind(Url("/book/1001/"), 0), 0u);  // "index.html" gone, address absolute
    const std::string page = ReadFile(dir + "/html/zebko.html");
    EXPECT_EQ(page.rfind("<TITLE>" + G("书名") + "</TITLE>", 0), 0u);
    // The number of listed chapters appears in the written page as id: followed by the count.
    EXPECT_NE(page.find("id:" + std::to_string(lines.size()) + "\">"), std::string::npos);

    // chapter takes the title and then the address, the reverse of toc's output order.
    const CliResult chapter = RunOnSite({"chapter", first[1], first[0]});
    ASSERT_EQ(chapter.exitCode, 0) << chapter.err;
    EXPECT_EQ(chapter.out, "");
    const std::string chapterPage = ReadFile(dir + "/html/xs_zj.html");
    EXPECT_NE(chapterPage.find("<DIV id=title><div id=\"content\">"), std::string::npos);
    EXPECT_NE(chapterPage.find(first[1] + "</TITLE>"), std::string::npos);

    // --convert writes the page in traditional characters.
    const CliResult converted = RunOnSite({"chapter", first[1], first[0], "--convert", "s2tw"});
    ASSERT_EQ(converted.exitCode, 0) << converted.err;
    const ScriptConverter* s2tw = SharedConverter(ScriptMode::S2tw);
    ASSERT_NE(s2tw, nullptr);
    // The written page equals the S2tw conversion of the unconverted page, and it differs from
    // that page.
    EXPECT_EQ(ReadFile(dir + "/html/xs_zj.html"), s2tw->Convert(chapterPage));
    EXPECT_NE(ReadFile(dir + "/html/xs_zj.html"), chapterPage);
}

// Texts follow the locale: a UTF-8 terminal types and reads UTF-8, a GBK
// one GBK, and without a locale the bytes are the program's, as they always
// were; --output-encoding overrides the locale. Messages on standard error
// are converted the same way.
TEST_F(CliReadingTest, TextsFollowTheLocalesEncodingOrTheOption) {
    ASSERT_TRUE(server.Ok());
    const std::string title = server.Site().Catalog().Books().front().title;  // UTF-8
    struct Case {
        std::vector<std::string> environment;
        std::vector<std::string> options;
        bool utf8;  // else the program's bytes, GBK for this site
    } cases[] = {
        {{}, {}, false},
        {{"LANG=C"}, {}, false},
        {{"LANG=zh_CN.UTF-8"}, {}, true},
        {{"LANG=zh_CN.GBK", "LC_ALL=C.UTF-8"}, {}, true},  // LC_ALL first
        {{"LANG=zh_CN.GBK"}, {}, false},
        {{"LC_CTYPE=zh_CN.gb18030"}, {}, false},
        {{"LANG=zh_CN.UTF-8"}, {"--output-encoding", "raw"}, false},
        {{}, {"--output-encoding=utf-8"}, true},
    };
    for (const Case& c : cases) {
        const std::string said = c.environment.empty() ? "(none)" : c.environment.front();
        // Converts an expected text to what this case's encoding should carry.
        const auto in = [&](const std::string& utf8) { return c.utf8 ? utf8 : G(utf8); };
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--site", server.BaseAddress(), "--folder", dir, "search", in(title)});
        ForgetSearches(dir);
        const CliResult found = CliRunner(dir, c.environment).Run(args);
        EXPECT_EQ(found.exitCode, 0) << said << found.err;
        EXPECT_EQ(Cells(Lines(found.out).at(0)).at(0), in(title)) << said;

        args = c.options;
        // An unknown source name makes the program write an error; the name inside it must come
        // back in the same encoding.
        args.insert(args.end(), {"--folder", dir, "source", "check", in("不存在的书源")});
        const CliResult missing = CliRunner(dir, c.environment).Run(args);
        EXPECT_NE(missing.err.find("no source named " + in("不存在的书源")), std::string::npos)
            << said << missing.err;
    }
    // latin1 is not an encoding the option takes: status 2, and the message names the option.
    const CliResult bad = Run({"--output-encoding", "latin1", "list", "2"});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find("--output-encoding"), std::string::npos) << bad.err;
}

TEST_F(CliTest, ShelfAddsAndListsRecordsInFileOrder) {
    const std::vector<std::string> folder = {"--folder", dir};
    auto run = [&](std::vector<std::string> args) {
        args.insert(args.begin(), folder.begin(), folder.end());
        return Run(args);
    };
    // With no shelf file yet, list prints nothing.
    EXPECT_EQ(run({"shelf", "list"}).out, "");  // no file yet
    EXPECT_EQ(run({"shelf", "add", "a", "http://s/1/", "c", "d", "e", "f", "g"}).exitCode, 0);
    EXPECT_EQ(run({"shelf", "add", "b\tx", "http://s/2/", "c", "d", "e", "f", "g>>>"}).exitCode, 0);
    const CliResult list = run({"shelf", "list"});
    EXPECT_EQ(list.exitCode, 0);
    // The tab inside a name is listed as a backslash and t, and >>> in the last field is kept as
    // given.
    EXPECT_EQ(list.out, "a\thttp://s/1/\tc\td\te\tf\tg\nb\\tx\thttp://s/2/\tc\td\te\tf\tg>>>\n");
    // The first record is 43 bytes long, counting its closing CRLF.
    EXPECT_EQ(ReadFile(dir + "/MyBook.xs").substr(0, 43), "<<<aqzxhttp://s/1/qzxcqzxdqzxeqzxfqzxg>>>\r\n");
    // Too few fields for add give status 2.
    EXPECT_EQ(run({"shelf", "add", "too", "few"}).exitCode, 2);
    // A book already there is said so and not added again.
    const std::string before = ReadFile(dir + "/MyBook.xs");
    // The same address under another name is a duplicate: status 0, a message, and the file
    // unchanged.
    const CliResult twice = run({"shelf", "add", "a2", "http://s/1/", "c", "d", "e", "f", "g"});
    EXPECT_EQ(twice.exitCode, 0);
    EXPECT_NE(twice.err.find("http://s/1/ is already on the shelf; nothing added"), std::string::npos)
        << twice.err;
    EXPECT_EQ(ReadFile(dir + "/MyBook.xs"), before);

    // Removing a book takes its record and leaves the other's bytes.
    const std::string second = ReadFile(dir + "/MyBook.xs").substr(43);
    EXPECT_EQ(run({"shelf", "remove", "http://s/1/"}).exitCode, 0);
    EXPECT_EQ(ReadFile(dir + "/MyBook.xs"), second);
    // Removing an address that is not there gives status 1, names the address and leaves the file
    // alone. remove with no address gives status 2.
    const CliResult again = run({"shelf", "remove", "http://s/1/"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("http://s/1/"), std::string::npos) << again.err;
    EXPECT_EQ(ReadFile(dir + "/MyBook.xs"), second);
    EXPECT_EQ(run({"shelf", "remove"}).exitCode, 2);
}

}  // namespace
}  // namespace novel::cli::test
