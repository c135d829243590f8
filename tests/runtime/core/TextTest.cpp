#include <gtest/gtest.h>

#include "runtime/core/Gbk.h"
#include "runtime/core/Text.h"
#include "runtime/core/Texts.h"

namespace novel {
namespace {

TEST(Text, FindIsOneBasedAndMinusOneWhenAbsent) {
    EXPECT_EQ(FindText("abcabc", "c"), 3);
    EXPECT_EQ(FindText("abcabc", "c", 4), 6);
    EXPECT_EQ(FindText("abcabc", "x"), -1);
    EXPECT_EQ(FindTextNoCase("HTTP://Site/x", "site"), 8);
    EXPECT_EQ(FindTextNoCase("abc", "D"), -1);
}

TEST(Text, ReplaceAllRemovesEveryOccurrence) {
    EXPECT_EQ(ReplaceAll("http://s/b/index.htmlindex.html", "index.html", ""), "http://s/b/");
    EXPECT_EQ(ReplaceAll("aaa", "a", "bb"), "bbbbbb");
}

TEST(Text, TextToIntTakesTheLeadingDigits) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"12", 12}, {"13abc", 13}, {"", 0}, {"x1", 0}, {"-7", -7}, {"99999999999", 2147483647},
    };
    for (const auto& c : cases) EXPECT_EQ(TextToInt(c.text), c.value) << c.text;
}

TEST(Gbk, RoundTripsChineseAndReplacesBrokenBytes) {
    const std::string utf8 = "小说 abc";
    const Text gbk = Utf8ToGbk(utf8);
    EXPECT_EQ(gbk, "\xD0\xA1\xCB\xB5 abc");
    EXPECT_EQ(GbkToUtf8(gbk), utf8);
    EXPECT_EQ(Utf16ToGbk(GbkToUtf16(gbk)), gbk);
    EXPECT_EQ(GbkToUtf16(gbk), u"小说 abc");
    // A lone lead byte at the end does not cut the text short.
    EXPECT_EQ(GbkToUtf8("ab\xD0"), "ab\xEF\xBF\xBD");
}

// GB18030 holds what GBK lacks; towards GBK each such character is one "?",
// counted, however many bytes it takes in UTF-8.
TEST(Gbk, Gb18030KeepsEveryCharacterAndGbkCountsWhatItLacks) {
    const std::string utf8 = "小\u00A0𠮷说";
    const Text gb18030 = Utf8ToGb18030(utf8);
    EXPECT_EQ(gb18030, "\xD0\xA1\x81\x30\x84\x32\x95\x34\xB2\x35\xCB\xB5");
    EXPECT_EQ(Gb18030ToUtf8(gb18030), utf8);
    std::size_t unmappable = 0;
    EXPECT_EQ(Utf8ToGbk(utf8, &unmappable), "\xD0\xA1??\xCB\xB5");
    EXPECT_EQ(unmappable, 2u);
    // A broken lead byte is replaced alone; the bytes after it survive.
    EXPECT_EQ(Gb18030ToUtf8("\x81<b>"), "\xEF\xBF\xBD<b>");
}

// The generated GBK constants match their UTF-8 spelling.
TEST(Texts, ConstantsAreTheGbkOfTheirWords) {
    struct Case {
        std::string_view gbk;
        const char* utf8;
    } cases[] = {
        {texts::kProgramCaption, "澜舟小说阅读器 2013 Bate版"},
        {texts::kSearchHint, "请输入搜索内容(请输入小说关键字，勿输入全名)"},
        {texts::kEmptyKeyword, "       请输入搜索内容！！！       "},
        {texts::kSearchTooSoon, "       对不起，两次搜索的间隔时间不得少于 30 秒！！！       "},
        {texts::kAddedToShelfTail, "  已加入我的书库！！！       "},
        {texts::kNoticeImageAd1Key, "图片广告位A1:"},
        {texts::kLatestVersionSuffix, " 请到作者Qzone下载"},
        {texts::kStatusChecking, "正在检查版本…"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.gbk, Utf8ToGbk(c.utf8)) << c.utf8;
}

}  // namespace
}  // namespace novel
