#include <gtest/gtest.h>

#include "net/RegexExtract.h"
#include "runtime/core/Gbk.h"
#include "runtime/core/Regex.h"

namespace novel {
namespace {

// 𠮷 and 𪚥 lie outside GBK; in GB18030 each is four bytes, two of them
// digits ("\x95\x32\x82\x36" and "\x98\x35\xF1\x37"): a byte-wise (\d+) finds
// digits inside them, which is why non-GBK pages are matched in UTF-8.
TEST(Encoding, ADigitPatternCannotMatchInsideAFourByteCharacter) {
    const std::string utf8 = "第𠮷章𪚥";
    const Text gb18030 = Utf8ToGbk(utf8);
    ASSERT_EQ(gb18030.size(), 2u + 4u + 2u + 4u);

    TextTable bytewise;
    RegexExtract(gb18030, "(\\d+)", bytewise);
    EXPECT_FALSE(bytewise.IsEmpty());  // the fault the UTF-8 matching avoids

    TextTable found;
    ExtractWithStatus(utf8, Regex("(\\d+)", RegexMode::Utf8), found);
    EXPECT_TRUE(found.IsEmpty());
    ExtractWithStatus(utf8 + "12", Regex("(\\d+)", RegexMode::Utf8), found);
    ASSERT_EQ(found.Rows(), 1u);
    EXPECT_EQ(found.At(1, 1), "12");
    // "." takes a whole character, and empty matches step over whole ones.
    ExtractWithStatus(utf8, Regex("第(.)章", RegexMode::Utf8), found);
    ASSERT_EQ(found.Rows(), 1u);
    EXPECT_EQ(found.At(1, 1), "𠮷");
    int matches = 0;
    EXPECT_EQ(Regex("x*", RegexMode::Utf8).ScanAll(utf8, [&](const Regex::Match&) { ++matches; }),
              ScanStatus::Complete);
    EXPECT_EQ(matches, 5);
    // A subject that is not UTF-8 is refused, not read past its end.
    EXPECT_EQ(Regex("a", RegexMode::Utf8).ScanAll("a\xFF", [](const Regex::Match&) {}), ScanStatus::Error);
}

TEST(Encoding, CharactersOutsideGbkSurviveTheDisplayEdgeAndGbkStaysAsItWas) {
    const std::string utf8 = "𠮷野家𪚥";
    const Text text = Utf8ToGbk(utf8);
    EXPECT_EQ(text.find('?'), Text::npos);
    EXPECT_EQ(GbkToUtf8(text), utf8);
    EXPECT_EQ(GbkToUtf16(text), u"𠮷野家𪚥");
    EXPECT_EQ(Utf16ToGbk(u"𠮷野家𪚥"), text);
    // GBK characters are the same bytes as before.
    EXPECT_EQ(Utf8ToGbk("小说"), "\xD0\xA1\xCB\xB5");
}

TEST(Encoding, ABadPatternSaysWhyAndWhere) {
    const Regex bad("ab(c", RegexMode::Utf8);
    EXPECT_FALSE(bad.Valid());
    EXPECT_EQ(bad.ErrorMessage(), "missing closing parenthesis");
    EXPECT_EQ(bad.ErrorOffset(), 4u);
}

}  // namespace
}  // namespace novel
