#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/core/Text.h"

namespace novel {

// The one conversion point between the program's texts and the Unicode the
// display and the outside world speak. The program's texts are GB18030, a
// superset of GBK that is byte for byte the same for every GBK character, so
// a GBK text converts exactly as before and characters GBK lacks (a UTF-8
// site's 𠮷) survive as four-byte sequences. Bytes that are not valid in
// the source encoding become U+FFFD (or "?" towards GB18030) instead of
// cutting the text short.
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

// `bytes` in the encoding iconv calls `charset` ("GBK", "UTF-8",
// "BIG5", ...) as UTF-8; nothing when iconv does not know the charset.
std::optional<std::string> CharsetToUtf8(std::string_view bytes, const char* charset);

}  // namespace novel
