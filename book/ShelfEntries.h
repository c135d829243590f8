#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "runtime/core/BookRows.h"
#include "store/ChapterStore.h"

namespace novel {

// A bookshelf book as the shelf's cover view and `shelf list --long` show
// it: its record in the bookshelf file and what the store knows of it.
struct ShelfEntry {
    NovelRow record;  // as the bookshelf file has it
    Text address;     // absolute: the store's key
    ShelfFacts facts;

    // How far the place is into the kept contents, in percent (0 without either).
    int Progress() const;
    // The author: the record's, else the store's.
    const Text& Author() const;
};

// The orders the shelf can be shown in.
enum class ShelfOrder {
    LastRead,  // the book read last first; books never read after, in shelf order
    Name,      // by name (GBK byte order, which is pinyin order for common characters)
    Author,
    NewChapters,  // most new chapters first, then as LastRead
};

// The order a command line or settings file names ("read", "name",
// "author", "new"), and the name of an order.
std::optional<ShelfOrder> ShelfOrderNamed(std::string_view name);
std::string_view ShelfOrderName(ShelfOrder order);

// The entries of the bookshelf file's `records`, a book listed twice once
// (its first record), each with the facts `factsOf` gives for its absolute
// address (`absolute` makes it), in `order`.
std::vector<ShelfEntry> ShelfEntries(const NovelRows& records,
                                     const std::function<Text(const Text&)>& absolute,
                                     const std::function<ShelfFacts(const Text&)>& factsOf, ShelfOrder order);

// The entries sorted in `order` (stable: equal ones keep their places).
void SortShelf(std::vector<ShelfEntry>& entries, ShelfOrder order);

}  // namespace novel
