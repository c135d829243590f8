#pragma once

#include <string>
#include <string_view>

namespace novel {

// How a text is written into a page or document so that it can never add
// markup. Each rule set is part of the format of what it builds.
enum class EscapeRules {
    // "<" and ">" as entities, every other byte as it is (the entities a
    // site wrote included): the program's generated pages. GBK trail bytes
    // never take the values of "<" or ">", so this is byte-safe.
    PageText,
    // "&", "<", ">" and '"' as entities: HTML text and double-quoted
    // attribute values alike.
    HtmlAttribute,
    // "&", "<", ">", '"' and "'" as entities, and what XML 1.0 forbids
    // dropped: control characters but tab and line feed, and U+FFFE and
    // U+FFFF (the text is UTF-8).
    Xml10,
};

// Appends `text` to `out` under `rules`, straight into `out` (a contents
// page holds thousands of titles).
void AppendEscaped(std::string& out, std::string_view text, EscapeRules rules);

// `text` under `rules`.
std::string Escaped(std::string_view text, EscapeRules rules);

}  // namespace novel
