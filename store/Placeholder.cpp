#include "store/Placeholder.h"

#include "runtime/core/Gbk.h"
#include "runtime/core/Regex.h"

namespace novel {
namespace {

// Stand-in phrases common to novel sites (UTF-8 here, matched in GBK).
constexpr std::string_view kBuiltInPhrases[] = {
    "请求过快",     "访问过快",     "访问过于频繁", "操作过于频繁", "正在手打中",
    "内容正在更新", "章节内容缺失", "请稍后再试",   "请稍后刷新",   "防采集",
};

// Bytes of the GB18030 character starting at `at`: 1 for ASCII, 4 for a
// four-byte sequence (second byte a digit), else 2; never past the end.
std::size_t CharacterLength(std::string_view text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x81 || lead == 0xFF || at + 1 >= text.size()) return 1;
    const auto second = static_cast<unsigned char>(text[at + 1]);
    if (second >= 0x30 && second <= 0x39) return at + 3 < text.size() ? 4 : text.size() - at;
    return 2;
}

// `needle` found at a character boundary of `text`: a GBK trail byte may
// equal a lead byte, so a plain byte search could match across characters.
bool ContainsAligned(std::string_view text, std::string_view needle) {
    if (needle.empty()) return false;
    for (std::size_t at = 0; at + needle.size() <= text.size(); at += CharacterLength(text, at))
        if (text.compare(at, needle.size(), needle) == 0) return true;
    return false;
}

// The one character a character reference stands for, as far as counting
// and matching go: the blanks a site indents with are a blank; others are
// their ASCII character, or "?" for the rest.
char EntityCharacter(std::string_view name) {
    for (const std::string_view blank : {"nbsp", "ensp", "emsp", "thinsp", "#160", "#32", "#12288", "#x3000"})
        if (name == blank) return ' ';
    const std::pair<std::string_view, char> ascii[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}};
    for (const auto& [entity, character] : ascii)
        if (name == entity) return character;
    return '?';
}

const std::vector<Text>& BuiltInPhrases() {
    static const std::vector<Text> phrases = [] {
        std::vector<Text> gbk;
        for (const auto phrase : kBuiltInPhrases) gbk.push_back(Utf8ToGbk(phrase));
        return gbk;
    }();
    return phrases;
}

bool MatchesPattern(std::string_view visible, const Text& pattern) {
    const Regex regex(pattern);
    if (!regex.Valid()) return ContainsAligned(visible, pattern);
    bool found = false;
    regex.ScanAll(visible, [&found](const Regex::Match&) { found = true; });
    return found;
}

}  // namespace

Text VisibleText(std::string_view chapterText) {
    Text visible;
    visible.reserve(chapterText.size());
    for (std::size_t at = 0; at < chapterText.size();) {
        const char c = chapterText[at];
        if (c == '<') {
            const auto close = chapterText.find('>', at);
            at = close == std::string_view::npos ? chapterText.size() : close + 1;
            continue;
        }
        if (c == '&') {
            const auto semicolon = chapterText.find(';', at);
            if (semicolon != std::string_view::npos && semicolon - at <= 10) {
                visible += EntityCharacter(chapterText.substr(at + 1, semicolon - at - 1));
                at = semicolon + 1;
                continue;
            }
        }
        const std::size_t length = CharacterLength(chapterText, at);
        visible.append(chapterText.substr(at, length));
        at += length;
    }
    return visible;
}

std::size_t VisibleCharacters(std::string_view chapterText) {
    const Text visible = VisibleText(chapterText);
    std::size_t count = 0;
    for (std::size_t at = 0; at < visible.size();) {
        const std::size_t length = CharacterLength(visible, at);
        const auto lead = static_cast<unsigned char>(visible[at]);
        const bool asciiBlank = length == 1 && (lead == ' ' || lead == '\t' || lead == '\r' || lead == '\n');
        const bool wideBlank =
            length == 2 && lead == 0xA1 && static_cast<unsigned char>(visible[at + 1]) == 0xA1;
        if (!asciiBlank && !wideBlank) ++count;
        at += length;
    }
    return count;
}

bool IsPlaceholder(std::string_view chapterText, const PlaceholderRules& rules) {
    if (VisibleCharacters(chapterText) < rules.minimumCharacters) return true;
    const Text visible = VisibleText(chapterText);
    for (const Text& phrase : BuiltInPhrases())
        if (ContainsAligned(visible, phrase)) return true;
    for (const Text& pattern : rules.sourcePatterns)
        if (!pattern.empty() && MatchesPattern(visible, pattern)) return true;
    return false;
}

}  // namespace novel
