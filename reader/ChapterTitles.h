#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "runtime/core/BookRows.h"
#include "runtime/core/Text.h"

namespace novel {

// Chapter titles compared across sites. Two sites rarely write a title
// alike: one writes 第十二章 夜雨, another 第12章：夜雨 or 012 夜雨, a third
// heads it with its volume (第一卷 第十二章 夜雨). A title is read into its
// chapter number and its name, both made plain, so that these compare equal.

// A title made plain. `number` is the chapter's number, read from a number
// the title starts with or that follows 第 (Chinese numerals, full-width or
// ASCII digits), skipping a volume's number (one followed by 卷, 部 or 集);
// -1 when the title has none. `name` is the rest of the title: blanks and
// punctuation dropped, 第 and 章 (回, 节, 话) around the number dropped,
// full-width letters and digits made ASCII, letters lower case, every
// number written in ASCII digits without leading zeros.
struct TitleKey {
    std::int64_t number = -1;
    Text name;

    bool operator==(const TitleKey&) const = default;
};

// `title` is a program text (GB18030).
TitleKey NormaliseTitle(std::string_view title);

// How a chapter of one contents was found in another.
enum class TitleMatch {
    None,    // no chapter there has its title or its number
    Title,   // the same title (number and name), or the same name when no other chapter has it
    Number,  // only the same chapter number
};

struct ChapterPlace {
    std::size_t row = 0;  // counts from 1; 0 with TitleMatch::None
    TitleMatch match = TitleMatch::None;
};

// Finds chapters of another site's contents by their titles: made once for
// the contents searched (ChapterRows), then asked for any number of titles.
// Of chapters with the same key the first one is taken.
class ChapterTitleIndex {
public:
    explicit ChapterTitleIndex(const ChapterRows& contents);

    ChapterPlace Find(std::string_view title) const;

private:
    std::unordered_map<std::string, std::size_t> byTitle_;  // number and name
    std::unordered_map<std::string, std::size_t> byName_;   // 0 when the name is not unique
    std::unordered_map<std::int64_t, std::size_t> byNumber_;
};

}  // namespace novel
