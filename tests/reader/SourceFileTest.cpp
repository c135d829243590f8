/*
 * Checks ParseSource, the two shipped sources, fallback choice, finding a book's source by host,
 * and how a search request carries its keyword. ParseSource gives a SourceLoad holding either a
 * Source with its patterns compiled, or an error naming file, field and reason. Copies of a Source
 * share the compiled regex. A catalog whose folder is missing still lists the shipped sources.
 * When a name or file cannot be used, ChooseSource falls back to the built-in one and fills in the
 * error text.
 */
#include <gtest/gtest.h>

#include <string>

#include "SourceCases.h"
#include "reader/SiteReader.h"
#include "reader/SourceCatalog.h"
#include "reader/SourceFile.h"
#include "runtime/core/Gbk.h"

namespace novel {
namespace {

TEST(SourceFile, AGoodFileLoadsWithItsPatternsCompiledOnce) {
    // The stem comes from the path: "/x/good.json" gives "good".
    const SourceLoad load = ParseSource(GoodSource(), "/x/good.json");
    ASSERT_TRUE(load.Ok()) << load.error.Message();
    const Source& source = *load.source;
    EXPECT_EQ(source.name, Utf8ToGbk("测试站"));
    EXPECT_EQ(source.stem, "good");
    // Each header line is stored with "\r\n" after it.
    EXPECT_EQ(source.headers, "Referer: https://novel.example/\r\n");
    ASSERT_EQ(source.categories.size(), 1u);
    EXPECT_EQ(source.categories[0].caption, Utf8ToGbk("玄幻"));
    // The file's "utf-8" encoding also decides how the search key is encoded.
    EXPECT_EQ(source.search.keyEncoding, SourceEncoding::Utf8);
    // The contents section names no groups, so address and title fall back to groups 1 and 2.
    EXPECT_EQ(source.contents.address, 1);
    EXPECT_EQ(source.contents.title, 2);
    // A copy shares the compiled patterns.
    const Source copy = source;
    // Equal raw pointers show the copy reuses the compiled pattern rather than compiling again.
    EXPECT_EQ(copy.list.pattern.regex.get(), source.list.pattern.regex.get());
}

TEST(SourceFile, EveryBadKindNamesTheFileTheFieldAndTheReason) {
    for (const BadSourceCase& c : BadSourceCases()) {
        const SourceLoad load = ParseSource(c.json, "/srv/sources/bad.json");
        ASSERT_FALSE(load.Ok()) << c.what;
        EXPECT_EQ(load.error.field, c.field) << c.what << ": " << load.error.Message();
        EXPECT_NE(load.error.reason.find(c.reason), std::string::npos)
            << c.what << ": " << load.error.Message();
        // rfind at 0 checks that the message starts with the path followed by ": ".
        EXPECT_EQ(load.error.Message().rfind("/srv/sources/bad.json: ", 0), 0u) << c.what;
    }
}

TEST(SourceFile, TheShippedFilesLoadAndABrokenChoiceFallsBackToTheBuiltInSource) {
    const Source& builtIn = BuiltInSource();
    EXPECT_EQ(builtIn.categories.size(), 8u);
    EXPECT_TRUE(builtIn.bookLinks);
    EXPECT_FALSE(builtIn.MatchesUtf8());
    EXPECT_TRUE(ParseSource(SecondDemoSourceJson(), "yunge.json").Ok());

    // A folder that does not exist adds nothing, leaving the two shipped sources, found here by
    // stem and by name.
    const SourceCatalog catalog = LoadSourceCatalog({"/nonexistent"});
    ASSERT_EQ(catalog.sources.size(), 2u);
    EXPECT_NE(catalog.Find("yunge"), nullptr);
    EXPECT_NE(catalog.Find("云阁书苑"), nullptr);
    std::string error;
    EXPECT_EQ(ChooseSource(catalog, "yunge", error).name, Utf8ToGbk("云阁书苑"));
    // An unknown name or an unreadable file falls back to the built-in source, and `error`
    // receives the reason.
    EXPECT_EQ(ChooseSource(catalog, "nosuch", error).name, builtIn.name);
    EXPECT_EQ(error, "no source named nosuch");
    EXPECT_EQ(ChooseSource(catalog, "/nonexistent/x.json", error).name, builtIn.name);
    EXPECT_EQ(error, "/nonexistent/x.json: cannot be read");
}

TEST(SourceFile, ABooksSourceIsTheOneOnItsHostElseTheChosenOne) {
    Source a = BuiltInSource();
    a.base = "http://a.example";
    Source b = BuiltInSource();
    b.name = "b";
    b.base = "https://B.example:443";
    const std::vector<Source> sources = {a, b};
    // Sources match on scheme, host and port, host case ignored: ":443" is the https default, so
    // B.example matches, while plain http means port 80 and falls back to `a`, the very object
    // passed in.
    EXPECT_EQ(SourceForAddress(sources, "https://b.example/book/1/", a).name, "b");
    EXPECT_EQ(&SourceForAddress(sources, "http://b.example/book/1/", a), &a);  // another port
    EXPECT_EQ(&SourceForAddress(sources, "http://c.example/", a), &a);
}

// A keyword typed in the other script is sent in the site's; one already in
// it is sent byte for byte as typed.
TEST(SearchKeyword, IsSentInTheSourcesScript) {
    const Source& simplified = BuiltInSource();
    EXPECT_EQ(simplified.script, SourceScript::Simplified);
    const Text typed = SearchRequest(simplified, "http://s.example", Utf8ToGbk("剑来")).address;
    EXPECT_NE(typed.find("%BD%A3%C0%B4"), std::string::npos) << typed;  // 剑来 in GBK
    // The traditional form is turned into the simplified one before sending, so the address is
    // identical.
    EXPECT_EQ(SearchRequest(simplified, "http://s.example", Utf8ToGbk("劍來")).address, typed);

    // Adding "script" to the good source makes it a traditional-script source with UTF-8 keys.
    const SourceLoad load = ParseSource(
        Replace(GoodSource(), "\"encoding\"", "\"script\": \"traditional\", \"encoding\""), "t.json");
    ASSERT_TRUE(load.Ok()) << load.error.Message();
    EXPECT_EQ(load.source->script, SourceScript::Traditional);
    // UTF-8 keys: 劍來, and 𠮷, which GBK lacks, kept.
    EXPECT_EQ(SearchRequest(*load.source, "https://t.example", Utf8ToGb18030("剑来𠮷")).address,
              "https://t.example/s?q=%E5%8A%8D%E4%BE%86%F0%A0%AE%B7");
}

TEST(SearchKeyword, AnAuthorSearchGoesToTheAuthorPathWithTheSameMethod) {
    const Source& builtIn = BuiltInSource();
    EXPECT_EQ(builtIn.search.interval, 30);
    const PageRequest byName = SearchRequest(builtIn, "http://s.example", Utf8ToGbk("烽火"));
    const PageRequest byAuthor =
        SearchRequest(builtIn, "http://s.example", SearchQuery{Utf8ToGbk("烽火"), SearchBy::Author});
    // For the built-in source, an author search differs only in the searchtype parameter.
    EXPECT_EQ(byAuthor.address, Replace(byName.address, "searchtype=articlename", "searchtype=author"));

    const SourceLoad post =
        ParseSource(Replace(GoodSource(), "\"path\": \"/s?q={key}\",",
                            "\"path\": \"/s\", \"method\": \"post\", \"body\": "
                            "\"q={key}\", \"authorPath\": \"/a\", \"authorBody\": \"w={key}\","),
                    "p.json");
    ASSERT_TRUE(post.Ok()) << post.error.Message();
    EXPECT_EQ(post.source->search.interval, 0);
    const PageRequest request =
        SearchRequest(*post.source, "https://t.example", SearchQuery{"ab", SearchBy::Author});
    // A lowercase "post" is accepted and sent as "POST"; an author search uses authorPath and
    // authorBody, with {key} replaced by the keyword as given.
    EXPECT_EQ(request.address, "https://t.example/a");
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, "w=ab");
}

}  // namespace
}  // namespace novel
