/*
 * Builds the HTML pages the reader shows from a site's pages. BuildTocPage writes the contents
 * page, whose links carry kChapterLinkMarker and a chapter index. BuildChapterPage wraps a chapter
 * text cut out by CutChapterText with links back to the contents and to the previous and next
 * page. BuildChapterErrorPage stands in for a failed chapter, with a retry link of the same form.
 * These targets are what the link handler reads back, so the marker and step words must match on
 * both sides.
 */
#include "reader/PageBuilders.h"

#include <charconv>
#include <cstring>

#include "reader/SitePatterns.h"
#include "runtime/core/Escape.h"
#include "runtime/core/Texts.h"

namespace novel {
namespace {

constexpr std::string_view kTocHeadAfterName =
    "</TITLE><body oncontextmenu=\"event.returnValue=false;\">\r\n<link rel=\"stylesheet\" \r\r\n"
    "type=\"text/css\" href=\"mulu.css\" media=\"all\">";

Text ChapterLinks() {
    // The previous and next links use the step words themselves as targets, so a click is
    // recognised by finding those words in the target; this row of links goes both above and below
    // the chapter text.
    return "<DIV id=linkright><A href=\"zebko.html\">" + Text(texts::kBackToContents) +
           "</A>&nbsp;&nbsp;<A href=\"" + Text(texts::kPreviousPage) + "\">" + Text(texts::kPreviousPage) +
           "</A>&nbsp;&nbsp;<A href=\"" + Text(texts::kNextPage) + "\">" + Text(texts::kNextPage) +
           "</A></DIV><BR>";
}

void AppendNumber(Text& out, long long value) {
    // 24 bytes hold any long long in decimal with its sign (at most 20 characters), so to_chars
    // always has room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));
}

// The first place of `marker` in `text`. memmem rather than find: find looks
// for the marker's first byte and compares from there, and a marker that
// starts with "<" stops it at every tag of a page.
std::size_t Find(std::string_view text, std::string_view marker) {
    const void* at = memmem(text.data(), text.size(), marker.data(), marker.size());
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text.data()) : std::string_view::npos;
}

}  // namespace

void MakeChapterAddressesAbsolute(ChapterRows& chapters, std::string_view bookAddress) {
    // The book address ".../b/index.html" with a chapter address "12.html" gives ".../b/12.html";
    // a book address without "index.html" has the relative address appended to it unchanged.
    const Text base = ReplaceAll(bookAddress, "index.html", "");
    for (ChapterRow& chapter : chapters) chapter.address = base + chapter.address;
}

Text BuildTocPage(std::string_view bookName, const ChapterRows& chapters, Random& random) {
    Text page = "<TITLE>" + Escaped(bookName, EscapeRules::PageText);
    page += kTocHeadAfterName;
    const std::size_t n = chapters.Rows();
    // About 64 bytes a chapter row, so the page seldom reallocates while the rows are appended.
    page.reserve(page.size() + n * 64);
    for (std::size_t i = 1; i <= n; ++i) {
        // Rows go three to a list: a <ul> opens before rows 1, 4, 7… and closes after rows 3, 6,
        // 9….
        if (i % 3 == 1) page += "<ul>";
        page += "<li><a href=\"";
        // Each target is random digits, the marker, then the 1-based row index, e.g.
        // "48213907id:5"; the handler reads only what follows the marker.
        AppendNumber(page, random.Between(kLinkNumberLow, kLinkNumberHigh));
        page += kChapterLinkMarker;
        AppendNumber(page, static_cast<long long>(i));
        page += "\">";
        AppendEscaped(page, chapters.Row(i).title, EscapeRules::PageText);
        page += "</a></li>";
        if (i % 3 == 0) page += "</ul>";
    }
    return page;
}

Text CutChapterText(std::string_view page) {
    return CutChapterText(page, kChapterStartMarker, kChapterEndMarker);
}

Text CutChapterText(std::string_view page, std::string_view startMarker, std::string_view endMarker) {
    const auto start = Find(page, startMarker);
    const auto end = Find(page, endMarker);
    // A missing marker, or an end marker found before the start marker, gives empty text; the
    // start marker itself is kept in the result and the end marker is not.
    if (start == std::string_view::npos || end == std::string_view::npos || end < start) return {};
    return Text(page.substr(start, end - start));
}

Text BuildChapterPage(std::string_view chapterTitle, std::string_view chapterText) {
    constexpr std::string_view head = "<body oncontextmenu=\"event.returnValue=false;\">\r\n<TITLE>\r\n";
    constexpr std::string_view afterTitle =
        "</TITLE><LINK rel=stylesheet type=text/css href=\"page.css\" media=all><BODY bgColor=#EAF6F8>"
        "<DIV id=linkleft></DIV>";
    constexpr std::string_view beforeText = "<DIV id=title>";
    constexpr std::string_view afterText = "</DIV>\r\n<P></P><BR>\r\n<CENTER>\r\n";
    const Text links = ChapterLinks();
    Text page;
    // One allocation for the whole page (an escaped title grows by at most
    // 3 bytes a character): the chapter text is tens of kilobytes.
    page.reserve(head.size() + 4 * chapterTitle.size() + afterTitle.size() + 2 * links.size() +
                 beforeText.size() + chapterText.size() + afterText.size());
    page += head;
    AppendEscaped(page, chapterTitle, EscapeRules::PageText);
    page += afterTitle;
    page += links;
    page += beforeText;
    page += chapterText;
    page += afterText;
    page += links;
    return page;
}

Text BuildChapterErrorPage(std::string_view chapterTitle, std::string_view reason, std::int32_t index) {
    // The look of the waiting page it replaces.
    constexpr std::string_view style =
        "<style>html,body{height:100%;margin:0}body{background:#EAF6F8;color:#4a6572;"
        "font-family:\"WenQuanYi Micro Hei\",\"Microsoft YaHei\",sans-serif;display:flex;"
        "align-items:center;justify-content:center}.box{text-align:center}h3{color:#a04040}"
        "a{color:#2f6f7f;margin:0 12px}</style>";
    Text page = "<html><head><title>";
    AppendEscaped(page, chapterTitle, EscapeRules::PageText);
    page += "</title>";
    page += style;
    page += "</head><body><div class=box><h3>";
    page += texts::kChapterFailed;
    page += "</h3><p>";
    AppendEscaped(page, chapterTitle, EscapeRules::PageText);
    page += "</p><p>";
    AppendEscaped(page, reason, EscapeRules::PageText);
    page += "</p><p><a href=\"";
    // The same kind of link as the contents page's, so the reader's link
    // handler takes it as a click on the chapter.
    AppendNumber(page, kLinkNumberLow);
    page += kChapterLinkMarker;
    AppendNumber(page, index);
    page += "\">";
    page += texts::kRetry;
    page += "</a><a href=\"";
    // The contents page is reached by its file name, relative to this page in the same folder.
    page += kTocPageName;
    page += "\">";
    page += texts::kBackToContents;
    page += "</a></p></div></body></html>";
    return page;
}

}  // namespace novel
