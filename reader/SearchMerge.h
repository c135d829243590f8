#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/BookRows.h"
#include "runtime/core/Text.h"

namespace novel {

// One source's row for a book.
struct SourceRow {
    Text source;  // the source's name (a program text)
    NovelRow row;
};

// A book the search across sources found: its row from each source that
// has it, in the order they were added (the first opens it; the others
// are what a move to another source offers).
struct FoundBook {
    std::vector<SourceRow> offers;

    const NovelRow& Row() const { return offers.front().row; }
    const Text& FirstSource() const { return offers.front().source; }
};

// What makes two rows the same book: name and author with the blanks
// around them dropped and full-width letters, digits, signs and the
// ideographic space read as their half-width forms (UTF-16).
std::u16string BookKey(const NovelRow& row);

// The rows of several sources joined into books, as they arrive.
class SearchMerge {
public:
    // Adds the rows one source gave; a second row of the same book from the
    // same source is left out. Returns the books' positions that changed
    // (new ones, or old ones with another source).
    std::vector<std::size_t> Add(std::string_view source, const NovelRows& rows);

    const std::vector<FoundBook>& Books() const { return books_; }

private:
    std::vector<FoundBook> books_;
    std::map<std::u16string, std::size_t> byKey_;
};

}  // namespace novel
