#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "runtime/core/Text.h"

namespace novel {

// A table of texts, 1-based in both dimensions. A table with no element is
// "one-dimensional" (Dimensions() == 1); a table filled from matches is
// two-dimensional, rows by columns. Callers that fill a list rely on the
// difference, so it is kept explicit.
class TextTable {
public:
    TextTable() = default;
    TextTable(std::size_t rows, std::size_t columns)
        : rows_(rows), columns_(columns), cells_(rows * columns) {}

    int Dimensions() const { return rows_ == 0 ? 1 : 2; }
    bool IsEmpty() const { return rows_ == 0; }
    std::size_t Rows() const { return rows_; }
    std::size_t Columns() const { return columns_; }

    // row and column count from 1.
    Text& At(std::size_t row, std::size_t column) { return cells_[Index(row, column)]; }
    const Text& At(std::size_t row, std::size_t column) const { return cells_[Index(row, column)]; }

    // Row `row` as a vector of its cells (a copy), for callers that hand a row on.
    std::vector<Text> Row(std::size_t row) const {
        return {cells_.begin() + static_cast<std::ptrdiff_t>((row - 1) * columns_),
                cells_.begin() + static_cast<std::ptrdiff_t>(row * columns_)};
    }

    bool operator==(const TextTable&) const = default;

private:
    std::size_t Index(std::size_t row, std::size_t column) const {
        return (row - 1) * columns_ + (column - 1);
    }

    std::size_t rows_ = 0;
    std::size_t columns_ = 0;
    std::vector<Text> cells_;
};

}  // namespace novel
