/*
 * Builds the bookshelf view: ShelfEntries resolves each record's address through the caller's
 * `absolute`, drops repeats, asks `factsOf` for the store's facts and hands the list to SortShelf.
 * ShelfOrderNamed and ShelfOrderName map the four orders to and from their command-line words, so
 * only those four words round-trip.
 */
#include "book/ShelfEntries.h"

#include <algorithm>
#include <set>

namespace novel {

int ShelfEntry::Progress() const {
    // A count or place of zero or below gives 0 rather than a division by zero; e.g. place 30 of
    // 120 chapters gives 3000 / 120 = 25, and a place past the last chapter is clamped to 100.
    if (facts.chapters <= 0 || facts.placeNumber <= 0) return 0;
    return static_cast<int>(std::min<std::int64_t>(100, facts.placeNumber * 100 / facts.chapters));
}

const Text& ShelfEntry::Author() const { return record.author.empty() ? facts.author : record.author; }

std::optional<ShelfOrder> ShelfOrderNamed(std::string_view name) {
    for (const ShelfOrder order :
         {ShelfOrder::LastRead, ShelfOrder::Name, ShelfOrder::Author, ShelfOrder::NewChapters})
        if (ShelfOrderName(order) == name) return order;
    return std::nullopt;
}

std::string_view ShelfOrderName(ShelfOrder order) {
    switch (order) {
        case ShelfOrder::LastRead:
            return "read";
        case ShelfOrder::Name:
            return "name";
        case ShelfOrder::Author:
            return "author";
        case ShelfOrder::NewChapters:
            return "new";
    }
    // An enum value outside the four named gives the LastRead word.
    return "read";
}

void SortShelf(std::vector<ShelfEntry>& entries, ShelfOrder order) {
    // A book never read counts as -1, so it sorts after every book whose lastRead is above -1, and
    // stable_sort keeps such books in shelf order.
    const auto readFirst = [](const ShelfEntry& a, const ShelfEntry& b) {
        return a.facts.lastRead.value_or(-1) > b.facts.lastRead.value_or(-1);
    };
    switch (order) {
        case ShelfOrder::LastRead:
            std::stable_sort(entries.begin(), entries.end(), readFirst);
            break;
        case ShelfOrder::Name:
            std::stable_sort(entries.begin(), entries.end(), [](const ShelfEntry& a, const ShelfEntry& b) {
                return a.record.name < b.record.name;
            });
            break;
        case ShelfOrder::Author:
            std::stable_sort(entries.begin(), entries.end(), [](const ShelfEntry& a, const ShelfEntry& b) {
                // Author() is the record's author, else the store's; books with equal authors fall
                // back to name order.
                return a.Author() != b.Author() ? a.Author() < b.Author() : a.record.name < b.record.name;
            });
            break;
        case ShelfOrder::NewChapters:
            std::stable_sort(entries.begin(), entries.end(), [&](const ShelfEntry& a, const ShelfEntry& b) {
                if (a.facts.newChapters != b.facts.newChapters)
                    return a.facts.newChapters > b.facts.newChapters;
                return readFirst(a, b);
            });
            break;
    }
}

std::vector<ShelfEntry> ShelfEntries(const NovelRows& records,
                                     const std::function<Text(const Text&)>& absolute,
                                     const std::function<ShelfFacts(const Text&)>& factsOf,
                                     ShelfOrder order) {
    std::vector<ShelfEntry> entries;
    // Keyed on the absolute address, so two records spelled differently but resolving alike count
    // as one: the first keeps its place, and `factsOf` runs only once for it.
    std::set<Text, std::less<>> seen;
    for (const NovelRow& record : records) {
        Text address = absolute(record.address);
        if (!seen.insert(address).second) continue;
        ShelfFacts facts = factsOf(address);
        entries.push_back({record, std::move(address), std::move(facts)});
    }
    SortShelf(entries, order);
    return entries;
}

}  // namespace novel
