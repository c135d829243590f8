#include "reader/PageBuilders.h"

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

}  // namespace

Text EscapeAngleBrackets(std::string_view text) {
    Text out;
    out.reserve(text.size());
    for (const char c : text) {
        // GBK trail bytes never take the values of "<" or ">", so this is byte-safe.
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out.push_back(c);
    }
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
        page += IntToText(random.Between(kLinkNumberLow, kLinkNumberHigh));
        page += kChapterLinkMarker;
        page += IntToText(static_cast<long long>(i));
        page += "\">";
        page += EscapeAngleBrackets(chapters.At(i, 2));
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
