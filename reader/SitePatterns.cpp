/*
 * Builds the built-in site's single-novel pattern and its category and search paths; nothing is
 * kept between calls.
 */
#include "reader/SitePatterns.h"

#include "net/RegexExtract.h"
#include "runtime/core/Texts.h"

namespace novel {

Text SingleNovelPattern() {
    return "<a class=.*?href=\"(.*?)\" title=\"(.*?)\" target=.*?>" + Text(texts::kReadLinkWord) + "</a>";
}

Text CategoryPath(int tab) {
    // Tab 2 yields sort1 and tab 8 sort7; tab 9 takes the full list, and any other tab gets the
    // empty path.
    if (tab >= 2 && tab <= 8) return "/book/sort" + IntToText(tab - 1) + "/0/1.htm";
    if (tab == 9) return "/modules/article/articlelist.php?fullflag=1";
    return {};
}

Text SearchPath(std::string_view keyword) {
    return "/modules/article/search.php?searchkey=" + PercentEncode(keyword) + "&searchtype=articlename";
}

}  // namespace novel
