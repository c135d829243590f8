#include "reader/SourceSummary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/AddressResolve.h"
#include "net/AddressSplit.h"
#include "runtime/core/Gbk.h"
#include "runtime/core/Utf8.h"

namespace novel {
namespace {

// Deeper nesting is left to the JSON library, which has no such limit.
constexpr int kMaxDepth = 200;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of the well-formed UTF-8 sequence at `at` (no overlong forms,
// surrogates or values past U+10FFFF); 0 when there is none.
std::size_t Utf8SequenceAt(const char* at, const char* end) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(at[i]); };
    const unsigned char c = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (static_cast<std::size_t>(end - at) < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

// Reads JSON text as the JSON library reads it by default (RFC 8259: no
// comments; a UTF-8 byte order mark at the start is skipped and a NUL byte
// ends the text), without building anything: values are either taken out
// by the caller or passed over. Every call returns false on text that is
// not valid JSON.
class JsonScanner {
public:
    explicit JsonScanner(std::string_view text) : at_(text.data()), end_(text.data() + text.size()) {
        if (text.substr(0, 3) == "\xEF\xBB\xBF") at_ += 3;
    }

    // Whether nothing but blanks is left.
    bool AtEnd() {
        SkipBlanks();
        return at_ == end_ || *at_ == '\0';
    }

    // Whether the next character (after blanks) is `c`; taken when it is.
    bool Take(char c) {
        SkipBlanks();
        if (at_ == end_ || *at_ != c) return false;
        ++at_;
        return true;
    }

    // An object; `member(key)` reads or passes over each member's value.
    template <typename Member>
    bool Object(Member&& member) {
        if (!Take('{')) return false;
        if (Take('}')) return true;
        for (;;) {
            key_.clear();
            if (!String(&key_) || !Take(':')) return false;
            const std::string key = key_;
            if (!member(key)) return false;
            if (Take(',')) continue;
            return Take('}');
        }
    }

    // An array; `item()` reads or passes over each item.
    template <typename Item>
    bool Array(Item&& item) {
        if (!Take('[')) return false;
        if (Take(']')) return true;
        for (;;) {
            if (!item()) return false;
            if (Take(',')) continue;
            return Take(']');
        }
    }

    // A string, its escapes decoded into `out` when given (appended).
    bool String(std::string* out) {
        if (!Take('"')) return false;
        for (;;) {
            const char* from = at_;
            while (at_ < end_) {
                const auto c = static_cast<unsigned char>(*at_);
                if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
                ++at_;
            }
            if (out) out->append(from, at_);
            if (at_ == end_) return false;
            const auto c = static_cast<unsigned char>(*at_);
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c < 0x20) return false;
            if (c >= 0x80) {
                const std::size_t length = Utf8SequenceAt(at_, end_);
                if (length == 0) return false;
                if (out) out->append(at_, length);
                at_ += length;
                continue;
            }
            if (!Escape(out)) return false;
        }
    }

    // A number; its text in `out` when given.
    bool Number(std::string_view* out) {
        SkipBlanks();
        const char* from = at_;
        if (at_ < end_ && *at_ == '-') ++at_;
        if (at_ < end_ && *at_ == '0') {
            ++at_;
        } else if (!Digits()) {
            return false;
        }
        bool exponent = false;
        if (at_ < end_ && *at_ == '.') {
            ++at_;
            if (!Digits()) return false;
        }
        if (at_ < end_ && (*at_ == 'e' || *at_ == 'E')) {
            exponent = true;
            ++at_;
            if (at_ < end_ && (*at_ == '+' || *at_ == '-')) ++at_;
            if (!Digits()) return false;
        }
        const std::string_view text(from, static_cast<std::size_t>(at_ - from));
        // The library refuses a number too large for a double.
        if ((exponent || text.size() > 300) &&
            !std::isfinite(std::strtod(std::string(text).c_str(), nullptr)))
            return false;
        if (out) *out = text;
        return true;
    }

    // Any value, passed over.
    bool Skip(int depth) {
        if (depth > kMaxDepth) return false;
        SkipBlanks();
        if (at_ == end_) return false;
        switch (*at_) {
            case '"':
                return String(nullptr);
            case '{':
                return Object([&](const std::string&) { return Skip(depth + 1); });
            case '[':
                return Array([&] { return Skip(depth + 1); });
            case 't':
                return Word("true");
            case 'f':
                return Word("false");
            case 'n':
                return Word("null");
            default:
                return Number(nullptr);
        }
    }

private:
    void SkipBlanks() {
        while (at_ < end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
    }

    bool Digits() {
        const char* from = at_;
        while (at_ < end_ && IsDigit(*at_)) ++at_;
        return at_ != from;
    }

    bool Word(std::string_view word) {
        if (static_cast<std::size_t>(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }

    bool Hex4(std::uint32_t& value) {
        if (end_ - at_ < 4) return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *at_++;
            value <<= 4;
            if (IsDigit(c))
                value |= static_cast<std::uint32_t>(c - '0');
            else if (c >= 'a' && c <= 'f')
                value |= static_cast<std::uint32_t>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                value |= static_cast<std::uint32_t>(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    // The escape at the backslash; a \u surrogate must be a whole pair.
    bool Escape(std::string* out) {
        if (end_ - at_ < 2) return false;
        ++at_;
        const char kind = *at_++;
        char plain = 0;
        switch (kind) {
            case '"':
            case '\\':
            case '/':
                plain = kind;
                break;
            case 'b':
                plain = '\b';
                break;
            case 'f':
                plain = '\f';
                break;
            case 'n':
                plain = '\n';
                break;
            case 'r':
                plain = '\r';
                break;
            case 't':
                plain = '\t';
                break;
            case 'u': {
                std::uint32_t code = 0;
                if (!Hex4(code) || (code >= 0xDC00 && code <= 0xDFFF)) return false;
                if (code >= 0xD800 && code <= 0xDBFF) {
                    std::uint32_t low = 0;
                    if (end_ - at_ < 2 || at_[0] != '\\' || at_[1] != 'u') return false;
                    at_ += 2;
                    if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                if (out) AppendUtf8(*out, code);
                return true;
            }
            default:
                return false;
        }
        if (out) *out += plain;
        return true;
    }

    const char* at_;
    const char* end_;
    std::string key_;
};

// The fields of one category; false unless both are there and sound.
bool ReadCategory(JsonScanner& in, SourceCategory& category) {
    std::optional<std::string> caption;
    std::optional<std::string> path;
    const bool read = in.Object([&](const std::string& key) {
        if (key == "caption" || key == "path") {
            std::string text;
            if (!in.String(&text)) return false;
            (key == "caption" ? caption : path) = std::move(text);
            return true;
        }
        return in.Skip(1);
    });
    if (!read || !caption || !path || !IsSourcePath(*path)) return false;
    category.caption = std::move(*caption);  // UTF-8 until ToProgramTexts
    category.path = std::move(*path);
    return true;
}

// A whole number from `least` to `most`, written as digits alone.
bool WholeNumber(JsonScanner& in, int least, int most, int& value) {
    std::string_view text;
    if (!in.Number(&text) || text.empty() || text.size() > 6) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    value = std::stoi(std::string(text));
    return value >= least && value <= most;
}

// "pace", as SourceFile.cpp reads it.
bool ReadPace(JsonScanner& in, SourcePace& pace) {
    pace = SourcePace{};
    pace.given = true;
    return in.Object([&](const std::string& key) {
        if (key == "perHost") return WholeNumber(in, 1, kMaxPacePerHost, pace.perHost);
        if (key != "gap") return in.Skip(1);
        int bounds[2] = {0, 0};
        int count = 0;
        const bool read =
            in.Array([&] { return count < 2 && WholeNumber(in, 0, kMaxPaceGap, bounds[count++]); });
        if (!read || count != 2 || bounds[0] > bounds[1]) return false;
        pace.gapLow = bounds[0];
        pace.gapHigh = bounds[1];
        return true;
    });
}

// One top-level member of the file: read when it is one of the summary's
// fields, else passed over. False when it is not as ParseSource wants it.
bool ReadTopMember(JsonScanner& in, const std::string& key, Source& source, bool& named, bool& based) {
    std::string text;
    if (key == "name") {
        if (!in.String(&text) || text.empty()) return false;
        source.name = std::move(text);  // UTF-8 until ToProgramTexts
        named = true;
    } else if (key == "base") {
        if (!in.String(&text) || !IsSourceBase(text)) return false;
        while (!text.empty() && text.back() == '/') text.pop_back();
        source.base = std::move(text);
        based = true;
    } else if (key == "encoding") {
        if (!in.String(&text)) return false;
        const auto encoding = SourceEncodingNamed(text, true);
        if (!encoding) return false;
        source.encoding = *encoding;
    } else if (key == "demoSite") {
        std::string_view number;
        if (!in.Number(&number) || number.size() != 1 || number[0] > '2') return false;
        source.demoSite = number[0] - '0';
    } else if (key == "script") {
        if (!in.String(&text) || (text != "simplified" && text != "traditional")) return false;
        source.script = text == "traditional" ? SourceScript::Traditional : SourceScript::Simplified;
    } else if (key == "links") {
        if (!in.String(&text) || (text != "page" && text != "book")) return false;
        source.bookLinks = text == "book";
    } else if (key == "headers") {
        source.headers.clear();
        return in.Array([&] {
            std::string line;
            if (!in.String(&line) || !IsHeaderLine(line)) return false;
            source.headers += line + "\r\n";
            return true;
        });
    } else if (key == "pace") {
        return ReadPace(in, source.pace);
    } else if (key == "categories") {
        source.categories.clear();
        return in.Array([&] {
            if (source.categories.size() == kMaxCategories) return false;
            return ReadCategory(in, source.categories.emplace_back());
        });
    } else {
        return in.Skip(1);
    }
    return true;
}

// The names and captions of `sources`, read as UTF-8, made program texts
// (GB18030) in one conversion: starting the converter takes far longer than
// converting them. GB18030 holds every character, so a text converts alone
// as it does among the others.
void ToProgramTexts(const std::vector<Source*>& sources) {
    std::vector<Text*> texts;
    for (Source* source : sources) {
        texts.push_back(&source->name);
        for (SourceCategory& category : source->categories) texts.push_back(&category.caption);
    }
    std::string joined;
    for (const Text* text : texts) {
        if (text->find('\0') != Text::npos) {
            // A NUL of the text's own (\u0000) would break the split below.
            for (Text* each : texts) *each = Utf8ToGbk(*each);
            return;
        }
        joined += *text;
        joined += '\0';
    }
    const Text converted = Utf8ToGbk(joined);
    std::size_t from = 0;
    for (Text* text : texts) {
        const std::size_t end = std::min(converted.find('\0', from), converted.size());
        *text = converted.substr(std::min(from, end), end - std::min(from, end));
        from = end + 1;
    }
}

// The summary with its name and captions still in UTF-8.
std::optional<Source> ReadSummary(std::string_view json, const Path& file) {
    JsonScanner in(json);
    Source source;
    bool named = false;
    bool based = false;
    const bool read =
        in.Object([&](const std::string& key) { return ReadTopMember(in, key, source, named, based); });
    if (!read || !in.AtEnd() || !named || !based) return std::nullopt;
    source.file = file;
    source.stem = SourceStem(file);
    return source;
}

}  // namespace

std::optional<SourceEncoding> SourceEncodingNamed(std::string_view name, bool allowAuto) {
    const Text lower = ToLowerAscii(name);
    if (lower == "gbk") return SourceEncoding::Gbk;
    if (lower == "gb18030") return SourceEncoding::Gb18030;
    if (lower == "utf-8" || lower == "utf8") return SourceEncoding::Utf8;
    if (allowAuto && lower == "auto") return SourceEncoding::Auto;
    return std::nullopt;
}

bool IsSourcePath(std::string_view path) {
    return (!path.empty() && path.front() == '/') || IsWebAddress(path);
}

bool IsSourceBase(std::string_view base) { return IsWebAddress(base) && FetchAddressOf(base).has_value(); }

bool IsHeaderLine(std::string_view line) {
    const auto colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    // The token characters of a field name: a blank or a zero byte in it
    // would make another line of it, or cut it short, on its way out.
    for (const char c : line.substr(0, colon)) {
        const bool token = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
        if (!token) return false;
    }
    for (const char c : line.substr(colon + 1))
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) return false;
    return true;
}

Text SourceStem(std::string_view file) {
    if (const auto slash = file.rfind('/'); slash != std::string_view::npos) file.remove_prefix(slash + 1);
    if (file.size() > 5 && file.substr(file.size() - 5) == ".json") file.remove_suffix(5);
    return Text(file);
}

std::optional<Source> ReadSourceSummary(std::string_view json, const Path& file) {
    std::optional<Source> source = ReadSummary(json, file);
    if (source) ToProgramTexts({&*source});
    return source;
}

std::vector<std::optional<Source>> ReadSourceSummaries(const std::vector<SourceText>& files) {
    std::vector<std::optional<Source>> summaries;
    summaries.reserve(files.size());
    std::vector<Source*> read;
    for (const SourceText& file : files) {
        summaries.push_back(ReadSummary(file.json, file.file));
        if (summaries.back()) read.push_back(&*summaries.back());
    }
    ToProgramTexts(read);
    return summaries;
}

}  // namespace novel
