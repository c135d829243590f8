#include <gtest/gtest.h>

#include "runtime/core/Gbk.h"
#include "store/Placeholder.h"

namespace novel {
namespace {

Text G(std::string_view utf8) { return Utf8ToGbk(utf8); }

// `count` Chinese characters, each line in markup as the sites write it.
Text Chapter(std::size_t count) {
    Text text = "<div id=\"content\">";
    for (std::size_t i = 0; i < count; ++i) {
        text += G("字");
        if (i % 20 == 19) text += "<br />&nbsp;&nbsp;&nbsp;&nbsp;\r\n";
    }
    return text + "</div>";
}

TEST(PlaceholderTest, VisibleCharactersCountCharactersNotBytesOrMarkup) {
    const struct {
        Text text;
        std::size_t characters;
    } cases[] = {
        {"", 0},
        {"<p>&nbsp;&nbsp;" + G("第一章") + "</p>", 3},
        {G("　　全角空格") + "\r\n\t ", 4},
        {"a<b>c</b>&amp;d", 4},    // an entity is one character (a blank only when it is one)
        {"\x81\x30\x81\x30x", 2},  // a four-byte GB18030 character is one
        {"<div unclosed", 0},
        {Chapter(250), 250},
    };
    for (const auto& c : cases) EXPECT_EQ(VisibleCharacters(c.text), c.characters) << c.text;
}

TEST(PlaceholderTest, ShortTextsAndStandInPhrasesAreNotKept) {
    PlaceholderRules rules;
    rules.sourcePatterns = {G("本站.{0,12}防盗"), G("[未闭合")};
    const Text real = Chapter(400);
    const struct {
        Text text;
        bool placeholder;
    } cases[] = {
        {real, false},
        // 150 characters are 300 bytes: counted as characters, it is short.
        {Chapter(150), true},
        {Chapter(199), true},
        {Chapter(200), false},
        {real + G("请求过快，请稍后"), true},
        {G("<p>章节内容正在手打中，请稍后访问</p>") + real, true},
        {real + G("访问过于频繁"), true},
        {real + G("本站启用了防盗"), true},  // the source's regular expression
        {real + G("[未闭合"), true},         // one that does not compile is plain text
        {real + G("本站风景很好，没有防盗"), false},
        // The phrase's bytes across a character boundary are not the phrase:
        // B0C7 EBC7 F3B9 FDBF ECA1 holds C7EB C7F3 B9FD BFEC (请求过快) one
        // byte in.
        {real + "\xB0\xC7\xEB\xC7\xF3\xB9\xFD\xBF\xEC\xA1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsPlaceholder(c.text, rules), c.placeholder) << c.text.substr(0, 80);

    rules.minimumCharacters = 0;
    EXPECT_FALSE(IsPlaceholder("", rules));
    EXPECT_FALSE(IsPlaceholder(Chapter(10), rules));
}

}  // namespace
}  // namespace novel
