#pragma once

#include <charconv>
#include <string>
#include <string_view>

#include "runtime/core/Escape.h"

// Small text pieces both demo sites use to build pages and read request paths.
namespace novel::demo {

// `text` with &, <, > and " written as entities.
inline std::string HtmlEscape(std::string_view text) { return Escaped(text, EscapeRules::HtmlAttribute); }

// The whole of `text` as a positive decimal number; 0 otherwise.
inline int WholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value > 0 ? value : 0;
}

// Takes `prefix` off the front of `text`; false, leaving it, when it is not there.
inline bool Consume(std::string_view& text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix) return false;
    text.remove_prefix(prefix.size());
    return true;
}

}  // namespace novel::demo
