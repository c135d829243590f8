#include "reader/PageBuilders.h"

#include <charconv>

#include "reader/SitePatterns.h"
#include "runtime/core/Texts.h"

namespace novel {
namespace {

constexpr std::string_view kTocHeadAfterName =
    "</TITLE><body oncontextmenu=\"event.returnValue=false;\">\r\n<link rel=\"stylesheet\" \r\r\n"
    "type=\"text/css\" href=\"mulu.css\" media=\"all\">";

Text ChapterLinks() {
    return "<DIV id=linkright><A href=\"zebko.html\">" + Text(texts::kBackToContents) +
           "</A>&nbsp;&nbsp;<A href=\"" + Text(texts::kPreviousPage) + "\">" + Text(texts::kPreviousPage) +
           "</A>&nbsp;&nbsp;<A href=\"" + Text(texts::kNextPage) + "\">" + Text(texts::kNextPage) +
           "</A></DIV><BR>";
}

// Appends `text` with "<" and ">" written as entities. GBK trail bytes never
// take the values of "<" or ">", so this is byte-safe. Written straight into
// the page: a contents page holds thousands of titles.
void AppendEscaped(Text& out, std::string_view text) {
    std::size_t from = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '<' && text[at] != '>') continue;
        out.append(text.substr(from, at - from));
        out += text[at] == '<' ? "&lt;" : "&gt;";
        from = at + 1;
    }
    out.append(text.substr(from));
}

void AppendNumber(Text& out, long long value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, static_cast<std::size_t>(end - digits));
}

}  // namespace

Text EscapeAngleBrackets(std::string_view text) {
    Text out;
    out.reserve(text.size());
    AppendEscaped(out, text);
    return out;
}

void MakeChapterAddressesAbsolute(TextTable& chapters, std::string_view bookAddress) {
    const Text base = ReplaceAll(bookAddress, "index.html", "");
    for (std::size_t i = 1; i <= chapters.Rows(); ++i) chapters.At(i, 1) = base + chapters.At(i, 1);
}

Text BuildTocPage(std::string_view bookName, const TextTable& chapters, Random& random) {
    Text page = "<TITLE>" + EscapeAngleBrackets(bookName);
    page += kTocHeadAfterName;
    const std::size_t n = chapters.Rows();
    page.reserve(page.size() + n * 64);
    for (std::size_t i = 1; i <= n; ++i) {
        if (i % 3 == 1) page += "<ul>";
        page += "<li><a href=\"";
        AppendNumber(page, random.Between(kLinkNumberLow, kLinkNumberHigh));
        page += kChapterLinkMarker;
        AppendNumber(page, static_cast<long long>(i));
        page += "\">";
        AppendEscaped(page, chapters.At(i, 2));
        page += "</a></li>";
        if (i % 3 == 0) page += "</ul>";
    }
    return page;
}

Text CutChapterText(std::string_view page) {
    const auto start = page.find(kChapterStartMarker);
    const auto end = page.find(kChapterEndMarker);
    if (start == std::string_view::npos || end == std::string_view::npos || end < start) return {};
    return Text(page.substr(start, end - start));
}

Text BuildChapterPage(std::string_view chapterTitle, std::string_view chapterText) {
    const Text links = ChapterLinks();
    Text page = "<body oncontextmenu=\"event.returnValue=false;\">\r\n<TITLE>\r\n";
    page += EscapeAngleBrackets(chapterTitle);
    page += "</TITLE><LINK rel=stylesheet type=text/css href=\"page.css\" media=all><BODY bgColor=#EAF6F8>"
            "<DIV id=linkleft></DIV>";
    page += links;
    page += "<DIV id=title>";
    page += chapterText;
    page += "</DIV>\r\n<P></P><BR>\r\n<CENTER>\r\n";
    page += links;
    return page;
}

}  // namespace novel
