#include "runtime/core/Escape.h"

namespace novel {
namespace {

// What `text[at]` is written as under `rules`, and how many bytes that takes
// from the text; false for a byte written as it is.
bool Replacement(std::string_view text, std::size_t at, EscapeRules rules, std::string_view& written,
                 std::size_t& taken) {
    const char c = text[at];
    taken = 1;
    switch (c) {
        case '<':
            written = "&lt;";
            return true;
        case '>':
            written = "&gt;";
            return true;
        case '&':
            written = "&amp;";
            return rules != EscapeRules::PageText;
        case '"':
            written = "&quot;";
            return rules != EscapeRules::PageText;
        case '\'':
            written = "&#39;";
            return rules == EscapeRules::Xml10;
        default:
            break;
    }
    if (rules != EscapeRules::Xml10) return false;
    written = {};
    if (static_cast<unsigned char>(c) < 0x20) return c != '\t' && c != '\n';
    // U+FFFE and U+FFFF: EF BF BE and EF BF BF.
    if (c == '\xEF' && text.substr(at, 2) == "\xEF\xBF" && at + 2 < text.size() &&
        (text[at + 2] == '\xBE' || text[at + 2] == '\xBF')) {
        taken = 3;
        return true;
    }
    return false;
}

}  // namespace

void AppendEscaped(std::string& out, std::string_view text, EscapeRules rules) {
    std::size_t from = 0;  // the first byte not yet appended
    std::string_view written;
    std::size_t taken = 1;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (!Replacement(text, at, rules, written, taken)) continue;
        out.append(text.substr(from, at - from));
        out += written;
        at += taken - 1;
        from = at + 1;
    }
    out.append(text.substr(from));
}

std::string Escaped(std::string_view text, EscapeRules rules) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    AppendEscaped(out, text, rules);
    return out;
}

}  // namespace novel
