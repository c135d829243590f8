#pragma once

#include <cstdint>

namespace novel::app {

struct Program;

// A category tab was clicked: tab `n` (1 to 9) is selected. Home (1) shows
// the home face and fetches nothing; any other tab switches to the list and
// starts a list worker for that category.
void SelectCategory(Program& program, std::int32_t n);

}  // namespace novel::app
