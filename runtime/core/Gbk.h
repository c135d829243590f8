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

// GB18030 is the superset of GBK that holds every Unicode character: chapter
// texts are kept in it, so that a character GBK lacks survives to an export.
std::string Gb18030ToUtf8(std::string_view gb18030);
Text Utf8ToGb18030(std::string_view utf8);
// Each character GBK cannot hold becomes one "?" and is counted in
// `*unmappable` (added to it).
Text Utf8ToGbk(std::string_view utf8, std::size_t* unmappable);
Text Utf16ToGbk(std::u16string_view utf16);

}  // namespace novel
