/*
 * Drives novel-cli's source commands (list, add, check and check --all) and its reading commands
 * (list, search, toc, chapter) against the demo library's sites. The fixture gives each test an
 * empty folder. WriteSource writes an edited copy of the second site's built-in source JSON into
 * the folder's sources directory, where the tool picks it up as an installed source. Each test
 * changes one thing in such a copy and checks the exit code, the output lines split by Lines, and
 * the exact wording on standard error. Exit 0 means success, 1 a failed check or refused add, and
 * 2 a misuse or unreadable page.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "CliRunner.h"
#include "demo/DemoServer.h"
#include "reader/SourceCatalog.h"
#include "runtime/core/Gbk.h"
#include "tests/support/TestFolder.h"

namespace novel::cli::test {
namespace {

// novel-cli run against the demo library's second site through its source.
class SourceCliTest : public ::testing::Test {
protected:
    // The path is copied only after Made() succeeds, so no test runs without a folder.
    void SetUp() override {
        ASSERT_TRUE(made_.Made());
        dir = made_.path;
    }

    // Every command gets --folder, which is where the tool looks for sources/ and writes html/ and
    // source-uses.txt.
    CliResult Run(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--folder", dir});
        return CliRunner(dir).Run(args);
    }
    // A copy of the second site's source with `what` replaced by `with`.
    std::string WriteSource(const char* name, const std::string& what, const std::string& with) const {
        std::string json(SecondDemoSourceJson());
        if (!what.empty()) json.replace(json.find(what), what.size(), with);
        // The folder's sources directory is where source list and check find installed files.
        std::filesystem::create_directories(dir + "/sources");
        const std::string path = dir + "/sources/" + name;
        WriteFile(path, json);
        return path;
    }
    // Keeps only newline-ended lines; any text after the last newline is dropped.
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::size_t from = 0;
        for (std::size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
            lines.push_back(text.substr(from, at - from));
        return lines;
    }

    novel::test::TestFolder made_{"novel-cli-source"};
    std::string dir;
};

// The installed copy under a new name comes first, then the two built-in sources; the broken file
// is left out of stdout and named on stderr.
TEST_F(SourceCliTest, SourceListShowsTheInstalledSourcesAndSkipsABrokenFileSayingWhy) {
    const std::string mine = WriteSource("mine.json", "云阁书苑", "我的书站");
    // Changing the search method to PATCH makes the file fail validation while staying valid JSON.
    WriteSource("broken.json", "\"method\": \"POST\"", "\"method\": \"PATCH\"");
    const CliResult r = Run({"source", "list"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto lines = Lines(r.out);
    // Three lines, not four: the broken file adds no row.
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0], Utf8ToGbk("我的书站") + "\t" + mine);
    EXPECT_EQ(lines[1], Utf8ToGbk("演示书库") + "\t(built in)");
    EXPECT_EQ(lines[2], Utf8ToGbk("云阁书苑") + "\t(built in)");
    // The message names the file and the JSON path of the bad field.
    EXPECT_NE(r.err.find("broken.json: search.method: must be GET or POST"), std::string::npos) << r.err;
}

TEST_F(SourceCliTest, TheReadingCommandsReadTheSecondSiteAndPrintGb18030) {
    // One demo library for all the runs, so the addresses stay valid.
    const demo::DemoServer server;
    const std::string site = server.SecondBaseAddress();
    // The built-in "yunge" source is pointed at this server's second site; the command prints 30
    // tab-separated rows.
    const CliResult list = Run({"--source", "yunge", "--site", site, "list", "2"});
    ASSERT_EQ(list.exitCode, 0) << list.err;
    const auto rows = Lines(list.out);
    ASSERT_EQ(rows.size(), 30u);
    // The converted output contains a character outside the Basic Multilingual Plane, which needs
    // GB18030's four-byte form.
    EXPECT_NE(list.out.find(Utf8ToGbk("𠮷")), std::string::npos);
    // Rows are name, tab, address, tab, and so on; the first row's name and address feed the
    // search and toc below.
    const std::string name = rows[0].substr(0, rows[0].find('\t'));
    const std::string rest = rows[0].substr(name.size() + 1);
    const std::string address = rest.substr(0, rest.find('\t'));

    const CliResult search = Run({"--source", "yunge", "--site", site, "search", name});
    ASSERT_EQ(search.exitCode, 0) << search.err;
    EXPECT_EQ(Lines(search.out).size(), 1u);  // the one hit the redirect answered
    // The hit starts with the same name and address the list gave, so search and list agree.
    EXPECT_EQ(search.out.substr(0, name.size() + address.size() + 1), name + "\t" + address);

    const CliResult toc = Run({"--source", "yunge", "--site", site, "toc", name, address});
    ASSERT_EQ(toc.exitCode, 0) << toc.err;
    const auto chapters = Lines(toc.out);
    ASSERT_EQ(chapters.size(), 200u);
    // The fifth chapter's address is the first field of its contents line.
    const std::string chapterAddress = chapters[4].substr(0, chapters[4].find('\t'));
    const CliResult chapter = Run({"--source", "yunge", "--site", site, "chapter", "c", chapterAddress});
    ASSERT_EQ(chapter.exitCode, 0) << chapter.err;
    // The chapter command writes its page to html/xs_zj.html; rfind with position 0 tests that the
    // page starts with the charset meta tag.
    const std::string page = ReadFile(dir + "/html/xs_zj.html");
    EXPECT_NE(page.find(Utf8ToGbk("𠮷𪚥2026")), std::string::npos);
    EXPECT_EQ(page.rfind("<meta charset=\"gb18030\">", 0), 0u);
}

// A list or contents pattern the engine cannot finish on the site's pages:
// the command says so and fails, and no contents page is written.
TEST_F(SourceCliTest, AScanCutShortFailsListAndToc) {
    const demo::DemoServer server;
    const std::string site = server.SecondBaseAddress();
    // A good run first, to get a real book name and address for the toc run.
    const CliResult good = Run({"--source", "yunge", "--site", site, "list", "2"});
    ASSERT_EQ(good.exitCode, 0) << good.err;
    const std::string row = Lines(good.out).at(0);
    const std::string name = row.substr(0, row.find('\t'));
    const std::string rest = row.substr(name.size() + 1);
    const std::string address = rest.substr(0, rest.find('\t'));

    // Tried at every start: every way of splitting the rest of the page.
    const std::string runaway = "(?:(?s:.+)+[XY])?";
    const std::string list = WriteSource("runaway-list.json", R"("pattern": "<div class=\"book-title\">)",
                                         R"("pattern": ")" + runaway + R"(<div class=\"book-title\">)");
    const std::string contents = WriteSource("runaway-toc.json", R"("pattern": "<dd><a href=)",
                                             R"("pattern": ")" + runaway + R"(<dd><a href=)");
    const CliResult cutList = Run({"--source", list, "--site", site, "list", "2"});
    EXPECT_EQ(cutList.exitCode, 2) << cutList.err;
    EXPECT_EQ(cutList.out, "");
    EXPECT_NE(cutList.err.find("could not be read to its end"), std::string::npos) << cutList.err;
    const CliResult cutToc = Run({"--source", contents, "--site", site, "toc", name, address});
    EXPECT_EQ(cutToc.exitCode, 2) << cutToc.err;
    EXPECT_EQ(cutToc.out, "");
    EXPECT_NE(cutToc.err.find("could not be read to its end"), std::string::npos) << cutToc.err;
    // toc writes html/zebko.html when it succeeds; its absence shows nothing was written from a
    // cut-short scan.
    EXPECT_FALSE(std::filesystem::exists(dir + "/html/zebko.html"));
}

TEST_F(SourceCliTest, SourceCheckPassesForAGoodSourceAndNamesTheFirstFailingStep) {
    // Checking the built-in source prints a section per step, the encoding, the POST body, the
    // fetch status and a closing "ok".
    const CliResult good = Run({"source", "check", "yunge"});
    ASSERT_EQ(good.exitCode, 0) << good.err;
    for (const char* step :
         {"category:\n", "search:\n", "contents:\n", "chapter:\n", "encoding: utf-8\n", "post: searchkey="})
        EXPECT_NE(good.out.find(step), std::string::npos) << step;
    EXPECT_NE(good.out.find("fetch: ok, HTTP 200"), std::string::npos);
    // The book's name and author as the contents page gives them.
    EXPECT_NE(good.out.find("  name: "), std::string::npos) << good.out;
    EXPECT_EQ(good.out.find("(no match)"), std::string::npos) << good.out;
    EXPECT_NE(good.out.rfind("ok\n"), std::string::npos);

    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string err;
    };
    // Each copy breaks one thing: the list pattern's class, the chapter text's div id, a field
    // group (9) the list pattern lacks, and a remove pattern that matches everything.
    const std::string noList = WriteSource("nolist.json", "book-title", "book-name");
    const std::string noChapter =
        WriteSource("nochapter.json", "<div id=\\\"txt\\\">(.*?)", "<div id=\\\"text\\\">(.*?)");
    const std::string invalid = WriteSource("invalid.json", "\"fields\": [2, 1, 6", "\"fields\": [9, 1, 6");
    const std::string removeAll =
        WriteSource("removeall.json", R"("<p class=\"tip\">.*?</p>\\s*")", R"("(?s).*")");
    // Every case must exit 1 with a message naming the first step that failed. The last case uses
    // the built-in source at an address expected to refuse connections.
    const Case cases[] = {
        {"list pattern", {"source", "check", noList}, "category failed: the list pattern matches nothing"},
        {"chapter pattern",
         {"source", "check", noChapter},
         "chapter failed: the chapter pattern matches nothing"},
        {"remove pattern",
         {"source", "check", removeAll},
         "chapter failed: chapter.remove[0] cuts away the whole text"},
        {"invalid file",
         {"source", "check", invalid},
         "invalid.json: list.fields[0]: group 9 is not in the pattern"},
        {"refused",
         {"--site", "http://127.0.0.1:1", "source", "check"},
         "category failed: http://127.0.0.1:1/"},
    };
    for (const Case& c : cases) {
        const CliResult r = Run(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.what << ": " << r.err;
    }
}

}  // namespace
}  // namespace novel::cli::test

namespace novel::cli::test {
namespace {

// Add validates the file first, copies it under its own file name into sources/, and refuses a
// name already installed or built in unless --replace is given.
TEST_F(SourceCliTest, SourceAddChecksTheFileCopiesItAndRefusesANameThereAlready) {
    const std::string outside = dir + "/mine";
    std::filesystem::create_directories(outside);
    std::string json(SecondDemoSourceJson());
    // Renames the source by replacing the first occurrence of the built-in name in the JSON.
    const auto named = [&](const std::string& name) {
        std::string text = json;
        text.replace(text.find("云阁书苑"), std::string("云阁书苑").size(), name);
        return text;
    };
    std::string bad = named("坏站");
    // The six characters "POST" with quotes become "PATCH", which validation rejects.
    bad.replace(bad.find("\"POST\""), 6, "\"PATCH\"");
    WriteFile(outside + "/bad.json", bad);
    WriteFile(outside + "/mine.json", named("我的书站"));
    // A second file under another file name but the same source name as mine.json; yun.json keeps
    // the built-in source's name.
    WriteFile(outside + "/other.json", named("我的书站"));
    WriteFile(outside + "/yun.json", json);

    // A file that fails validation exits 2 and is not copied.
    const CliResult refused = Run({"source", "add", outside + "/bad.json"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("bad.json: search.method: must be GET or POST"), std::string::npos)
        << refused.err;
    EXPECT_FALSE(std::filesystem::exists(dir + "/sources/bad.json"));

    const CliResult added = Run({"source", "add", outside + "/mine.json"});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    // On success the tool prints the source name and the path it copied to.
    EXPECT_EQ(added.out, Utf8ToGbk("我的书站") + "\t" + dir + "/sources/mine.json\n");
    // The copy is byte for byte the file that was added.
    EXPECT_EQ(ReadFile(dir + "/sources/mine.json"), named("我的书站"));
    EXPECT_NE(Run({"source", "list"}).out.find(Utf8ToGbk("我的书站")), std::string::npos);

    // The same name again, from another file, or a built-in source's name.
    for (const char* file : {"/mine.json", "/other.json", "/yun.json"}) {
        const CliResult again = Run({"source", "add", outside + file});
        EXPECT_EQ(again.exitCode, 1) << file;
        EXPECT_NE(again.err.find("--replace"), std::string::npos) << again.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir + "/sources/other.json"));
    // Replaced: the name is the new file's alone.
    ASSERT_EQ(Run({"source", "add", outside + "/other.json", "--replace"}).exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(dir + "/sources/other.json"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/sources/mine.json"));
    // add without a file is a misuse and exits 2.
    EXPECT_EQ(Run({"source", "add"}).exitCode, 2);
}

TEST_F(SourceCliTest, SourceCheckAllTablesEverySourceAndNamesTheFailingOnes) {
    // Renaming the copy lets its row and error line be told apart from the built-in it came from.
    WriteSource("broken.json", "\"云阁书苑\"", "\"坏站\"");
    std::string broken = ReadFile(dir + "/sources/broken.json");
    const std::string text = "<div id=\\\"txt\\\">";
    // The chapter pattern's div id is changed so the chapter step matches nothing while the steps
    // before it still pass.
    broken.replace(broken.find(text), text.size(), "<div id=\\\"nothing\\\">");
    WriteFile(dir + "/sources/broken.json", broken);
    // One failing source makes the whole run exit 1, yet every source still gets a row.
    const CliResult r = Run({"source", "check", "--all"});
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const auto lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    // A header row, then one row per source: the installed copy first, then the two built-ins.
    EXPECT_EQ(lines[0], "source\tcategory\tsearch\tcontents\tchapter\ttime");
    // A passing row: counts after each "ok", exactly one chapter, then the time in seconds.
    const std::regex passed("\tok [0-9]+\tok [0-9]+\tok [0-9]+\tok 1\t[0-9.]+s");
    // The broken copy passes category, search and contents and fails only at the chapter column.
    EXPECT_TRUE(std::regex_search(lines[1], std::regex("\tok [0-9]+\tok 1\tok [0-9]+\tfailed\t[0-9.]+s$")))
        << lines[1];
    EXPECT_EQ(lines[1].rfind(Utf8ToGbk("坏站") + "\t", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind(Utf8ToGbk("演示书库") + "\t", 0), 0u) << lines[2];
    EXPECT_TRUE(std::regex_search(lines[2], passed)) << lines[2];
    EXPECT_TRUE(std::regex_search(lines[3], passed)) << lines[3];
    EXPECT_NE(r.err.find(Utf8ToGbk("坏站") + ": chapter failed: the chapter pattern matches nothing"),
              std::string::npos)
        << r.err;
    // Kept for the window's source menu.
    const std::string uses = ReadFile(dir + "/source-uses.txt");
    EXPECT_NE(uses.find(Utf8ToGbk("坏站") + "\tfailed\t"), std::string::npos) << uses;
    EXPECT_NE(uses.find(Utf8ToGbk("演示书库") + "\tok\t"), std::string::npos) << uses;
}

}  // namespace
}  // namespace novel::cli::test
