/*
 * Opens a SQLite file as the program's chapter store and keeps one connection to it, with
 * statements prepared once in the constructor. Open refuses a file that is not regular, not
 * writable, damaged, from another program or of a newer schema, and brings an older schema up to
 * date before anything else is written. Each public method takes `mutex_`, binds its arguments,
 * steps the statement and resets it so the next call can reuse it. Writes that span several tables
 * run between BEGIN IMMEDIATE and COMMIT and roll back on failure, and every failure becomes a
 * StoreProblem with a sentence from StoreProblemMessage.
 */
#include "store/ChapterStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "store/CoverImage.h"
#include "store/TextIndex.h"

namespace novel {
namespace {

// Each step brings the schema from its index to the next version; a file
// of version N runs the steps from N on. Steps are only ever appended.
constexpr std::array<std::string_view, kStoreSchemaVersion> kMigrations = {
    // 0 -> 1: books, their latest contents, chapters by address, positions.
    "CREATE TABLE books(address BLOB PRIMARY KEY, source BLOB NOT NULL DEFAULT x'',"
    " name BLOB NOT NULL DEFAULT x'', author BLOB NOT NULL DEFAULT x'');"
    "CREATE TABLE contents(book BLOB NOT NULL, position INTEGER NOT NULL, address BLOB NOT NULL,"
    " title BLOB NOT NULL, PRIMARY KEY(book, position)) WITHOUT ROWID;"
    "CREATE TABLE chapters(address BLOB PRIMARY KEY, book BLOB NOT NULL, title BLOB NOT NULL,"
    " text BLOB NOT NULL, fetched_at INTEGER NOT NULL);"
    "CREATE INDEX chapters_by_book ON chapters(book);"
    "CREATE INDEX contents_by_address ON contents(address);"
    "CREATE TABLE positions(book BLOB PRIMARY KEY, chapter BLOB NOT NULL, fraction REAL NOT NULL,"
    " offset INTEGER NOT NULL, saved_at INTEGER NOT NULL);",
    // 1 -> 2: per book, the new chapters found on the site and not yet seen.
    "ALTER TABLE books ADD COLUMN new_chapters INTEGER NOT NULL DEFAULT 0;",
    // 2 -> 3: the bookshelf's group of a book, and book covers.
    "ALTER TABLE books ADD COLUMN shelf_group BLOB NOT NULL DEFAULT x'';"
    "CREATE TABLE covers(book BLOB PRIMARY KEY, address BLOB NOT NULL, image BLOB NOT NULL,"
    " fetched_at INTEGER NOT NULL);",
    // 3 -> 4: the full-text index of the chapters' plain text (any
    // substring of three characters or more, by its pieces of three), keyed
    // by the chapter's rowid, and the chapters waiting to be indexed: every
    // chapter stored before, which the writer indexes in the background.
    "CREATE VIRTUAL TABLE chapter_text USING fts5(text, tokenize = 'trigram case_sensitive 1');"
    "CREATE TABLE chapters_unindexed(chapter INTEGER PRIMARY KEY);"
    "INSERT INTO chapters_unindexed SELECT rowid FROM chapters;",
};

// True when the path cannot be stat'ed. Otherwise at least one write bit must be set and
// access(W_OK) must succeed. A file with mode 0444 gives false even for the superuser, because the
// mode test fails before access is asked.
bool WritableByMode(const Path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return true;  // missing: opening tells
    // Marked read-only for everyone is read-only, even for the superuser.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(path.c_str(), W_OK) == 0;
}

// "book.db" gives ".", "/book.db" gives "/", and "/a/b.db" gives "/a".
Path FolderOf(const Path& file) {
    const auto slash = file.rfind('/');
    if (slash == Path::npos) return ".";
    return slash == 0 ? Path("/") : file.substr(0, slash);
}

// Gives 0 when stat fails, so a missing -wal file adds nothing to Stats.
std::int64_t FileSize(const Path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

// The result's store stays empty, so callers can tell a refusal by the status alone.
StoreOpenResult Refused(StoreProblem problem, const Path& file, std::string_view detail) {
    StoreOpenResult result;
    result.status = {problem, StoreProblemMessage(problem, file, detail)};
    return result;
}

// Prefers the connection's own message. With no connection, for example when open failed before
// making one, it falls back to the generic text for `code`.
std::string ErrorText(sqlite3* db, int code) {
    const char* message = db != nullptr ? sqlite3_errmsg(db) : nullptr;
    return message != nullptr ? message : sqlite3_errstr(code);
}

// How a migration went: SQLite's code and words, taken before a rollback
// (after it the connection's last message is "not an error").
struct MigrationResult {
    int code = SQLITE_OK;
    std::string error;
};

// Brings the schema of `db` from `version` to the current one in one
// transaction.
MigrationResult Migrate(sqlite3* db) {
    // The message is captured first and the ROLLBACK runs after it. Swapping the two would report
    // the rollback's message instead of the failure's.
    const auto failed = [db](int code) {
        MigrationResult result{code, ErrorText(db, code)};
        ExecuteSql(db, "ROLLBACK");
        return result;
    };
    // IMMEDIATE takes the write lock at once, waiting up to the busy timeout. No other writer can
    // then change user_version between reading it and running the steps.
    int code = ExecuteSql(db, "BEGIN IMMEDIATE");
    if (code != SQLITE_OK) return {code, ErrorText(db, code)};
    // The version is read inside the transaction. A query that yields nothing is reported as
    // SQLITE_CORRUPT.
    const auto version = QueryInt(db, "PRAGMA user_version");
    if (!version) return failed(SQLITE_CORRUPT);
    // The array holds exactly kStoreSchemaVersion steps, and step i turns version i into i+1. A
    // file at version 2, with four steps, runs steps 2 and 3. A file at version 0 runs every step.
    for (auto step = static_cast<std::size_t>(*version); step < kMigrations.size(); ++step) {
        code = ExecuteSql(db, kMigrations[step]);
        if (code != SQLITE_OK) return failed(code);
    }
    // PRAGMA takes no parameters; the version is our own constant.
    code = ExecuteSql(db, "PRAGMA user_version = " + std::to_string(kStoreSchemaVersion));
    // COMMIT runs only if the new version number was written. Any failure rolls back the steps and
    // the number together, so a file never keeps new tables under an old version.
    if (code == SQLITE_OK) code = ExecuteSql(db, "COMMIT");
    if (code != SQLITE_OK) return failed(code);
    return {};
}

// Whether a file that says it has schema `version` holds the store's tables
// (those every version has had since the first): another program may number
// its own schema in user_version too.
bool HasStoreTables(sqlite3* db, std::int64_t version) {
    // Open rejects a version-0 file that already holds tables before this is asked, so 0 here
    // means an empty file.
    if (version == 0) return true;  // nothing made yet: the migrations make them
    // All four tables must exist. A failed query gives no value, which is not equal to 4, so the
    // answer is false.
    return QueryInt(db,
                    "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND"
                    " name IN ('books', 'contents', 'chapters', 'positions')") == 4;
}

// The problem a failed call on `db` stands for: a full disk also when SQLite
// calls it an I/O error (a shared-memory file that cannot grow).
StoreProblem ProblemOf(sqlite3* db, int code) {
    // The operating system's errno from the connection's last failing call; 0 without a
    // connection.
    const int error = db != nullptr ? sqlite3_system_errno(db) : 0;
    // Open turns on extended result codes, so the low byte is masked to reach the primary code.
    // Any extended I/O code masks to SQLITE_IOERR.
    if ((code & 0xff) == SQLITE_IOERR && (error == ENOSPC || error == EDQUOT)) return StoreProblem::Full;
    return ProblemOfCode(code);
}

}  // namespace

// Success codes map to None. Failure, which calls this through ProblemOf, turns None into Failed,
// so an unexpected success code never reads as "no problem".
StoreProblem ProblemOfCode(int code) {
    switch (code & 0xff) {
        case SQLITE_OK:
        case SQLITE_DONE:
        case SQLITE_ROW:
            return StoreProblem::None;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return StoreProblem::Corrupt;
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return StoreProblem::ReadOnly;
        case SQLITE_FULL:
            return StoreProblem::Full;
        case SQLITE_CANTOPEN:
            return StoreProblem::CannotOpen;
        // Any other code, such as SQLITE_BUSY after the busy timeout or a constraint error, is a
        // plain failure.
        default:
            return StoreProblem::Failed;
    }
}

// None gives an empty string whatever `detail` holds. For ReadOnly, file "/s.db" and no detail,
// the result is "the chapter store /s.db cannot be written (read-only); reading goes on without
// storing chapters".
std::string StoreProblemMessage(StoreProblem problem, const Path& file, std::string_view detail) {
    std::string text = "the chapter store " + file;
    switch (problem) {
        case StoreProblem::None:
            return {};
        case StoreProblem::CannotOpen:
            text += " cannot be opened";
            break;
        case StoreProblem::Corrupt:
            text += " is damaged or is not a store; it is left as it is";
            break;
        case StoreProblem::NewerVersion:
            text += " was written by a newer version of the program; it is left as it is";
            break;
        case StoreProblem::ReadOnly:
            text += " cannot be written (read-only)";
            break;
        case StoreProblem::Full:
            text += " cannot be written: the disk is full";
            break;
        case StoreProblem::Failed:
            text += " failed";
            break;
    }
    if (!detail.empty()) text += " (" + std::string(detail) + ")";
    return text + "; reading goes on without storing chapters";
}

// The order of checks matters. File-type and permission tests come first, then reads that write
// nothing. Only then come the WAL switch and migration, so a foreign or newer file is never
// touched.
StoreOpenResult ChapterStore::Open(const Path& file) {
    // A device, a pipe or a folder is never a store: SQLite would make its
    // journal beside it.
    struct stat st {};
    // When stat fails the file does not exist yet; SQLITE_OPEN_CREATE makes it below.
    if (::stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return Refused(StoreProblem::CannotOpen, file, "not a regular file");
    // The folder must be writable as well as the file, because the -wal and -shm files are created
    // beside it.
    if (!WritableByMode(file) || !WritableByMode(FolderOf(file)))
        return Refused(StoreProblem::ReadOnly, file, {});
    sqlite3* raw = nullptr;
    // FULLMUTEX serialises single calls on the connection. The store's mutex is still what keeps
    // each bind, step and reset sequence on a shared statement together.
    const int opened = sqlite3_open_v2(
        file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    // Owning the handle at once closes it on every early return. That includes a failed open that
    // still returned a handle.
    SqliteDb db(raw);
    if (opened != SQLITE_OK) return Refused(ProblemOfCode(opened), file, ErrorText(raw, opened));
    // With extended codes on, every code test in this file masks with 0xff.
    sqlite3_extended_result_codes(db.get(), 1);
    // The argument is in milliseconds: a locked database is retried for 2000 ms before SQLITE_BUSY
    // comes back.
    sqlite3_busy_timeout(db.get(), 2000);
    // A connection opened read-write can still end up read-only; it is refused rather than used.
    if (sqlite3_db_readonly(db.get(), "main") == 1) return Refused(StoreProblem::ReadOnly, file, {});

    // Nothing is written before the file is known to be ours and not newer.
    const auto version = QueryInt(db.get(), "PRAGMA user_version");
    // Reading the schema makes SQLite read the file's header. A file that is not a database fails
    // here instead of later.
    const auto tables = QueryInt(db.get(), "SELECT count(*) FROM sqlite_schema");
    if (!version || !tables) {
        const int code = sqlite3_errcode(db.get());
        const StoreProblem problem = ProblemOf(db.get(), code);
        // An I/O error is the disk's, not the file's.
        const bool damaged = problem == StoreProblem::Failed && (code & 0xff) != SQLITE_IOERR;
        return Refused(damaged ? StoreProblem::Corrupt : problem, file, ErrorText(db.get(), code));
    }
    // Refused before the journal mode or any table is changed.
    if (*version > kStoreSchemaVersion)
        return Refused(StoreProblem::NewerVersion, file, "schema version " + std::to_string(*version));
    // Version 0 with tables is a foreign database that never set user_version. A nonzero version
    // without the four tables is a foreign database that numbers its own schema.
    if ((*version == 0 && *tables != 0) || !HasStoreTables(db.get(), *version))
        return Refused(StoreProblem::Corrupt, file, "a database of another program");

    Statement journal(db.get(), "PRAGMA journal_mode = WAL");
    const int stepped = journal.Step();
    if (stepped != SQLITE_ROW || !EqualsNoCase(journal.ColumnText(0), "wal")) {
        // A row naming a mode other than "wal" means the switch did not take, and it is reported
        // as read-only. Without a row, the step's own code is reported.
        const int code = stepped == SQLITE_ROW ? SQLITE_READONLY : stepped;
        return Refused(ProblemOf(db.get(), code), file, ErrorText(db.get(), code));
    }
    journal = Statement();
    // In WAL mode NORMAL loses no committed transaction when the process
    // dies; only a power cut may take back the last few.
    ExecuteSql(db.get(), "PRAGMA synchronous = NORMAL");
    // A file already at the current version skips Migrate.
    if (*version < kStoreSchemaVersion) {
        const MigrationResult migrated = Migrate(db.get());
        if (migrated.code != SQLITE_OK)
            return Refused(ProblemOf(db.get(), migrated.code), file, migrated.error);
    }

    StoreOpenResult result;
    // The constructor prepares every statement. A statement that fails to prepare shows up only as
    // an invalid Statement.
    result.store.reset(new ChapterStore(file, std::move(db)));
    // If one of these four did not prepare, the tables do not have the expected shape, and the
    // file is reported as corrupt. The half-built store is freed when `result` goes out of scope.
    if (!result.store->chapterPut_.Valid() || !result.store->chapterWaits_.Valid() ||
        !result.store->positionPut_.Valid() || !result.store->newAdd_.Valid()) {
        const int code = sqlite3_errcode(result.store->db_.get());
        return Refused(StoreProblem::Corrupt, file, ErrorText(result.store->db_.get(), code));
    }
    return result;
}

// Each upsert reuses ?2..?n in its DO UPDATE part, so every value is bound once. An update in
// place keeps the row's rowid, so a stored chapter keeps its chapter_text key. positionPut_ stamps
// saved_at with the current Unix time in seconds.
ChapterStore::ChapterStore(Path file, SqliteDb db)
    : file_(std::move(file)),
      db_(std::move(db)),
      chapterGet_(db_.get(), "SELECT book, title, text, fetched_at FROM chapters WHERE address = ?1"),
      chapterHas_(db_.get(), "SELECT 1 FROM chapters WHERE address = ?1"),
      chapterPut_(db_.get(),
                  "INSERT INTO chapters(address, book, title, text, fetched_at) VALUES(?1, ?2, ?3, ?4, ?5)"
                  " ON CONFLICT(address) DO UPDATE SET book = ?2, title = ?3, text = ?4, fetched_at = ?5"),
      chapterWaits_(
          db_.get(),
          "INSERT OR IGNORE INTO chapters_unindexed(chapter) SELECT rowid FROM chapters WHERE address = ?1"),
      bookGet_(db_.get(), "SELECT source, name, author FROM books WHERE address = ?1"),
      bookPut_(db_.get(),
               "INSERT INTO books(address, source, name, author) VALUES(?1, ?2, ?3, ?4)"
               " ON CONFLICT(address) DO UPDATE SET source = ?2, name = ?3, author = ?4"),
      bookEnsure_(db_.get(), "INSERT OR IGNORE INTO books(address) VALUES(?1)"),
      contentsGet_(db_.get(), "SELECT address, title FROM contents WHERE book = ?1 ORDER BY position"),
      contentsBook_(db_.get(), "SELECT book FROM contents WHERE address = ?1 LIMIT 1"),
      contentsClear_(db_.get(), "DELETE FROM contents WHERE book = ?1"),
      contentsPut_(db_.get(), "INSERT INTO contents(book, position, address, title) VALUES(?1, ?2, ?3, ?4)"),
      positionGet_(db_.get(), "SELECT chapter, fraction, offset, saved_at FROM positions WHERE book = ?1"),
      positionPut_(db_.get(),
                   "INSERT INTO positions(book, chapter, fraction, offset, saved_at)"
                   " VALUES(?1, ?2, ?3, ?4, strftime('%s', 'now')) ON CONFLICT(book) DO UPDATE SET"
                   " chapter = ?2, fraction = ?3, offset = ?4, saved_at = strftime('%s', 'now')"),
      newGet_(db_.get(), "SELECT new_chapters FROM books WHERE address = ?1"),
      newAdd_(db_.get(),
              "INSERT INTO books(address, new_chapters) VALUES(?1, ?2) ON CONFLICT(address) DO UPDATE SET"
              " new_chapters = new_chapters + ?2"),
      newClear_(db_.get(), "UPDATE books SET new_chapters = 0 WHERE address = ?1"),
      factsBook_(db_.get(), "SELECT name, author, shelf_group, new_chapters FROM books WHERE address = ?1"),
      factsPlace_(
          db_.get(),
          "SELECT p.saved_at, c.position, c.title FROM positions p LEFT JOIN contents c"
          " ON c.book = p.book AND c.address = p.chapter WHERE p.book = ?1 ORDER BY c.position LIMIT 1"),
      // The contents are numbered 1 to n: the last number is the count, read off the key.
      factsCount_(db_.get(), "SELECT max(position) FROM contents WHERE book = ?1"),
      groupSet_(db_.get(),
                "INSERT INTO books(address, shelf_group) VALUES(?1, ?2) ON CONFLICT(address) DO UPDATE SET"
                " shelf_group = ?2"),
      coverGet_(db_.get(), "SELECT address, image, fetched_at FROM covers WHERE book = ?1"),
      coverPut_(db_.get(),
                "INSERT INTO covers(book, address, image, fetched_at) VALUES(?1, ?2, ?3, ?4)"
                " ON CONFLICT(book) DO UPDATE SET address = ?2, image = ?3, fetched_at = ?4") {}

// Defined here, where the member types are complete. The statements must be finalized before db_
// closes the connection, which the members' declaration order decides.
ChapterStore::~ChapterStore() = default;

// Never returns None. A stray success code such as SQLITE_ROW reaching here is reported as Failed,
// and the detail reads like "commit: <SQLite's words>".
StoreStatus ChapterStore::Failure(int code, const char* what) {
    StoreProblem problem = ProblemOf(db_.get(), code);
    if (problem == StoreProblem::None) problem = StoreProblem::Failed;
    return {problem,
            StoreProblemMessage(problem, file_, std::string(what) + ": " + ErrorText(db_.get(), code))};
}

// The statement is reset even after a failure so it can be used again. Only SQLITE_DONE counts as
// success; a write that returned a row does not.
StoreStatus ChapterStore::RunWrite(Statement& statement) {
    const int code = statement.Step();
    statement.Reset();
    if (code == SQLITE_DONE) return {};
    return Failure(code, "write");
}

// The columns are taken before Reset, which invalidates SQLite's column values.
std::optional<StoredChapter> ChapterStore::Chapter(std::string_view address) {
    std::lock_guard lock(mutex_);
    chapterGet_.Bind(1, address);
    std::optional<StoredChapter> chapter;
    if (chapterGet_.Step() == SQLITE_ROW)
        chapter = StoredChapter{Text(address), chapterGet_.ColumnText(0), chapterGet_.ColumnText(1),
                                chapterGet_.ColumnText(2), chapterGet_.ColumnInt(3)};
    chapterGet_.Reset();
    return chapter;
}

bool ChapterStore::HasChapter(std::string_view address) {
    std::lock_guard lock(mutex_);
    chapterHas_.Bind(1, address);
    const bool found = chapterHas_.Step() == SQLITE_ROW;
    chapterHas_.Reset();
    return found;
}

// The order is: make sure the book row exists, store the chapter, then queue it for indexing. A
// failure at any step rolls back all three.
StoreStatus ChapterStore::PutChapter(const StoredChapter& chapter) {
    std::lock_guard lock(mutex_);
    // The book row and the chapter go in together or not at all.
    if (const int code = ExecuteSql(db_.get(), "BEGIN IMMEDIATE"); code != SQLITE_OK)
        return Failure(code, "begin");
    bookEnsure_.Bind(1, std::string_view(chapter.book));
    StoreStatus status = RunWrite(bookEnsure_);
    if (status.Ok()) {
        chapterPut_.Bind(1, std::string_view(chapter.address))
            .Bind(2, std::string_view(chapter.book))
            .Bind(3, std::string_view(chapter.title))
            .Bind(4, std::string_view(chapter.text))
            .Bind(5, chapter.fetchedAt);
        status = RunWrite(chapterPut_);
    }
    // Its text is indexed later, in batches (StoreWriter): indexing one
    // chapter costs many times what storing it does.
    if (status.Ok()) {
        // OR IGNORE keeps a chapter already waiting from being queued twice. A chapter stored
        // again after it was indexed is queued again, since its text may have changed.
        chapterWaits_.Bind(1, std::string_view(chapter.address));
        status = RunWrite(chapterWaits_);
    }
    if (status.Ok()) {
        if (const int code = ExecuteSql(db_.get(), "COMMIT"); code != SQLITE_OK)
            status = Failure(code, "commit");
    }
    if (!status.Ok()) ExecuteSql(db_.get(), "ROLLBACK");
    return status;
}

std::optional<StoredBook> ChapterStore::Book(std::string_view address) {
    std::lock_guard lock(mutex_);
    bookGet_.Bind(1, address);
    std::optional<StoredBook> book;
    if (bookGet_.Step() == SQLITE_ROW)
        book =
            StoredBook{Text(address), bookGet_.ColumnText(0), bookGet_.ColumnText(1), bookGet_.ColumnText(2)};
    bookGet_.Reset();
    return book;
}

// Overwrites source, name and author only; new_chapters and shelf_group keep their values.
StoreStatus ChapterStore::PutBook(const StoredBook& book) {
    std::lock_guard lock(mutex_);
    bookPut_.Bind(1, std::string_view(book.address))
        .Bind(2, std::string_view(book.source))
        .Bind(3, std::string_view(book.name))
        .Bind(4, std::string_view(book.author));
    return RunWrite(bookPut_);
}

// Rows come in position order; an unknown book gives an empty list.
ChapterRows ChapterStore::Contents(std::string_view book) {
    std::lock_guard lock(mutex_);
    ChapterRows chapters;
    contentsGet_.Bind(1, book);
    while (contentsGet_.Step() == SQLITE_ROW)
        chapters.Append(ChapterRow{contentsGet_.ColumnText(0), contentsGet_.ColumnText(1)});
    contentsGet_.Reset();
    return chapters;
}

// LIMIT 1: when several books' contents list this address, one of them is returned.
std::optional<Text> ChapterStore::BookOfChapter(std::string_view chapter) {
    std::lock_guard lock(mutex_);
    contentsBook_.Bind(1, chapter);
    std::optional<Text> book;
    if (contentsBook_.Step() == SQLITE_ROW) book = contentsBook_.ColumnText(0);
    contentsBook_.Reset();
    return book;
}

// Replaces the whole list. Rows are numbered 1..n in the order given, which factsCount_ depends on
// to read the chapter count. An empty list leaves the book with no contents. The same address may
// repeat, since the key is (book, position).
StoreStatus ChapterStore::PutContents(std::string_view book, const ChapterRows& chapters) {
    std::lock_guard lock(mutex_);
    if (const int code = ExecuteSql(db_.get(), "BEGIN IMMEDIATE"); code != SQLITE_OK)
        return Failure(code, "begin");
    bookEnsure_.Bind(1, book);
    StoreStatus status = RunWrite(bookEnsure_);
    if (status.Ok()) {
        contentsClear_.Bind(1, book);
        status = RunWrite(contentsClear_);
    }
    // ChapterRows is indexed from 1, hence the loop bounds.
    for (std::size_t row = 1; status.Ok() && row <= chapters.Rows(); ++row) {
        contentsPut_.Bind(1, book)
            .Bind(2, static_cast<std::int64_t>(row))
            .Bind(3, std::string_view(chapters.Row(row).address))
            .Bind(4, std::string_view(chapters.Row(row).title));
        status = RunWrite(contentsPut_);
    }
    if (status.Ok()) {
        if (const int code = ExecuteSql(db_.get(), "COMMIT"); code != SQLITE_OK)
            status = Failure(code, "commit");
    }
    if (!status.Ok()) ExecuteSql(db_.get(), "ROLLBACK");
    return status;
}

std::optional<ReadingPosition> ChapterStore::Position(std::string_view book) {
    std::lock_guard lock(mutex_);
    positionGet_.Bind(1, book);
    std::optional<ReadingPosition> position;
    if (positionGet_.Step() == SQLITE_ROW)
        position = ReadingPosition{positionGet_.ColumnText(0), positionGet_.ColumnDouble(1),
                                   positionGet_.ColumnInt(2), positionGet_.ColumnInt(3)};
    positionGet_.Reset();
    return position;
}

StoreStatus ChapterStore::SavePosition(std::string_view book, const ReadingPosition& position) {
    std::lock_guard lock(mutex_);
    // Clamped to 0..1: -0.2 is stored as 0 and 1.5 as 1. A negative offset, such as -3, is stored
    // as 0.
    const double fraction = position.fraction < 0 ? 0.0 : position.fraction > 1 ? 1.0 : position.fraction;
    positionPut_.Bind(1, book)
        .Bind(2, std::string_view(position.chapter))
        .Bind(3, fraction)
        .Bind(4, position.offset < 0 ? std::int64_t{0} : position.offset);
    return RunWrite(positionPut_);
}

// A book without a row counts 0.
std::int64_t ChapterStore::NewChapters(std::string_view book) {
    std::lock_guard lock(mutex_);
    newGet_.Bind(1, book);
    const std::int64_t count = newGet_.Step() == SQLITE_ROW ? newGet_.ColumnInt(0) : 0;
    newGet_.Reset();
    return count;
}

// Creates the book row holding `count` when it is missing, and otherwise adds `count` to the
// stored number.
StoreStatus ChapterStore::AddNewChapters(std::string_view book, std::int64_t count) {
    std::lock_guard lock(mutex_);
    newAdd_.Bind(1, book).Bind(2, count);
    return RunWrite(newAdd_);
}

// A book without a row is left alone and still reports success.
StoreStatus ChapterStore::ClearNewChapters(std::string_view book) {
    std::lock_guard lock(mutex_);
    newClear_.Bind(1, book);
    return RunWrite(newClear_);
}

// Three separate queries; whatever finds no row leaves ShelfFacts' own defaults.
ShelfFacts ChapterStore::Facts(std::string_view book) {
    std::lock_guard lock(mutex_);
    ShelfFacts facts;
    factsBook_.Bind(1, book);
    if (factsBook_.Step() == SQLITE_ROW) {
        facts.name = factsBook_.ColumnText(0);
        facts.author = factsBook_.ColumnText(1);
        facts.group = factsBook_.ColumnText(2);
        facts.newChapters = factsBook_.ColumnInt(3);
    }
    factsBook_.Reset();
    factsPlace_.Bind(1, book);
    // The LEFT JOIN keeps a saved position whose chapter is no longer in the contents. It still
    // gives saved_at, with NULL position and title.
    if (factsPlace_.Step() == SQLITE_ROW) {
        facts.lastRead = factsPlace_.ColumnInt(0);
        facts.placeNumber = factsPlace_.ColumnInt(1);
        facts.placeTitle = factsPlace_.ColumnText(2);
    }
    factsPlace_.Reset();
    factsCount_.Bind(1, book);
    // max() over no rows still returns one row, holding NULL.
    if (factsCount_.Step() == SQLITE_ROW) facts.chapters = factsCount_.ColumnInt(0);
    factsCount_.Reset();
    return facts;
}

StoreStatus ChapterStore::SetGroup(std::string_view book, std::string_view group) {
    std::lock_guard lock(mutex_);
    groupSet_.Bind(1, book).Bind(2, group);
    return RunWrite(groupSet_);
}

std::optional<StoredCover> ChapterStore::Cover(std::string_view book) {
    std::lock_guard lock(mutex_);
    coverGet_.Bind(1, book);
    std::optional<StoredCover> cover;
    if (coverGet_.Step() == SQLITE_ROW)
        cover = StoredCover{coverGet_.ColumnText(0), coverGet_.ColumnText(1), coverGet_.ColumnInt(2)};
    coverGet_.Reset();
    return cover;
}

// The image format is checked before the lock is taken. An image of no known format is stored as
// an empty blob, while its address and fetch time are still written.
StoreStatus ChapterStore::PutCover(std::string_view book, const StoredCover& cover) {
    const bool picture = CoverFormatOf(cover.image) != CoverFormat::None;
    std::lock_guard lock(mutex_);
    coverPut_.Bind(1, book)
        .Bind(2, std::string_view(cover.address))
        .Bind(3, picture ? std::string_view(cover.image) : std::string_view())
        .Bind(4, cover.fetchedAt);
    return RunWrite(coverPut_);
}

// chapter_text and chapters_unindexed rows are found through the chapters' rowids, so they must be
// deleted before the chapters. Removing the books row last leaves nothing that points at the book.
StoreStatus ChapterStore::DeleteBook(std::string_view book) {
    std::lock_guard lock(mutex_);
    if (const int code = ExecuteSql(db_.get(), "BEGIN IMMEDIATE"); code != SQLITE_OK)
        return Failure(code, "begin");
    StoreStatus status;
    for (const std::string_view sql :
         {"DELETE FROM chapter_text WHERE rowid IN (SELECT rowid FROM chapters WHERE book = ?1)",
          "DELETE FROM chapters_unindexed WHERE chapter IN (SELECT rowid FROM chapters WHERE book = ?1)",
          "DELETE FROM chapters WHERE book = ?1", "DELETE FROM contents WHERE book = ?1",
          "DELETE FROM positions WHERE book = ?1", "DELETE FROM covers WHERE book = ?1",
          "DELETE FROM books WHERE address = ?1"}) {
        // Prepared on each call, unlike the constructor's statements.
        Statement statement(db_.get(), sql);
        if (!statement.Valid()) {
            status = Failure(statement.PrepareCode(), "prepare");
            break;
        }
        statement.Bind(1, book);
        if (status = RunWrite(statement); !status.Ok()) break;
    }
    if (status.Ok()) {
        if (const int code = ExecuteSql(db_.get(), "COMMIT"); code != SQLITE_OK)
            status = Failure(code, "commit");
    }
    if (!status.Ok()) ExecuteSql(db_.get(), "ROLLBACK");
    return status;
}

// Runs on the store's connection under the same lock as every other call.
std::vector<TextHit> ChapterStore::FindText(const TextQuery& query) {
    std::lock_guard lock(mutex_);
    return novel::FindText(db_.get(), query);
}

IndexProgress ChapterStore::IndexState() {
    std::lock_guard lock(mutex_);
    return novel::IndexState(db_.get());
}

// A batch is indexed in one transaction, so a failure leaves no chapter half indexed and keeps the
// batch waiting.
StoreStatus ChapterStore::IndexWaiting(std::size_t count, std::string_view address) {
    std::lock_guard lock(mutex_);
    if (const int code = ExecuteSql(db_.get(), "BEGIN IMMEDIATE"); code != SQLITE_OK)
        return Failure(code, "begin");
    int code = IndexWaitingChapters(db_.get(), count, address);
    if (code == SQLITE_OK) code = ExecuteSql(db_.get(), "COMMIT");
    if (code == SQLITE_OK) return {};
    StoreStatus status = Failure(code, "index");
    ExecuteSql(db_.get(), "ROLLBACK");
    return status;
}

// A failed count gives 0. The size adds the -wal file to the main file but not the -shm file.
StoreStats ChapterStore::Stats() {
    std::lock_guard lock(mutex_);
    StoreStats stats;
    stats.books = QueryInt(db_.get(), "SELECT count(*) FROM books").value_or(0);
    stats.chapters = QueryInt(db_.get(), "SELECT count(*) FROM chapters").value_or(0);
    stats.bytes = FileSize(file_) + FileSize(file_ + "-wal");
    return stats;
}

// SQLite answers "ok" or one row per problem found; the rows are joined with newlines, and no row
// at all gives "no answer".
std::string ChapterStore::IntegrityCheck() {
    std::lock_guard lock(mutex_);
    Statement check(db_.get(), "PRAGMA integrity_check");
    std::string verdict;
    while (check.Step() == SQLITE_ROW) {
        if (!verdict.empty()) verdict += "\n";
        verdict += check.ColumnText(0);
    }
    return verdict.empty() ? "no answer" : verdict;
}

}  // namespace novel
