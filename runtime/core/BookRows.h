#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "runtime/core/Text.h"

namespace novel {

// One book as a list shows it and the bookshelf file keeps it. The fields
// stand in the order of the list's columns (and of a shelf record's fields):
// name, address, latest chapter, author, words, updated, status.
struct NovelRow {
    Text name;
    Text address;
    Text latestChapter;
    Text author;
    Text words;
    Text updated;
    Text status;

    bool operator==(const NovelRow&) const = default;
};

// How many fields a NovelRow has (a shelf record's fields, a source's
// `fields`).
inline constexpr std::size_t kNovelRowFields = 7;

// One chapter of a book's contents: its address and its title.
struct ChapterRow {
    Text address;
    Text title;

    bool operator==(const ChapterRow&) const = default;
};

// Calls `visit` with each field of `row` (a NovelRow or a ChapterRow, const
// or not) in column order: for the files and lines that hold a row's fields
// one after the other.
template <typename Row, typename Visit>
void ForEachField(Row& row, Visit&& visit) {
    if constexpr (std::is_same_v<std::remove_const_t<Row>, NovelRow>) {
        visit(row.name);
        visit(row.address);
        visit(row.latestChapter);
        visit(row.author);
        visit(row.words);
        visit(row.updated);
        visit(row.status);
    } else {
        static_assert(std::is_same_v<std::remove_const_t<Row>, ChapterRow>);
        visit(row.address);
        visit(row.title);
    }
}

// A table of rows, numbered from 1 as the program's tables are: the rows of
// the main list (NovelRows) and the contents of a book (ChapterRows).
template <typename RowType>
class RowTable {
public:
    RowTable() = default;
    explicit RowTable(std::vector<RowType> rows) : rows_(std::move(rows)) {}
    // `rows` empty rows, to be filled.
    explicit RowTable(std::size_t rows) : rows_(rows) {}

    bool IsEmpty() const { return rows_.empty(); }
    std::size_t Rows() const { return rows_.size(); }

    // `row` counts from 1.
    RowType& Row(std::size_t row) { return rows_[row - 1]; }
    const RowType& Row(std::size_t row) const { return rows_[row - 1]; }
    RowType& Last() { return rows_.back(); }
    const RowType& Last() const { return rows_.back(); }

    void Append(RowType row) { rows_.push_back(std::move(row)); }
    // The rows of `more` after these.
    void Append(RowTable more) {
        if (rows_.empty()) {
            rows_ = std::move(more.rows_);
            return;
        }
        rows_.reserve(rows_.size() + more.rows_.size());
        for (auto& row : more.rows_) rows_.push_back(std::move(row));
    }
    void Reserve(std::size_t rows) { rows_.reserve(rows); }

    auto begin() { return rows_.begin(); }
    auto end() { return rows_.end(); }
    auto begin() const { return rows_.begin(); }
    auto end() const { return rows_.end(); }

    bool operator==(const RowTable&) const = default;

private:
    std::vector<RowType> rows_;
};

using NovelRows = RowTable<NovelRow>;
using ChapterRows = RowTable<ChapterRow>;

}  // namespace novel
