/*
 * Turns a GB18030 chapter fragment into UTF-8 plain text in two passes. Flatten walks the markup
 * once: it copies runs of plain bytes into a TextBuilder and passes it spaces, line breaks and
 * decoded entities. ChapterPlainText then splits that result on '\n', trims each line and
 * collapses blank runs. TextBuilder holds the shared state: a space is only pending until the next
 * bytes arrive, so repeated spaces and spaces before a line break vanish. WithoutIndent is also
 * used by the exports to strip a hand-written indent.
 */
#include "export/PlainText.h"

#include <array>
#include <cstdint>

#include "runtime/core/Gbk.h"
#include "runtime/core/Utf8.h"

namespace novel {
namespace {

struct NamedEntity {
    std::string_view name;
    char32_t codePoint;
};

// The entities chapter pages use; a name not in this list stays as written.
constexpr std::array<NamedEntity, 22> kNamedEntities{{
    {"nbsp", 0xA0},    {"emsp", 0x2003},  {"ensp", 0x2002},  {"thinsp", 0x2009}, {"quot", '"'},
    {"amp", '&'},      {"lt", '<'},       {"gt", '>'},       {"apos", '\''},     {"hellip", 0x2026},
    {"mdash", 0x2014}, {"ndash", 0x2013}, {"ldquo", 0x201C}, {"rdquo", 0x201D},  {"lsquo", 0x2018},
    {"rsquo", 0x2019}, {"middot", 0xB7},  {"times", 0xD7},   {"divide", 0xF7},   {"copy", 0xA9},
    {"reg", 0xAE},     {"deg", 0xB0},
}};

// Entities HTML accepts without the closing semicolon; sites write them so.
bool LegacyWithoutSemicolon(std::string_view name) {
    return name == "nbsp" || name == "amp" || name == "lt" || name == "gt" || name == "quot";
}

bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiAlnum(char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9'); }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Builds the text: words, collapsed spaces and line breaks.
class TextBuilder {
public:
    // A space is only remembered, never written at once, and none is remembered at the start of
    // the text or of a line; "a  \n b" yields "a b", since a raw newline is a space too.
    void Space() { pendingSpace_ = !out_.empty() && out_.back() != '\n'; }
    void LineBreak() {
        while (!out_.empty() && out_.back() == ' ') out_.pop_back();
        out_ += '\n';
        pendingSpace_ = false;
    }
    void Bytes(std::string_view bytes) {
        if (pendingSpace_) out_ += ' ';
        pendingSpace_ = false;
        out_ += bytes;
    }
    void CodePoint(char32_t c) {
        // "&#10;" is treated as a collapsible space, not a line break; only br, p and div break
        // lines.
        if (c == '\t' || c == '\n' || c == '\r' || c == ' ') return Space();
        if (c < 0x20 || c == 0x7F) return;  // control characters have no place in a text
        // Values beyond Unicode and surrogates cannot be encoded as UTF-8, so they become U+FFFD.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        std::string bytes;
        AppendUtf8(bytes, c);
        Bytes(bytes);
    }
    std::string& Result() { return out_; }

private:
    std::string out_;
    bool pendingSpace_ = false;
};

// Decodes the entity at `html[at]` == '&'; returns the bytes it took, 0 when
// it is not one (the '&' is then an ordinary character).
std::size_t DecodeEntity(std::string_view html, std::size_t at, TextBuilder& text) {
    std::size_t i = at + 1;
    if (i < html.size() && html[i] == '#') {
        ++i;
        const bool hex = i < html.size() && (html[i] == 'x' || html[i] == 'X');
        if (hex) ++i;
        const std::size_t digitsFrom = i;
        std::uint32_t value = 0;
        for (; i < html.size(); ++i) {
            const char c = Lower(html[i]);
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            if (digit < 0) break;
            // Once the value passes 0x10FFFF it stops growing, so a long digit run cannot wrap
            // back into a valid code point; "&#99999999;" stops at 9999999 and CodePoint turns it
            // into U+FFFD.
            value = value > 0x10FFFF ? value : value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
        }
        // "&#;" or "&#x;" has no digits, so it is not an entity and stays as text.
        if (i == digitsFrom) return 0;
        if (i < html.size() && html[i] == ';') ++i;
        // "&#0;" gives U+FFFD rather than a control character, which CodePoint would drop.
        text.CodePoint(value == 0 ? 0xFFFD : static_cast<char32_t>(value));
        return i - at;
    }
    while (i < html.size() && i - at <= 8 && IsAsciiAlnum(html[i])) ++i;
    const std::string_view name = html.substr(at + 1, i - at - 1);
    const bool semicolon = i < html.size() && html[i] == ';';
    // Without ';' only the five legacy names decode: "&nbsp" before text does, "&hellip" stays as
    // written.
    if (!semicolon && !LegacyWithoutSemicolon(name)) return 0;
    for (const NamedEntity& entity : kNamedEntities) {
        if (entity.name != name) continue;
        text.CodePoint(entity.codePoint);
        return i - at + (semicolon ? 1 : 0);
    }
    return 0;
}

// The end of the tag that starts at `html[at]` == '<' (one past its '>'),
// skipping quoted attribute values; npos when it is not closed.
std::size_t TagEnd(std::string_view html, std::size_t at) {
    // A '>' inside a quoted attribute value does not end the tag; a quote that never closes makes
    // the tag unclosed.
    char quote = 0;
    for (std::size_t i = at + 1; i < html.size(); ++i) {
        const char c = html[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i + 1;
        }
    }
    return std::string_view::npos;
}

// Lower-case tag name after "<" or "</".
std::string TagName(std::string_view tag) {
    // "</P class=x>" gives "p": reading stops at the first character that is not a letter or
    // digit.
    std::size_t i = 1;
    if (i < tag.size() && tag[i] == '/') ++i;
    std::string name;
    while (i < tag.size() && IsAsciiAlnum(tag[i])) name += Lower(tag[i++]);
    return name;
}

// Where the element whose content is not text (script, style) ends.
std::size_t SkipRawElement(std::string_view html, std::size_t from, std::string_view name) {
    // Only the first name.size() characters after each "</" are compared, so other closing tags
    // inside the element are passed over. With no match, or an unclosed one, the rest of the page
    // is dropped.
    for (std::size_t i = html.find("</", from); i != std::string_view::npos; i = html.find("</", i + 2)) {
        if (TagName(html.substr(i, name.size() + 2)) != name) continue;
        const std::size_t end = TagEnd(html, i);
        return end == std::string_view::npos ? html.size() : end;
    }
    return html.size();
}

// Markup to text: tags, entities, spaces.
std::string Flatten(std::string_view html) {
    TextBuilder text;
    std::size_t i = 0;
    std::size_t runFrom = 0;  // start of the plain bytes not yet copied
    // Plain bytes are copied as whole runs, so a multi-byte character is never split.
    const auto flush = [&](std::size_t to) {
        if (to > runFrom) text.Bytes(html.substr(runFrom, to - runFrom));
    };
    while (i < html.size()) {
        const char c = html[i];
        if (IsAsciiSpace(c)) {
            flush(i);
            text.Space();
            runFrom = ++i;
        } else if (c == '&') {
            flush(i);
            const std::size_t used = DecodeEntity(html, i, text);
            // When DecodeEntity takes nothing, the run restarts at the '&', so it is copied as
            // ordinary text.
            runFrom = i;
            i += used ? used : 1;
            if (used) runFrom = i;
        } else if (c == '<' && html.substr(i, 4) == "<!--") {
            flush(i);
            const std::size_t end = html.find("-->", i + 4);
            // An unclosed comment hides everything after it.
            i = runFrom = end == std::string_view::npos ? html.size() : end + 3;
        } else if (c == '<' && i + 1 < html.size() &&
                   (IsAsciiLetter(html[i + 1]) || html[i + 1] == '/' || html[i + 1] == '!' ||
                    html[i + 1] == '?')) {
            // '<' opens a tag only before a letter, '/', '!' or '?'; "a < b" stays text.
            const std::size_t end = TagEnd(html, i);
            if (end == std::string_view::npos) {  // an unclosed '<' is text
                // The '<' is not flushed here; it stays in the current run and is copied as text.
                ++i;
                continue;
            }
            flush(i);
            const std::string_view tag = html.substr(i, end - i);
            const std::string name = TagName(tag);
            const bool closing = tag.size() > 1 && tag[1] == '/';
            // Opening and closing tags both break: "<p>a</p><p>b</p>" gives "\na\n\nb\n", which
            // ChapterPlainText later makes "a\n\nb".
            if (name == "br" || name == "p" || name == "div") text.LineBreak();
            i = end;
            // Only an opening script or style skips its content; a stray closing one is dropped
            // like any other tag.
            if (!closing && (name == "script" || name == "style")) i = SkipRawElement(html, i, name);
            runFrom = i;
        } else {
            ++i;
        }
    }
    flush(html.size());
    return std::move(text.Result());
}

// True when the line holds nothing but spaces of any kind.
bool IsBlankLine(std::string_view line) { return WithoutIndent(line).empty(); }

}  // namespace

std::string_view WithoutIndent(std::string_view line) {
    static constexpr std::string_view kWideSpaces[] = {"\xC2\xA0", "\xE2\x80\x82", "\xE2\x80\x83",
                                                       "\xE2\x80\x89", "\xE3\x80\x80"};
    std::size_t i = 0;
    // ASCII and multi-byte spaces may appear in any mix; the first byte that starts neither ends
    // the indent.
    while (i < line.size()) {
        if (IsAsciiSpace(line[i])) {
            ++i;
            continue;
        }
        bool matched = false;
        for (std::string_view space : kWideSpaces)
            if (line.substr(i, space.size()) == space) {
                i += space.size();
                matched = true;
                break;
            }
        if (!matched) break;
    }
    return line.substr(i);
}

std::string ChapterPlainText(std::string_view gb18030Html) {
    // Decoded to UTF-8 before flattening, so text and entity output share one encoding.
    const std::string flat = Flatten(Gb18030ToUtf8(gb18030Html));
    std::string out;
    out.reserve(flat.size());
    bool blankPending = false;
    std::size_t from = 0;
    // The '<=' makes the loop visit the last line even when the text ends in '\n' or is empty.
    while (from <= flat.size()) {
        std::size_t to = flat.find('\n', from);
        if (to == std::string::npos) to = flat.size();
        std::string_view line(flat.data() + from, to - from);
        while (!line.empty() && IsAsciiSpace(line.back())) line.remove_suffix(1);
        if (IsBlankLine(line)) {
            // Blank lines before the first text never set the flag, and a flag set by trailing
            // ones is never used, so the result has no leading or trailing breaks.
            blankPending = !out.empty();
        } else {
            if (!out.empty()) out += blankPending ? "\n\n" : "\n";
            blankPending = false;
            out += line;
        }
        from = to + 1;
    }
    return out;
}

}  // namespace novel
