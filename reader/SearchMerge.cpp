/*
 * Groups search rows from several sources into books. Each row's BookKey finds or creates a book
 * in books_, whose position byKey_ keeps. The source's row joins that book's offers unless that
 * source already has one there.
 */
#include "reader/SearchMerge.h"

#include <algorithm>

#include "runtime/core/Gbk.h"

namespace novel {
namespace {

constexpr char16_t kIdeographicSpace = 0x3000;
constexpr char16_t kFirstFullWidth = 0xFF01;  // ！
constexpr char16_t kLastFullWidth = 0xFF5E;   // ～
constexpr char16_t kFullWidthOffset = 0xFEE0;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xA0; }

// `text` (a program text) folded and trimmed.
std::u16string Folded(std::string_view text) {
    // Converting to UTF-16 first lets full-width forms and the ideographic space be mapped one
    // code unit at a time.
    std::u16string out = GbkToUtf16(text);
    for (char16_t& c : out) {
        if (c == kIdeographicSpace)
            c = u' ';
        else if (c >= kFirstFullWidth && c <= kLastFullWidth)
            c = static_cast<char16_t>(c - kFullWidthOffset);
    }
    const auto first = std::find_if_not(out.begin(), out.end(), IsBlank);
    const auto last = std::find_if_not(out.rbegin(), out.rend(), IsBlank).base();
    // An all-blank text leaves first at or past last and gives an empty part.
    return first < last ? std::u16string(first, last) : std::u16string();
}

}  // namespace

// The newline between the parts keeps name "ab" with author "c" apart from name "a" with author
// "bc".
std::u16string BookKey(const NovelRow& row) { return Folded(row.name) + u'\n' + Folded(row.author); }

std::vector<std::size_t> SearchMerge::Add(std::string_view source, const NovelRows& rows) {
    std::vector<std::size_t> changed;
    for (std::size_t i = 1; i <= rows.Rows(); ++i) {
        const NovelRow& row = rows.Row(i);
        // A new key gets books_.size() as its position before the book is pushed, so each byKey_
        // value indexes its book.
        const auto [it, added] = byKey_.try_emplace(BookKey(row), books_.size());
        if (added) books_.emplace_back();
        FoundBook& book = books_[it->second];
        const bool known = std::any_of(book.offers.begin(), book.offers.end(),
                                       [&](const SourceRow& offer) { return offer.source == source; });
        if (known) continue;
        book.offers.push_back({Text(source), row});
        if (std::find(changed.begin(), changed.end(), it->second) == changed.end())
            changed.push_back(it->second);
    }
    return changed;
}

}  // namespace novel
