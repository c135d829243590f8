#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace novel {

// Every text of the program is a byte string in GB18030, which is GBK for
// every GBK character: pages of the site, the generated pages, the bookshelf
// file and the program's own messages. Only the display edge converts (see
// Gbk.h).
using Text = std::string;

// Position of `needle` in `text` counted from 1, searching from position
// `from` (1-based); -1 when absent. An empty needle is found at `from`.
int FindText(std::string_view text, std::string_view needle, int from = 1);

// The same, ignoring ASCII letter case.
int FindTextNoCase(std::string_view text, std::string_view needle, int from = 1);

// Every occurrence of `what` replaced by `with`, searched left to right.
Text ReplaceAll(std::string_view text, std::string_view what, std::string_view with);

Text ToLowerAscii(std::string_view text);
Text ToUpperAscii(std::string_view text);
bool EqualsNoCase(std::string_view a, std::string_view b);

// The run of decimal digits at the start of `text` as a number (leading
// blanks and one sign allowed); 0 when there is none. Saturates at the
// limits of a 32-bit integer.
std::int32_t TextToInt(std::string_view text);

Text IntToText(long long value);

// `text` for a message: whole when it has at most `most` bytes, else its
// first `most` bytes and "... (N bytes)". An address a site or a source
// built can be megabytes long; a message needs its start.
Text Abridged(std::string_view text, std::size_t most = 200);

// `text` as a whole decimal number (digits only, nothing around them) in
// [low, high]; nothing otherwise.
std::optional<int> ParseWholeNumber(std::string_view text, int low, int high);

}  // namespace novel
