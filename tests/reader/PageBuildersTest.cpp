/*
 * Checks the reader's page builders against exact text. The contents page is compared with its
 * random link numbers masked out. Chapter addresses are made absolute from the book's address, and
 * chapter text is cut between its two markers. The chapter page is compared byte for byte.
 * Chapters(n) gives rows 1 to n with addresses 1001.html upward and titles C1 to Cn, so each
 * expected page can be spelled out.
 */
#include <gtest/gtest.h>

#include <regex>

#include "reader/PageBuilders.h"
#include "runtime/core/Gbk.h"

namespace novel {
namespace {

// Every contents page starts with exactly this head, the odd \r\n and \r\r\n line ends included;
// "Book" is the name the tests pass in.
const Text kHead =
    "<TITLE>Book</TITLE><body oncontextmenu=\"event.returnValue=false;\">\r\n<link rel=\"stylesheet\" \r\r\n"
    "type=\"text/css\" href=\"mulu.css\" media=\"all\">";

ChapterRows Chapters(int n) {
    ChapterRows t(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
        t.Row(static_cast<std::size_t>(i)).address = std::to_string(1000 + i) + ".html";
        t.Row(static_cast<std::size_t>(i)).title = "C" + std::to_string(i);
    }
    return t;
}

// The page with every random link number replaced by "#", so structure can be compared.
Text WithoutLinkNumbers(const Text& page) {
    // Link numbers run eight to ten digits, so masking that width makes two pages built with
    // different random numbers compare equal.
    return std::regex_replace(page, std::regex("href=\"[0-9]{8,10}id:"), "href=\"#id:");
}

Text Item(int i) {
    return "<li><a href=\"#id:" + std::to_string(i) + "\">C" + std::to_string(i) + "</a></li>";
}

// Chapters go three to a <ul>: seven give two closed lists and a third holding only C7 with no
// closing tag, and zero give the head alone.
TEST(TocPage, ChaptersThreeToAListWithTheLastListLeftOpen) {
    struct Case {
        int chapters;
        Text body;
    } cases[] = {
        {0, ""},
        {3, "<ul>" + Item(1) + Item(2) + Item(3) + "</ul>"},
        {7, "<ul>" + Item(1) + Item(2) + Item(3) + "</ul><ul>" + Item(4) + Item(5) + Item(6) + "</ul><ul>" +
                Item(7)},
    };
    for (const auto& c : cases) {
        // A fresh clock-seeded Random for each case shows the masked page does not depend on the
        // seed.
        Random random;
        random.SeedFromClock();
        EXPECT_EQ(WithoutLinkNumbers(BuildTocPage("Book", Chapters(c.chapters), random)), kHead + c.body)
            << c.chapters;
    }
}

TEST(TocPage, LinkNumbersAreFreshEightToTenDigitsInRange) {
    Random random;
    random.SeedFromClock();
    const Text a = BuildTocPage("Book", Chapters(300), random);
    const Text b = BuildTocPage("Book", Chapters(300), random);
    // Two builds from one Random draw new numbers, so the pages differ while their masked
    // structure is the same.
    EXPECT_NE(a, b);
    EXPECT_EQ(WithoutLinkNumbers(a), WithoutLinkNumbers(b));
    std::smatch m;
    Text rest = a;
    int seen = 0;
    // Each search restarts after the last match, so each link is counted once: 300 chapters must
    // give 300 numbers, each within the bounds.
    while (std::regex_search(rest, m, std::regex("href=\"([0-9]+)id:"))) {
        const long long n = std::stoll(m[1]);
        EXPECT_GE(n, kLinkNumberLow);
        EXPECT_LE(n, kLinkNumberHigh);
        ++seen;
        rest = m.suffix();
    }
    EXPECT_EQ(seen, 300);
}

TEST(TocPage, SiteTextsCannotAddMarkup) {
    Random random;
    ChapterRows chapters(1);
    chapters.Row(1).title = "<script>x</script>&amp;";
    const Text page = BuildTocPage("<b>Name</b>", chapters, random);
    // rfind at 0 checks that the page opens with the escaped title; in the chapter title the angle
    // brackets are escaped, but "&amp;" comes out as written.
    EXPECT_EQ(page.rfind("<TITLE>&lt;b&gt;Name&lt;/b&gt;</TITLE>", 0), 0u);
    EXPECT_NE(page.find("&lt;script&gt;x&lt;/script&gt;&amp;</a></li>"), Text::npos);
}

TEST(ChapterAddresses, BookFolderPlusRelativeAddress) {
    struct Case {
        const char* book;
        const char* expected;
    } cases[] = {
        {"http://s/b/1/index.html", "http://s/b/1/1001.html"},
        {"http://s/index.html/b/index.html", "http://s//b/1001.html"},  // both occurrences go
        {"http://s/b/1/", "http://s/b/1/1001.html"},
        {"http://s/b/1", "http://s/b/11001.html"},  // no "index.html": the address as it is
    };
    for (const auto& c : cases) {
        ChapterRows t = Chapters(1);
        MakeChapterAddressesAbsolute(t, c.book);
        EXPECT_EQ(t.Row(1).address, c.expected) << c.book;
    }
}

TEST(ChapterText, CutBetweenTheMarkers) {
    Text page(99, 'h');
    page += "<div id=\"content\">";
    // The filler brings the page to 5099 bytes, so the cut from the start marker at offset 99 to
    // "<center>" is 5099 - 99 = 5000 bytes, the start marker included.
    page += Text(5100 - 1 - page.size(), 'x');
    page += "<center><div id=\"footer\">";
    const Text text = CutChapterText(page);
    EXPECT_EQ(text.size(), 5000u);
    EXPECT_EQ(text.substr(0, 18), "<div id=\"content\">");

    // A missing marker, or an end marker that comes before the start, gives empty text.
    for (const char* bad :
         {"no markers", "<div id=\"content\">only start", "<center><div id=x>end first<div id=\"content\">"})
        EXPECT_EQ(CutChapterText(bad), "") << bad;
}

TEST(ChapterPage, ByteForByte) {
    const Text links = Utf8ToGbk(
        "<DIV id=linkright><A href=\"zebko.html\">返回目录</A>&nbsp;&nbsp;<A href=\"上一页\">上一页</A>"
        "&nbsp;&nbsp;<A href=\"下一页\">下一页</A></DIV><BR>");
    const Text expected =
        "<body oncontextmenu=\"event.returnValue=false;\">\r\n<TITLE>\r\nT &lt;1&gt;</TITLE><LINK "
        "rel=stylesheet "
        "type=text/css href=\"page.css\" media=all><BODY bgColor=#EAF6F8><DIV id=linkleft></DIV>" +
        links + "<DIV id=title><div id=\"content\">text</DIV>\r\n<P></P><BR>\r\n<CENTER>\r\n" + links;
    // The title's angle brackets are escaped, and the GBK links block appears both before the text
    // and after the closing CENTER.
    EXPECT_EQ(BuildChapterPage("T <1>", "<div id=\"content\">text"), expected);
}

}  // namespace
}  // namespace novel
