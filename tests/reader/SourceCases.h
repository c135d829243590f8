/*
 * Shared test data for reading source files. GoodSource is one valid source written as JSON.
 * BadSourceCases derives each bad case from it with a single textual Replace, and pairs it with
 * the field the error must name and a part of its reason. SourceFileTest and SourceCatalogTest
 * both walk this one list, so a new case here is checked by the parser directly and again through
 * the catalog, at start-up or on first use.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace novel {

// A valid UTF-8 source; each case below breaks one thing in it.
inline std::string GoodSource() {
    // Cases find exact substrings of this text, spacing and escaped quotes included. Here the
    // search path holds {key} once, each fields list has seven entries naming groups 1 and 2 of a
    // two-group pattern, and the chapter is cut by a pattern with one remove pattern. An edit here
    // can leave a Replace finding nothing.
    return R"({
  "name": "测试站", "base": "https://novel.example", "encoding": "utf-8",
  "headers": ["Referer: https://novel.example/"],
  "categories": [ { "caption": "玄幻", "path": "/sort/1/" } ],
  "list": { "pattern": "<a href=\"(.*?)\">(.*?)</a>", "fields": [2, 1, 0, 0, 0, 0, 0] },
  "search": { "path": "/s?q={key}", "pattern": "<b href=\"(.*?)\">(.*?)</b>", "fields": [2, 1, 0, 0, 0, 0, 0],
              "single": { "pattern": "<h1>(.*?)</h1>", "name": 1 } },
  "contents": { "pattern": "<dd><a href=\"(.*?)\">(.*?)</a></dd>" },
  "chapter": { "pattern": "<div id=\"txt\">(.*?)</div>", "remove": ["<p class=\"ad\">.*?</p>"] }
})";
}

inline std::string Replace(std::string text, const std::string& what, const std::string& with) {
    // Only the first occurrence is replaced; when `what` is absent, a non-fatal expectation fails
    // naming it and the text comes back unchanged, so a case that no longer applies is reported.
    const auto at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

// `count` patterns as JSON list items: "a", "a", ...
inline std::string RepeatedPattern(int count) {
    std::string items;
    // Three gives "a", "a", "a" and zero gives an empty string; the caller adds the comma that
    // joins these to the existing items.
    for (int i = 0; i < count; ++i) items += std::string(i == 0 ? "" : ", ") + "\"a\"";
    return items;
}

// A source file broken in one way, and the error it must get.
struct BadSourceCase {
    const char* what;
    std::string json;
    // The dotted path of the faulty field, list indexes included, e.g. "list.fields[0]"; empty
    // when the fault is in the file as a whole, such as bad JSON or too deep nesting.
    std::string field;
    // Compared with find, so any substring of the full reason matches.
    std::string reason;  // a part of the reason
};

// Every kind of error a source file can have, each breaking GoodSource.
inline std::vector<BadSourceCase> BadSourceCases() {
    // Each limit is crossed by a worked number. The remove list gets 16 added patterns plus the
    // existing one, 17 in all, over a cap of 16. The path holds {key} five times, over 4. Forty
    // brackets go past 32 levels. perHost is 17, against 1 to 16. Interval is 86401, or 1.5, which
    // is not whole, against 0 to 86400. The port is 99999 or 0, against 1 to 65535.
    const std::string good = GoodSource();
    return {
        {"bad JSON", Replace(good, "\"name\": \"测试站\",", "\"name\": \"测试站\""), "",
         "bad JSON: parse error at line 2"},
        {"not an object", "[1, 2]", "", "one object"},
        {"missing name", Replace(good, "\"name\": \"测试站\",", ""), "name", "missing"},
        {"missing list", Replace(good, "\"list\":", "\"lists\":"), "list", "missing"},
        {"missing contents pattern", Replace(good, "\"contents\": { \"pattern\"", "\"contents\": { \"p\""),
         "contents.pattern", "missing"},
        {"wrong kind", Replace(good, "\"name\": \"测试站\"", "\"name\": 5"), "name", "must be a string"},
        {"pattern does not compile", Replace(good, "\"<h1>(.*?)</h1>\"", "\"<h1>(.*?</h1>\""),
         "search.single.pattern", "missing closing parenthesis at offset 13"},
        {"group the pattern lacks",
         Replace(good, "\"fields\": [2, 1, 0, 0, 0, 0, 0] },", "\"fields\": [3, 1, 0, 0, 0, 0, 0] },"),
         "list.fields[0]", "group 3 is not in the pattern, which has 2 groups"},
        {"contents group", Replace(good, "(.*?)</a></dd>\" }", "(.*?)</a></dd>\", \"title\": 4 }"),
         "contents.title", "group 4"},
        {"seven fields", Replace(good, "[2, 1, 0, 0, 0, 0, 0] },\n  \"search\"", "[2, 1] },\n  \"search\""),
         "list.fields", "seven"},
        {"search path without key", Replace(good, "/s?q={key}", "/s?q="), "search.path",
         "does not hold {key}"},
        {"POST without key",
         Replace(good, "\"path\": \"/s?q={key}\",",
                 "\"path\": \"/s\", \"method\": \"POST\", \"body\": \"q=\","),
         "search.body", "neither the path nor the body holds {key}"},
        {"base not http",
         Replace(good, "https://novel.example\", \"encoding", "ftp://novel.example\", \"encoding"), "base",
         "http:// or https://"},
        {"category path not http", Replace(good, "\"/sort/1/\"", "\"javascript:go()\""), "categories[0].path",
         "must start with"},
        {"unknown encoding", Replace(good, "\"utf-8\"", "\"latin-1\""), "encoding",
         "gbk, gb18030, utf-8 or auto"},
        {"unknown script", Replace(good, "\"encoding\"", "\"script\": \"zh-TW\", \"encoding\""), "script",
         "simplified or traditional"},
        {"unknown method",
         Replace(good, "\"path\": \"/s?q={key}\",", "\"path\": \"/s?q={key}\", \"method\": \"PUT\","),
         "search.method", "GET or POST"},
        {"header line", Replace(good, "\"Referer: https://novel.example/\"", "\"Referer\""), "headers[0]",
         "Name: value"},
        // A blank or a zero byte in a name would split or cut the line on the wire.
        {"header name with a blank", Replace(good, "\"Referer: https", "\"X Api: 1\", \"Referer: https"),
         "headers[0]", "without blanks"},
        {"header name with a zero byte",
         Replace(good, "\"Referer: https", "\"X-Key\\u0000: 1\", \"Referer: https"), "headers[0]",
         "without blanks"},
        {"base port out of range", Replace(good, "https://novel.example\"", "https://novel.example:99999\""),
         "base", "port from 1 to 65535"},
        {"base port 0", Replace(good, "https://novel.example\"", "https://novel.example:0\""), "base",
         "port from 1 to 65535"},
        {"chapter without a way to cut",
         Replace(good, "\"pattern\": \"<div id=\\\"txt\\\">(.*?)</div>\", ", ""), "chapter",
         "start and end, or a pattern"},
        {"bad remove pattern", Replace(good, "<p class=\\\"ad\\\">.*?</p>", "[ad"), "chapter.remove[0]",
         "does not compile"},
        {"too many remove patterns",
         Replace(good, "\"remove\": [", "\"remove\": [" + RepeatedPattern(16) + ", "), "chapter.remove",
         "more than 16 patterns"},
        {"key used too often", Replace(good, "/s?q={key}", "/s?q={key}{key}{key}{key}{key}"), "search.path",
         "{key} more than 4 times"},
        {"nested too deep",
         Replace(good, "\"headers\"",
                 "\"x\": " + std::string(40, '[') + std::string(40, ']') + ", \"headers\""),
         "", "nested deeper than 32 levels"},
        {"pace too many at once", Replace(good, "\"headers\"", "\"pace\": {\"perHost\": 17}, \"headers\""),
         "pace.perHost", "from 1 to 16"},
        {"pace gap upside down", Replace(good, "\"headers\"", "\"pace\": {\"gap\": [900, 100]}, \"headers\""),
         "pace.gap", "LOW not above HIGH"},
        {"pace gap one number", Replace(good, "\"headers\"", "\"pace\": {\"gap\": 500}, \"headers\""),
         "pace.gap", "[LOW, HIGH]"},
        {"pace not an object", Replace(good, "\"headers\"", "\"pace\": 2, \"headers\""), "pace",
         "must be an object"},
        {"author path without key",
         Replace(good, "\"path\": \"/s?q={key}\",", "\"path\": \"/s?q={key}\", \"authorPath\": \"/a?q=\","),
         "search.authorPath", "does not hold {key}"},
        {"author body without a path",
         Replace(good, "\"path\": \"/s?q={key}\",", "\"path\": \"/s?q={key}\", \"authorBody\": \"a={key}\","),
         "search.authorBody", "needs search.authorPath"},
        {"interval not a number of seconds",
         Replace(good, "\"path\": \"/s?q={key}\",", "\"path\": \"/s?q={key}\", \"interval\": 1.5,"),
         "search.interval", "whole number of seconds from 0 to 86400"},
        {"interval past a day",
         Replace(good, "\"path\": \"/s?q={key}\",", "\"path\": \"/s?q={key}\", \"interval\": 86401,"),
         "search.interval", "from 0 to 86400"},
        {"next without a group",
         Replace(good, "\"fields\": [2, 1, 0, 0, 0, 0, 0] },",
                 "\"fields\": [2, 1, 0, 0, 0, 0, 0], \"next\": \"next\" },"),
         "list.next", "at least 1 group"},
    };
}

}  // namespace novel
