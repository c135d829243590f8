#include <gtest/gtest.h>

#include "reader/ChapterTitles.h"
#include "runtime/core/Gbk.h"

namespace novel {
namespace {

TitleKey Key(std::string_view utf8) { return NormaliseTitle(Utf8ToGbk(utf8)); }

TEST(NormaliseTitle, ReadsTheNumberAndTheNameAsSitesWriteThem) {
    struct Case {
        const char* title;  // UTF-8
        std::int64_t number;
        const char* name;  // UTF-8
    } cases[] = {
        {"第十二章 夜雨", 12, "夜雨"},
        {"第12章 夜雨", 12, "夜雨"},
        {"012 夜雨", 12, "夜雨"},
        {"第１２章：夜雨！", 12, "夜雨"},
        {"  第 12 章　夜雨…", 12, "夜雨"},
        {"第一千零一章 夜雨", 1001, "夜雨"},
        {"第两百章 夜雨", 200, "夜雨"},
        {"第十章", 10, ""},
        {"第二十章", 20, ""},
        {"第一百零五回 夜雨", 105, "夜雨"},
        {"第三万二千章", 32000, ""},
        {"第〇〇七章 夜雨", 7, "夜雨"},
        {"第一卷 第十二章 夜雨", 12, "夜雨"},
        {"第2卷 第3章 夜雨", 3, "夜雨"},
        {"第一卷", -1, ""},
        {"一阵冷风", -1, "1阵冷风"},  // a name that opens with 一 keeps it
        {"夜雨", -1, "夜雨"},
        {"第12章 Night Rain (上)", 12, "nightrain上"},
        {"第12章 ＮＩＧＨＴ，三人行", 12, "night3人行"},
        {"序章", -1, "序章"},
        {"", -1, ""},
    };
    for (const Case& c : cases) {
        const TitleKey key = Key(c.title);
        EXPECT_EQ(key.number, c.number) << c.title;
        EXPECT_EQ(key.name, Utf8ToGbk(c.name)) << c.title;
    }
}

TEST(NormaliseTitle, OddBytesAreKeptWithoutReadingPastTheEnd) {
    // A lone lead byte at the end, a four-byte character, a lone high byte.
    const std::string titles[] = {"\xB5", "12\x81", "\x81\x30\x81\x30 A", "\x80x"};
    for (const std::string& title : titles) EXPECT_NO_FATAL_FAILURE(NormaliseTitle(title)) << title;
    EXPECT_EQ(NormaliseTitle("\x81\x30\x81\x30 A").name,
              "\x81\x30\x81\x30"
              "a");
}

ChapterRows Contents(std::initializer_list<const char*> titles) {
    ChapterRows rows;
    int n = 0;
    for (const char* title : titles) rows.Append({"/c/" + std::to_string(++n), Utf8ToGbk(title)});
    return rows;
}

TEST(ChapterTitleIndex, FindsByTitleThenByNameThenByNumber) {
    const ChapterTitleIndex index(Contents({
        "第一卷 风起",     // 1: a volume heading listed as a row
        "第1章 初见",      // 2
        "第2章 夜雨",      // 3
        "第3章 归途",      // 4
        "第3章 归途",      // 5: listed twice: the first wins
        "第5章 新的名字",  // 6 (no chapter 4)
        "江湖",            // 7: without a number
        "第7章 重逢",      // 8
        "第8章 重逢",      // 9: a name two chapters share
    }));
    struct Case {
        const char* title;
        std::size_t row;
        TitleMatch match;
    } cases[] = {
        {"第二章 夜雨", 3, TitleMatch::Title},
        {"002 夜雨", 3, TitleMatch::Title},
        {"第三章：归途", 4, TitleMatch::Title},
        {"第九十九章 江湖", 7, TitleMatch::Title},   // the name alone, unique
        {"第五章 旧的名字", 6, TitleMatch::Number},  // same number, other name
        {"第四章 夜行", 0, TitleMatch::None},        // the site lacks chapter 4
        {"第九章 重逢", 0, TitleMatch::None},        // a name two chapters share tells nothing
        {"完本感言", 0, TitleMatch::None},
    };
    for (const Case& c : cases) {
        const ChapterPlace place = index.Find(Utf8ToGbk(c.title));
        EXPECT_EQ(place.row, c.row) << c.title;
        EXPECT_EQ(place.match, c.match) << c.title;
    }
}

}  // namespace
}  // namespace novel
