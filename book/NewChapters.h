#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "net/HostScheduler.h"
#include "reader/Source.h"
#include "runtime/core/BookRows.h"
#include "store/ChapterStore.h"

namespace novel {

// The rows of `fresh` whose address `known` does
// not list, in `fresh`'s order. Addresses, not counts: a site that
// renumbers, reorders or retitles chapters shows nothing new, and one that
// replaces a chapter by another shows the other.
std::vector<std::size_t> NewChapterRows(const ChapterRows& known, const ChapterRows& fresh);

struct ShelfBook {
    Text name;
    Text address;  // absolute
    // The book's source (null: the built-in one); it must outlive the check.
    const Source* source = nullptr;
};

struct BookUpdate {
    ShelfBook book;
    bool checked = false;  // the contents were fetched and compared
    std::string error;     // why not, for a person
    // The new chapters found by this check; a book the store had no contents
    // of has nothing to compare with: its contents are recorded, 0 found.
    std::size_t found = 0;
    Text firstTitle;          // the first new chapter's title
    std::int64_t unseen = 0;  // the store's mark after the check (found since last cleared)
};

// How many books' contents a check fetches and holds at once.
inline constexpr std::size_t kBooksCheckedAtOnce = 4;

// Fetches the contents of every book again through the scheduler, at most
// kBooksCheckedAtOnce books at a time (the per-host limits decide the pace;
// a contents split over pages queues each next page once the one before is
// read). Each book is handled as its contents arrive: compared with the
// contents the store had, the fresh contents recorded, what was found added
// to the book's mark, `onUpdate` told (with the book's index in `books`),
// and the contents let go. Returns one
// entry per book, in order; `cancel` ends it within about a second (the
// books not checked say so).
std::vector<BookUpdate> CheckForNewChapters(
    HostScheduler& scheduler, ChapterStore& store, const std::vector<ShelfBook>& books,
    const std::atomic<bool>* cancel = nullptr,
    const std::function<void(std::size_t, const BookUpdate&)>& onUpdate = {});

}  // namespace novel
