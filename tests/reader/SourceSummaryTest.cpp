/*
 * Checks the quick summary scan of a source file against the full parse: ReadSourceSummary (or
 * ReadSourceSummaries for several files at once) either returns nothing or returns the same
 * top-level fields that ParseSource gives for the same text. The first test runs a table of texts,
 * mostly made by editing GoodSource with Replace, and compares fields only where a summary exists.
 * The second test checks that the batch reader matches one-at-a-time parsing, including the GBK
 * conversion of names and captions.
 */
#include <gtest/gtest.h>

#include <string>

#include "SourceCases.h"
#include "reader/SourceCatalog.h"
#include "reader/SourceFile.h"
#include "reader/SourceSummary.h"
#include "runtime/core/Gbk.h"

namespace novel {
namespace {

// The summary, when there is one, must be what the whole reading gives for
// the same fields; and the scanner must never accept a file the whole
// reading refuses at the top, or one that is not JSON.
TEST(SourceSummary, IsWhatTheWholeReadingGivesOrNothing) {
    struct Case {
        const char* what;
        std::string json;
        // Whether a summary is expected; false covers both texts the scanner leaves to the full
        // reading and texts neither accepts.
        bool summarized;
    };
    const std::string good = GoodSource();
    // Well-formed JSON nested 300 levels deep, used by the "deep nesting" case, which the scanner
    // declines though the whole reading accepts it.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    const Case cases[] = {
        {"good", good, true},
        {"built-in", std::string(BuiltInSourceJson()), true},
        {"second site", std::string(SecondDemoSourceJson()), true},
        {"escapes", Replace(good, "\"测试站\"", R"("\u6d4b\u8bd5\ud842\udfb7 \"q\" \\ \/ \t")"), true},
        {"byte order mark", "\xEF\xBB\xBF" + good, true},
        {"NUL ends the text", good + std::string(1, '\0') + "garbage", true},
        {"last of two names", Replace(good, "\"name\": \"测试站\",", "\"name\": \"a\", \"name\": \"b\","),
         true},
        {"demo site and links",
         Replace(good, "\"headers\"", "\"demoSite\": 2, \"links\": \"book\", \"headers\""), true},
        {"traditional script", Replace(good, "\"headers\"", "\"script\": \"traditional\", \"headers\""),
         true},
        {"a base with slashes", Replace(good, "https://novel.example\"", "https://novel.example//\""), true},
        {"an unknown field of any kind",
         Replace(good, "\"headers\"", "\"x\": [1.5e3, -0, true, null, {}], \"headers\""), true},
        {"pace",
         Replace(good, "\"headers\"", "\"pace\": {\"perHost\": 1, \"gap\": [2000, 4000]}, \"headers\""),
         true},
        {"pace of one member",
         Replace(good, "\"headers\"", "\"pace\": {\"gap\": [0, 0], \"x\": 1}, \"headers\""), true},
        {"pace out of bounds", Replace(good, "\"headers\"", "\"pace\": {\"perHost\": 0}, \"headers\""),
         false},
        {"pace gap of three", Replace(good, "\"headers\"", "\"pace\": {\"gap\": [1, 2, 3]}, \"headers\""),
         false},
        {"pace gap as a fraction", Replace(good, "\"headers\"", "\"pace\": {\"gap\": [1.5, 2]}, \"headers\""),
         false},
        // Left to the whole reading, which accepts them.
        {"null encoding", Replace(good, "\"utf-8\"", "null"), false},
        {"deep nesting", Replace(good, "\"headers\"", "\"x\": " + deep + ", \"headers\""), false},
        // Not JSON: both refuse them.
        {"trailing comma",
         Replace(good, "\"fields\": [2, 1, 0, 0, 0, 0, 0] },", "\"fields\": [2, 1, 0, 0, 0, 0, 0], },"),
         false},
        {"leading zero",
         Replace(good, "[2, 1, 0, 0, 0, 0, 0] },\n  \"search\"", "[2, 01, 0, 0, 0, 0, 0] },\n  \"search\""),
         false},
        {"lone surrogate", Replace(good, "(.*?)</h1>", "\\ud800"), false},
        {"control character", Replace(good, "<h1>", "<h1>\t"), false},
        {"broken UTF-8", Replace(good, "<h1>", "<h1>\xC0\xAF"), false},
        {"huge number", Replace(good, "\"headers\"", "\"x\": 1e999, \"headers\""), false},
        {"text after the object", good + " x", false},
        {"comment", "// a source\n" + good, false},
        {"unterminated", good.substr(0, good.size() / 2), false},
        {"not an object", "[1, 2]", false},
        // Sound JSON that the top-level rules refuse: both refuse it.
        {"demo site 3", Replace(good, "\"headers\"", "\"demoSite\": 3, \"headers\""), false},
        {"nine categories",
         Replace(good, "{ \"caption\": \"玄幻\", \"path\": \"/sort/1/\" }",
                 "{\"caption\":\"a\",\"path\":\"/1\"},{\"caption\":\"a\",\"path\":\"/1\"},"
                 "{\"caption\":\"a\",\"path\":\"/1\"},{\"caption\":\"a\",\"path\":\"/1\"},"
                 "{\"caption\":\"a\",\"path\":\"/1\"},{\"caption\":\"a\",\"path\":\"/1\"},"
                 "{\"caption\":\"a\",\"path\":\"/1\"},{\"caption\":\"a\",\"path\":\"/1\"},"
                 "{\"caption\":\"a\",\"path\":\"/1\"}"),
         false},
        {"empty name", Replace(good, "\"测试站\"", "\"\""), false},
        {"unknown script", Replace(good, "\"headers\"", "\"script\": \"latin\", \"headers\""), false},
        {"script not a string", Replace(good, "\"headers\"", "\"script\": {}, \"headers\""), false},
    };
    for (const Case& c : cases) {
        // The path "/s/one.json" is what yields the stem "one" checked below.
        const std::optional<Source> summary = ReadSourceSummary(c.json, "/s/one.json");
        const SourceLoad whole = ParseSource(c.json, "/s/one.json");
        EXPECT_EQ(summary.has_value(), c.summarized) << c.what;
        // Without a summary the full parse is not checked, since some refused cases are ones it
        // accepts.
        if (!summary) continue;
        // An ASSERT here stops the whole test at the first case the full parse refuses; the
        // message names the case and the parse error.
        ASSERT_TRUE(whole.Ok()) << c.what << ": " << whole.error.Message();
        const Source& full = *whole.source;
        EXPECT_EQ(summary->name, full.name) << c.what;
        EXPECT_EQ(summary->base, full.base) << c.what;
        EXPECT_EQ(summary->encoding, full.encoding) << c.what;
        EXPECT_EQ(summary->demoSite, full.demoSite) << c.what;
        EXPECT_EQ(summary->bookLinks, full.bookLinks) << c.what;
        EXPECT_EQ(summary->script, full.script) << c.what;
        EXPECT_EQ(summary->headers, full.headers) << c.what;
        EXPECT_EQ(summary->pace, full.pace) << c.what;
        EXPECT_EQ(summary->file, full.file) << c.what;
        EXPECT_EQ(summary->stem, "one") << c.what;
        // Sizes are asserted equal before the loop, so indexing the summary's categories cannot
        // run past its end.
        ASSERT_EQ(summary->categories.size(), full.categories.size()) << c.what;
        for (std::size_t i = 0; i < full.categories.size(); ++i) {
            EXPECT_EQ(summary->categories[i].caption, full.categories[i].caption) << c.what;
            EXPECT_EQ(summary->categories[i].path, full.categories[i].path) << c.what;
        }
        // Nothing is compiled for a summary.
        EXPECT_TRUE(summary->list.pattern.Empty()) << c.what;
    }
}

TEST(SourceSummary, ManyAtOnceGiveWhatEachGivesAlone) {
    const std::string good = GoodSource();
    const std::string ji = Replace(good, "\"玄幻\"", "\"\\ud842\\udfb7\"");  // a character GBK lacks
    // An escaped NUL inside the caption, to check that the batch conversion does not cut the text
    // at it.
    const std::string nul = Replace(good, "\"玄幻\"", "\"a\\u0000b\"");
    const std::vector<SourceText> files = {
        {good, "/s/a.json"}, {"[]", "/s/b.json"}, {ji, "/s/c.json"}, {BuiltInSourceJson(), "/s/d.json"}};
    // One result per input, in input order; the "[]" file is not an object, so its slot is empty.
    const auto summaries = ReadSourceSummaries(files);
    ASSERT_EQ(summaries.size(), files.size());
    EXPECT_FALSE(summaries[1].has_value());
    // Only the three files that are objects are compared, each against its own full parse.
    for (std::size_t i : {0u, 2u, 3u}) {
        ASSERT_TRUE(summaries[i].has_value()) << i;
        EXPECT_EQ(summaries[i]->name, ParseSource(files[i].json, files[i].file).source->name);
        EXPECT_EQ(summaries[i]->categories[0].caption,
                  ParseSource(files[i].json, files[i].file).source->categories[0].caption);
    }
    EXPECT_EQ(summaries[2]->categories[0].caption, Utf8ToGbk("𠮷"));
    // A NUL of a caption's own survives the conversion of all at once.
    const auto withNul = ReadSourceSummaries({{good, "/s/a.json"}, {nul, "/s/n.json"}});
    ASSERT_TRUE(withNul[1].has_value());
    // The length 3 is needed: built from the literal alone, the string would stop at the NUL and
    // be just "a".
    EXPECT_EQ(withNul[1]->categories[0].caption, std::string("a\0b", 3));
    // The other file's name is still converted correctly when a caption in the same batch holds a
    // NUL.
    EXPECT_EQ(withNul[0]->name, Utf8ToGbk("测试站"));
}

}  // namespace
}  // namespace novel
