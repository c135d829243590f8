#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "net/HostScheduler.h"
#include "reader/ChapterTitles.h"
#include "reader/Source.h"
#include "runtime/core/BookRows.h"
#include "runtime/core/Files.h"
#include "store/ChapterStore.h"

namespace novel {

// Moving a book to another site (换源): the same book found on another
// source, read from there on, keeping what the reader had.
struct BookMoveRequest {
    Text from;                          // the book's address now
    Text to;                            // its contents' address on the new site
    const Source* oldSource = nullptr;  // null: the built-in one
    const Source* newSource = nullptr;
    Text newSite;  // the new site's base address, kept with the book in the store
    // The book's name and author; empty: the store's.
    Text name;
    Text author;
    // The bookshelf file whose records of the book take the new address;
    // empty: no shelf is changed. `absolute` reads a record's address as
    // the caller reads it (a path on the chosen site); null: as written.
    Path shelfFile;
    std::function<Text(const Text&)> absolute;
    // The reader's place when the caller knows it better than the store (a
    // reader window just closed, its last place still queued); else the store's.
    std::optional<ReadingPosition> position;
};

// A place in a contents: its row (from 1) and the chapter's title.
struct ContentsPlace {
    std::size_t row = 0;
    Text title;
};

struct BookMoveResult {
    bool moved = false;
    std::string error;     // why not, for a person (English)
    ChapterRows contents;  // the new site's
    // Where the reader was; nothing when the store kept no place. Its row is
    // 0 when the old contents no longer list the chapter.
    std::optional<ContentsPlace> before;
    // Where the reader is now: TitleMatch::None (row 0) when no chapter of
    // the new contents has the title or the number; the reader then starts
    // at the contents.
    ContentsPlace after;
    TitleMatch match = TitleMatch::None;
    std::size_t chaptersKept = 0;  // stored chapters the new contents list by their titles
    std::size_t shelfRecords = 0;  // bookshelf records that took the new address
};

// Fetches the new site's contents (at once, as a reader's own request),
// moves the book in the store (StoredBookMove: its place by title, else by
// number; each stored chapter whose title the new contents list taken to
// its new address, so it is not fetched again) and then the bookshelf's
// records. Nothing is changed when the new contents cannot be had. Blocks
// on the calling thread; `cancel` ends the fetch.
BookMoveResult MoveBook(HostScheduler& scheduler, ChapterStore& store, const BookMoveRequest& request,
                        const std::atomic<bool>* cancel = nullptr);

// Whether two books are the same by name and author: blanks around them and
// full-width blanks ignored (program texts).
bool SameBook(const NovelRow& a, std::string_view name, std::string_view author);

}  // namespace novel
