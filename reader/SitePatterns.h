#pragma once

#include <string_view>

#include "runtime/core/Text.h"

namespace novel {

// How the novel site's pages are cut. The blanks between "</td>" and "<td"
// are single blanks and must be single blanks in the page.

// One match per novel of a category list; groups 1 to 7 are the row's fields.
inline constexpr std::string_view kCategoryRowPattern =
    "<td.*?><a href=\".*?\">(.*?)</a></td> <td.*?><a target=.*?href=\"(.*?)\">.*?</a>.*?"
    "<a href=\".*?\" target=.*?>(.*?)</a></td> <td.*?><a href=.*?>(.*?)</a></td> "
    "<td class=.*?>(.*?)</td> <td class=.*?>(.*?)</td> <td class=.*? align=.*?>(.*?)</td>";

// One match per novel of a search result table.
inline constexpr std::string_view kSearchRowPattern =
    "<td class=.*?><a href=.*?>(.*?)</a></td> <td class=.*?><a href=\"(.*?)\" target=.*?>(.*?)</a></td> "
    "<td class=.*?>(.*?)</td> <td class=.*?>(.*?)</td> <td class=.*?align=.*?>(.*?)</td> "
    "<td class=.*?align=.*?>(.*?)</td>";

// A single novel's page: group 1 the link, group 2 the title. The link word
// 点击阅读 is GBK.
Text SingleNovelPattern();

// One match per chapter of a contents page: group 1 the relative address,
// group 2 the title.
inline constexpr std::string_view kContentsItemPattern = "<li><a href=\"(.*?)\">(.*?)</a></li>";

// The chapter text of a chapter page starts with this marker ...
inline constexpr std::string_view kChapterStartMarker = "<div id=\"content\">";
// ... and ends right before this one.
inline constexpr std::string_view kChapterEndMarker = "<center><div id=";

// Paths of the site, appended to its base address.
Text CategoryPath(int tab);                 // tabs 2 to 9; empty for others
Text SearchPath(std::string_view keyword);  // the keyword is percent-encoded here

}  // namespace novel
