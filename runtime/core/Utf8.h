#pragma once

#include <string>

namespace novel {

// The UTF-8 bytes of the code point `code` appended to `out` (a code point
// the caller has already checked: at most U+10FFFF, not a surrogate).
void AppendUtf8(std::string& out, char32_t code);

}  // namespace novel
