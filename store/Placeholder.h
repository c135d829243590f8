#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "runtime/core/Text.h"

namespace novel {

// Sites answer a client that asks too fast, or a chapter not yet typed up,
// with a short stand-in page. Such a text is shown as it came but never
// stored, so the next visit fetches the chapter again.
struct PlaceholderRules {
    // A text with fewer visible characters than this is a stand-in.
    std::size_t minimumCharacters = 200;
    // The source's own patterns: regular expressions over the visible text,
    // matched byte for byte like the site patterns (a GBK character is two
    // bytes to "."); one that does not compile is looked for as plain text.
    std::vector<Text> sourcePatterns;
};

// The chapter text without its markup: tags removed, each character
// reference one character (the indenting ones, "&nbsp;", "&#12288;", a blank).
Text VisibleText(std::string_view chapterText);

// The characters (not bytes: a GB18030 character is 1, 2 or 4 bytes) of the
// visible text that are not blanks (ASCII blanks and the ideographic space).
std::size_t VisibleCharacters(std::string_view chapterText);

// True when `chapterText` is too short or matches a built-in stand-in
// phrase ("请求过快", "章节内容正在手打中", ...) or one of the source's patterns.
bool IsPlaceholder(std::string_view chapterText, const PlaceholderRules& rules);

}  // namespace novel
