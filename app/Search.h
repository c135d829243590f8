#pragma once

#include <cstdint>

namespace novel::app {

struct Program;

// The search button (control index `index`) was clicked: the keyword typed
// in the search box is searched for on a list worker, unless it is empty or
// the hint, or the last search ended less than 30 seconds ago (a message
// says so).
void RequestSearch(Program& program, std::int32_t index);
// A key typed in the search box: Enter searches.
void SearchBoxKey(Program& program, std::int32_t code);

}  // namespace novel::app
