#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/BookRows.h"
#include "runtime/core/Files.h"
#include "runtime/core/Text.h"
#include "store/Sqlite.h"
#include "store/TextIndex.h"

namespace novel {

// The schema this build writes; a file with a higher user_version came from
// a newer build and is left alone.
inline constexpr int kStoreSchemaVersion = 4;

// Why the store cannot be used, or why a write did not happen.
enum class StoreProblem {
    None,
    CannotOpen,    // the file or its folder cannot be opened or made
    Corrupt,       // not a database, or a damaged one
    NewerVersion,  // written by a newer build of the program
    ReadOnly,      // the file or its folder cannot be written
    Full,          // the disk is full
    Failed,        // any other SQLite failure
};

struct StoreStatus {
    StoreProblem problem = StoreProblem::None;
    std::string message;  // one line for a person, in English; empty when fine

    bool Ok() const { return problem == StoreProblem::None; }
};

// A book as the store knows it. Every text is the program's bytes, kept exactly.
struct StoredBook {
    Text address;  // absolute address of the contents page: the book's key
    Text source;   // the name of the site the book comes from
    Text name;
    Text author;
};

// One chapter's cut text, keyed by its absolute address, never by its
// place in the contents: a chapter inserted mid-book shifts nothing.
struct StoredChapter {
    Text address;
    Text book;  // the book's address
    Text title;
    Text text;                   // the cut chapter text, as the page builder takes it
    std::int64_t fetchedAt = 0;  // seconds since the epoch
};

// Where the reader was in a book: the chapter shown and how far down it.
struct ReadingPosition {
    Text chapter;              // the chapter's absolute address
    double fraction = 0.0;     // 0 at the top, 1 at the bottom
    std::int64_t offset = 0;   // the scroll offset in pixels, for the same window size
    std::int64_t savedAt = 0;  // seconds since the epoch; set by the store when it saves
};

// A book's cover as kept: the picture's address and its bytes (a whole PNG,
// JPEG, WebP or GIF, CoverImage.h). No bytes: it was asked for and none
// came, so it is not asked for again.
struct StoredCover {
    Text address;
    std::string image;
    std::int64_t fetchedAt = 0;  // seconds since the epoch
};

// What the bookshelf shows of a book, from the store.
struct ShelfFacts {
    Text name;  // as stored; empty when the store does not know the book
    Text author;
    Text group;                    // the shelf group the reader put it in; empty: none
    std::int64_t newChapters = 0;  // found by a check for updates, not yet seen
    std::int64_t chapters = 0;     // in the kept contents
    // The place: its chapter's number in the kept contents (0 when there is
    // no place or the contents do not list it) and title.
    std::int64_t placeNumber = 0;
    Text placeTitle;
    // When the place was last saved (seconds since the epoch): the book last read.
    std::optional<std::int64_t> lastRead;
};

struct StoreStats {
    std::int64_t books = 0;
    std::int64_t chapters = 0;
    std::int64_t bytes = 0;  // the database file with its write-ahead log
};

// A book taken to another address (another site) in one transaction: the
// book's row and contents under the new address, the stored chapters whose
// titles the new contents list taken to their new addresses (the others stay,
// kept with the book), the reader's place in the new contents (none: the
// place is forgotten), the old address's rows gone.
struct StoredChapterMove {
    Text from;   // the old chapter address
    Text to;     // its address in the new contents
    Text title;  // its title there
};
struct StoredBookMove {
    Text from;  // the book's old address
    StoredBook to;
    ChapterRows contents;
    std::vector<StoredChapterMove> chapters;
    std::optional<ReadingPosition> position;
};

class ChapterStore;

// What opening the store gave: the store, or why there is none. A file that
// is damaged, from a newer build or read-only is left exactly as it is.
struct StoreOpenResult {
    std::unique_ptr<ChapterStore> store;
    StoreStatus status;
};

// The SQLite file of stored books, chapters and reading positions. One
// connection; its calls may come from any thread, one at a time (a mutex
// keeps them apart). Each write is one short transaction. Open one store per
// thread that writes for long (see StoreWriter): reads of other connections
// never wait for it.
class ChapterStore {
public:
    // Opens or makes the file (WAL journal, schema brought up to date).
    static StoreOpenResult Open(const Path& file);
    ~ChapterStore();
    ChapterStore(const ChapterStore&) = delete;
    ChapterStore& operator=(const ChapterStore&) = delete;

    const Path& File() const { return file_; }

    std::optional<StoredChapter> Chapter(std::string_view address);
    bool HasChapter(std::string_view address);
    StoreStatus PutChapter(const StoredChapter& chapter);

    std::optional<StoredBook> Book(std::string_view address);
    // Adds the book or updates its source, name and author.
    StoreStatus PutBook(const StoredBook& book);
    // The latest contents seen: addresses and titles.
    ChapterRows Contents(std::string_view book);
    // Replaces the book's contents with `chapters` (absolute addresses,
    // titles) in one transaction; stored chapters stay.
    StoreStatus PutContents(std::string_view book, const ChapterRows& chapters);
    // The book whose latest contents list the chapter, if any.
    std::optional<Text> BookOfChapter(std::string_view chapter);

    std::optional<ReadingPosition> Position(std::string_view book);
    StoreStatus SavePosition(std::string_view book, const ReadingPosition& position);

    // New chapters found on the site since the mark was last cleared (by
    // opening or downloading the book); 0 for a book the store lacks.
    std::int64_t NewChapters(std::string_view book);
    // Adds `count` to the book's mark (the book row is made when missing).
    StoreStatus AddNewChapters(std::string_view book, std::int64_t count);
    StoreStatus ClearNewChapters(std::string_view book);
    // The book's row for the bookshelf: one look-up of each table.
    ShelfFacts Facts(std::string_view book);
    // Puts the book in shelf group `group`; the empty group takes it out.
    StoreStatus SetGroup(std::string_view book, std::string_view group);
    std::optional<StoredCover> Cover(std::string_view book);
    // Keeps the cover; bytes that are not a whole picture of a cover format
    // (or are too many) are kept as none, so the cover is not asked again.
    StoreStatus PutCover(std::string_view book, const StoredCover& cover);

    // Forgets the book in one transaction: its chapters, its contents, the
    // reader's place in it and the book itself. A book the store lacks is
    // no failure.
    StoreStatus DeleteBook(std::string_view book);

    // The chapters stored for `book`: addresses and titles, in no order.
    ChapterRows StoredChapters(std::string_view book);
    // See StoredBookMove. A chapter whose new address is stored already stays
    // where it was.
    StoreStatus MoveBook(const StoredBookMove& move);
    // The kept chapters that hold the words (see TextQuery); a chapter
    // stored since the index last caught up is found once it has.
    std::vector<TextHit> FindText(const TextQuery& query);
    IndexProgress IndexState();
    // Indexes up to `count` waiting chapters in one transaction, oldest
    // first, or only the chapter at `address` when one is given.
    StoreStatus IndexWaiting(std::size_t count, std::string_view address = {});

    StoreStats Stats();
    // "ok" when PRAGMA integrity_check finds nothing wrong.
    std::string IntegrityCheck();

private:
    ChapterStore(Path file, SqliteDb db);
    StoreStatus Failure(int code, const char* what);
    StoreStatus RunWrite(Statement& statement);

    Path file_;
    SqliteDb db_;
    std::mutex mutex_;
    Statement chapterGet_, chapterHas_, chapterPut_, chapterWaits_, bookGet_, bookPut_, bookEnsure_,
        contentsGet_, contentsBook_, contentsClear_, contentsPut_, positionGet_, positionPut_, newGet_,
        newAdd_, newClear_, factsBook_, factsPlace_, factsCount_, groupSet_, coverGet_, coverPut_;
};

// A person's sentence for a problem with the store at `file`, saying what
// happens next ("reading goes on without storing").
std::string StoreProblemMessage(StoreProblem problem, const Path& file, std::string_view detail = {});

// The problem a SQLite result code stands for.
StoreProblem ProblemOfCode(int code);

}  // namespace novel
