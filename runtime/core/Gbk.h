#pragma once

#include <string>
#include <string_view>

#include "runtime/core/Text.h"

namespace novel {

// The one conversion point between the program's GBK texts and the Unicode
// the display and the outside world speak. Bytes that are not valid in the
// source encoding become U+FFFD (or "?" towards GBK) instead of cutting the
// text short.
std::string GbkToUtf8(std::string_view gbk);
Text Utf8ToGbk(std::string_view utf8);
std::u16string GbkToUtf16(std::string_view gbk);
Text Utf16ToGbk(std::u16string_view utf16);

}  // namespace novel
