#pragma once

#include <cstdint>

#include "reader/SiteReader.h"
#include "runtime/core/Text.h"

namespace novel::app {

struct Program;

// The search button (control index `index`) was clicked: the keyword typed
// in the search box is searched for, unless it is empty or the hint. With
// ">全部书源" off the chosen source is asked on a list worker, unless its
// last search ended less than its `search.interval` ago (a message says
// so); with it on every source is asked (AllSearch.h). "作者:名字" searches
// by author.
void RequestSearch(Program& program, std::int32_t index);
// A key typed in the search box: Enter searches.
void SearchBoxKey(Program& program, std::int32_t code);

// What the search box's text asks for: "作者:" or "作者：" before a name
// searches by author; any other text (blanks included) by name, as typed.
SearchQuery QueryOfTyped(const Text& typed);

}  // namespace novel::app
