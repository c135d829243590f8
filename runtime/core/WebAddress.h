#pragma once

#include <cstddef>
#include <string_view>

namespace novel {

// The length of "http://" or "https://" (any letter case) at the start of
// `address`; 0 when it starts with neither.
std::size_t WebSchemeLength(std::string_view address);

// Whether `address` starts with "http://" or "https://" (any letter case)
// and names a host: the only addresses a site's pages are followed to and
// the only ones a pane that shows web pages opens.
bool IsWebAddress(std::string_view address);

}  // namespace novel
