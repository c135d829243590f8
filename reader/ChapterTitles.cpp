#include "reader/ChapterTitles.h"

#include <vector>

namespace novel {
namespace {

// What one character of a title is, for reading the title.
enum class Kind {
    Drop,     // a blank or punctuation
    Digit,    // ASCII or full-width 0-9: `value`
    Numeral,  // a Chinese numeral: `value` (10, 100, 1000, 10000 for the units)
    Ordinal,  // 第
    Chapter,  // 章 回 节 话, after a chapter's number
    Volume,   // 卷 部 集, after a volume's number
    Other,    // kept as its bytes (letters made lower case)
};

struct Character {
    Kind kind = Kind::Other;
    int value = 0;
    std::string_view bytes;  // of an Other, Ordinal, Chapter or Volume
    char ascii = 0;          // a letter or digit made ASCII, in place of `bytes`
};

// The GB18030 bytes of the characters read specially.
struct Special {
    unsigned char lead, trail;
    Kind kind;
    int value;
};
constexpr Special kSpecials[] = {
    {0xA9, 0x96, Kind::Numeral, 0},      // 〇
    {0xC1, 0xE3, Kind::Numeral, 0},      // 零
    {0xD2, 0xBB, Kind::Numeral, 1},      // 一
    {0xB6, 0xFE, Kind::Numeral, 2},      // 二
    {0xC1, 0xBD, Kind::Numeral, 2},      // 两
    {0xC8, 0xFD, Kind::Numeral, 3},      // 三
    {0xCB, 0xC4, Kind::Numeral, 4},      // 四
    {0xCE, 0xE5, Kind::Numeral, 5},      // 五
    {0xC1, 0xF9, Kind::Numeral, 6},      // 六
    {0xC6, 0xDF, Kind::Numeral, 7},      // 七
    {0xB0, 0xCB, Kind::Numeral, 8},      // 八
    {0xBE, 0xC5, Kind::Numeral, 9},      // 九
    {0xCA, 0xAE, Kind::Numeral, 10},     // 十
    {0xB0, 0xD9, Kind::Numeral, 100},    // 百
    {0xC7, 0xA7, Kind::Numeral, 1000},   // 千
    {0xCD, 0xF2, Kind::Numeral, 10000},  // 万
    {0xB5, 0xDA, Kind::Ordinal, 0},      // 第
    {0xD5, 0xC2, Kind::Chapter, 0},      // 章
    {0xBB, 0xD8, Kind::Chapter, 0},      // 回
    {0xBD, 0xDA, Kind::Chapter, 0},      // 节
    {0xBB, 0xB0, Kind::Chapter, 0},      // 话
    {0xBE, 0xED, Kind::Volume, 0},       // 卷
    {0xB2, 0xBF, Kind::Volume, 0},       // 部
    {0xBC, 0xAF, Kind::Volume, 0},       // 集
};

Character Classify(std::string_view bytes) {
    Character c;
    c.bytes = bytes;
    const auto lead = static_cast<unsigned char>(bytes[0]);
    if (bytes.size() == 1) {
        if (lead >= '0' && lead <= '9') return {Kind::Digit, lead - '0', {}, 0};
        if ((lead >= 'a' && lead <= 'z') || lead >= 0x80) return c;
        if (lead >= 'A' && lead <= 'Z') {
            c.ascii = static_cast<char>(lead - 'A' + 'a');
            return c;
        }
        c.kind = Kind::Drop;
        return c;
    }
    if (bytes.size() != 2) return c;
    const auto trail = static_cast<unsigned char>(bytes[1]);
    if (lead == 0xA3) {  // full-width ASCII
        if (trail >= 0xB0 && trail <= 0xB9) return {Kind::Digit, trail - 0xB0, {}, 0};
        if (trail >= 0xC1 && trail <= 0xDA)
            c.ascii = static_cast<char>(trail - 0xC1 + 'a');
        else if (trail >= 0xE1 && trail <= 0xFA)
            c.ascii = static_cast<char>(trail - 0xE1 + 'a');
        else
            c.kind = Kind::Drop;
        return c;
    }
    for (const Special& special : kSpecials)
        if (special.lead == lead && special.trail == trail) {
            c.kind = special.kind;
            c.value = special.value;
            return c;
        }
    if (lead == 0xA1) c.kind = Kind::Drop;  // the full-width blank and the CJK punctuation
    return c;
}

// The title's characters: GB18030 is one, two or four bytes a character.
std::vector<Character> Characters(std::string_view title) {
    std::vector<Character> out;
    out.reserve(title.size());
    std::size_t i = 0;
    while (i < title.size()) {
        const auto lead = static_cast<unsigned char>(title[i]);
        std::size_t length = 1;
        if (lead >= 0x81 && lead <= 0xFE && i + 1 < title.size()) {
            const auto second = static_cast<unsigned char>(title[i + 1]);
            length = second >= 0x30 && second <= 0x39 && i + 3 < title.size() ? 4 : 2;
        }
        out.push_back(Classify(title.substr(i, length)));
        i += length;
    }
    return out;
}

// A number as the title writes it, with where it ends.
struct Number {
    std::int64_t value = 0;
    std::size_t end = 0;  // the index of the character after it
    bool digits = false;  // written in digits, not Chinese numerals
};

constexpr std::int64_t kLargest = 1'000'000'000'000'000;

// A run of digits, or of Chinese numerals, starting at `from` (which is one).
Number ReadNumber(const std::vector<Character>& chars, std::size_t from) {
    Number number;
    const Kind kind = chars[from].kind;
    number.digits = kind == Kind::Digit;
    std::size_t end = from;
    bool units = false;
    while (end < chars.size() && chars[end].kind == kind) {
        units = units || chars[end].value >= 10;
        ++end;
    }
    number.end = end;
    if (!units) {  // 012, ０１２ or 二〇一二: digit by digit
        for (std::size_t i = from; i < end; ++i)
            if (number.value < kLargest) number.value = number.value * 10 + chars[i].value;
        return number;
    }
    // 十二, 两百, 一千零一, 三万二千: each unit takes the digit before it (一 when none).
    std::int64_t total = 0, section = 0, digit = -1;
    for (std::size_t i = from; i < end; ++i) {
        const int value = chars[i].value;
        if (value < 10) {
            digit = value;
        } else if (value < 10000) {
            section += (digit < 0 ? 1 : digit) * value;
            digit = -1;
        } else {
            const std::int64_t part = section + (digit < 0 ? 0 : digit);
            total = (total + (part == 0 ? 1 : part)) * 10000;
            section = 0;
            digit = -1;
            if (total > kLargest) total = kLargest;
        }
    }
    number.value = total + section + (digit < 0 ? 0 : digit);
    return number;
}

bool IsNumber(const Character& c) { return c.kind == Kind::Digit || c.kind == Kind::Numeral; }

// Whether a number at `at` reads as a chapter's number (or a volume's) at
// the head of a title: digits always; Chinese numerals only when a marker,
// a blank or the end follows, so a name that opens with 一 (一阵冷风) keeps it.
bool HeadsTitle(const std::vector<Character>& chars, const Number& number) {
    if (number.digits || number.end == chars.size()) return true;
    const Kind next = chars[number.end].kind;
    return next == Kind::Drop || next == Kind::Chapter || next == Kind::Volume;
}

std::size_t SkipDropped(const std::vector<Character>& chars, std::size_t i) {
    while (i < chars.size() && chars[i].kind == Kind::Drop) ++i;
    return i;
}

// A numbered heading at `i` (第N卷, N卷, 第N章, N章, 第N, N): its number and the
// index after it, with whether it names a volume; nothing (end 0) when none.
struct Heading {
    Number number;
    std::size_t end = 0;
    bool volume = false;
};

Heading ReadHeading(const std::vector<Character>& chars, std::size_t i) {
    Heading heading;
    const bool ordinal = i < chars.size() && chars[i].kind == Kind::Ordinal;
    const std::size_t at = SkipDropped(chars, ordinal ? i + 1 : i);
    if (at >= chars.size() || !IsNumber(chars[at])) return heading;
    heading.number = ReadNumber(chars, at);
    if (!ordinal && !HeadsTitle(chars, heading.number)) return heading;
    const std::size_t after = SkipDropped(chars, heading.number.end);
    heading.end = heading.number.end;
    if (after < chars.size() && (chars[after].kind == Kind::Chapter || chars[after].kind == Kind::Volume)) {
        heading.volume = chars[after].kind == Kind::Volume;
        heading.end = after + 1;
    }
    return heading;
}

void AppendNumber(Text& name, std::int64_t value) { name += std::to_string(value); }

}  // namespace

TitleKey NormaliseTitle(std::string_view title) {
    const std::vector<Character> chars = Characters(title);
    TitleKey key;
    std::size_t i = SkipDropped(chars, 0);
    // A volume's heading first, then the chapter's.
    for (Heading heading = ReadHeading(chars, i); heading.end != 0; heading = ReadHeading(chars, i)) {
        i = SkipDropped(chars, heading.end);
        if (!heading.volume) {
            key.number = heading.number.value;
            break;
        }
    }
    key.name.reserve(title.size());
    while (i < chars.size()) {
        const Character& c = chars[i];
        if (IsNumber(c)) {
            const Number number = ReadNumber(chars, i);
            AppendNumber(key.name, number.value);
            i = number.end;
            continue;
        }
        if (c.kind != Kind::Drop) {
            if (c.ascii != 0)
                key.name += c.ascii;
            else
                key.name += c.bytes;
        }
        ++i;
    }
    return key;
}

namespace {

std::string TitleIndexKey(const TitleKey& key) {
    std::string text = std::to_string(key.number);
    text += '|';
    text += key.name;
    return text;
}

}  // namespace

ChapterTitleIndex::ChapterTitleIndex(const ChapterRows& contents) {
    byTitle_.reserve(contents.Rows());
    byName_.reserve(contents.Rows());
    byNumber_.reserve(contents.Rows());
    for (std::size_t row = 1; row <= contents.Rows(); ++row) {
        TitleKey key = NormaliseTitle(contents.Row(row).title);
        byTitle_.try_emplace(TitleIndexKey(key), row);
        if (key.number >= 0) byNumber_.try_emplace(key.number, row);
        if (key.name.empty()) continue;
        const auto [found, added] = byName_.try_emplace(std::move(key.name), row);
        if (!added) found->second = 0;
    }
}

ChapterPlace ChapterTitleIndex::Find(std::string_view title) const {
    const TitleKey key = NormaliseTitle(title);
    if (const auto found = byTitle_.find(TitleIndexKey(key)); found != byTitle_.end())
        return {found->second, TitleMatch::Title};
    // A site that leaves out the chapter's number (or numbers its chapters
    // otherwise) still has the name.
    if (!key.name.empty())
        if (const auto found = byName_.find(key.name); found != byName_.end() && found->second != 0)
            return {found->second, TitleMatch::Title};
    if (key.number >= 0)
        if (const auto found = byNumber_.find(key.number); found != byNumber_.end())
            return {found->second, TitleMatch::Number};
    return {};
}

}  // namespace novel
