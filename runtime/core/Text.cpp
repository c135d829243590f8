/*
 * Byte-string helpers: 1-based searches, plain and ignoring ASCII case, replacement, ASCII case
 * conversion and comparison, lenient and strict integer parsing, and shortening for messages. Case
 * folding changes only the bytes A to Z and a to z; every other byte is compared and copied as it
 * is.
 */
#include "runtime/core/Text.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace novel {
namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

int FindText(std::string_view text, std::string_view needle, int from) {
    // From may be one past the end, where only an empty needle is found: for text "abc", from 4
    // searches from index 3 and an empty needle returns 4.
    if (from < 1 || static_cast<std::size_t>(from - 1) > text.size()) return -1;
    const auto at = text.find(needle, static_cast<std::size_t>(from - 1));
    return at == std::string_view::npos ? -1 : static_cast<int>(at) + 1;
}

int FindTextNoCase(std::string_view text, std::string_view needle, int from) {
    if (from < 1 || static_cast<std::size_t>(from - 1) > text.size()) return -1;
    const auto begin = text.begin() + (from - 1);
    const auto hit = std::search(begin, text.end(), needle.begin(), needle.end(),
                                 [](char a, char b) { return LowerAscii(a) == LowerAscii(b); });
    // An empty needle makes std::search return its start, which equals text.end() when from is one
    // past the end, so that case still counts as a hit.
    if (hit == text.end() && !needle.empty()) return -1;
    return static_cast<int>(hit - text.begin()) + 1;
}

Text ReplaceAll(std::string_view text, std::string_view what, std::string_view with) {
    // An empty pattern would match at every position without advancing, so the text comes back
    // unchanged.
    if (what.empty()) return Text(text);
    Text out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (;;) {
        const auto at = text.find(what, pos);
        if (at == std::string_view::npos) break;
        out.append(text.substr(pos, at - pos));
        out.append(with);
        // Searching resumes after the match, so replaced text is never rescanned: "aaa" with "aa"
        // gives one replacement and a copied "a".
        pos = at + what.size();
    }
    out.append(text.substr(pos));
    return out;
}

Text ToLowerAscii(std::string_view text) {
    Text out(text);
    std::transform(out.begin(), out.end(), out.begin(), LowerAscii);
    return out;
}

Text ToUpperAscii(std::string_view text) {
    Text out(text);
    std::transform(out.begin(), out.end(), out.begin(), UpperAscii);
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

std::int32_t TextToInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capping at INT_MAX + 1 keeps long digit runs from overflowing and still lets
        // "-2147483648" reach INT_MIN; the clamp below turns a positive cap into INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    return static_cast<std::int32_t>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

Text IntToText(long long value) { return std::to_string(value); }

Text Abridged(std::string_view text, std::size_t most) {
    if (text.size() <= most) return Text(text);
    return Text(text.substr(0, most)) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::optional<int> ParseWholeNumber(std::string_view text, int low, int high) {
    int value = 0;
    // from_chars takes a leading minus but no plus sign or blanks; the end check rejects anything
    // after the digits, as in "12a", and empty text fails.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

}  // namespace novel
