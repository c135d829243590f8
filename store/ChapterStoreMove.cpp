// The store's side of moving a book to another site: what the book keeps is
// carried to its new address in one transaction, so a failure leaves the
// book where it was.
#include "store/ChapterStore.h"

namespace novel {

// A fresh statement is prepared on each call. Rows come in whatever order SQLite returns them, as
// one ChapterRow of address and title each.
ChapterRows ChapterStore::StoredChapters(std::string_view book) {
    std::lock_guard lock(mutex_);
    ChapterRows chapters;
    Statement list(db_.get(), "SELECT address, title FROM chapters WHERE book = ?1");
    list.Bind(1, book);
    while (list.Step() == SQLITE_ROW) chapters.Append(ChapterRow{list.ColumnText(0), list.ColumnText(1)});
    return chapters;
}

StoreStatus ChapterStore::MoveBook(const StoredBookMove& move) {
    std::lock_guard lock(mutex_);
    const std::string_view from = move.from;
    const std::string_view to = move.to.address;
    // BEGIN IMMEDIATE takes SQLite's write lock at the start, so a competing writer makes the move
    // fail here rather than part way through.
    if (const int code = ExecuteSql(db_.get(), "BEGIN IMMEDIATE"); code != SQLITE_OK)
        return Failure(code, "begin");
    StoreStatus status;
    // One statement after another, each prepared and run once; none after the first failure.
    const auto run = [&](std::string_view sql, const auto& bind) {
        if (!status.Ok()) return;
        Statement statement(db_.get(), sql);
        if (!statement.Valid()) {
            status = Failure(statement.PrepareCode(), "prepare");
            return;
        }
        bind(statement);
        status = RunWrite(statement);
    };
    // This is an upsert under the new address. It keeps that row's other columns, such as the
    // shelf group, until they are copied below.
    run("INSERT INTO books(address, source, name, author) VALUES(?1, ?2, ?3, ?4)"
        " ON CONFLICT(address) DO UPDATE SET source = ?2, name = ?3, author = ?4",
        [&](Statement& s) {
            s.Bind(1, to)
                .Bind(2, std::string_view(move.to.source))
                .Bind(3, std::string_view(move.to.name))
                .Bind(4, std::string_view(move.to.author));
        });
    // The new address's old contents are dropped so that the numbered rows below replace them
    // rather than mixing with them.
    run("DELETE FROM contents WHERE book = ?1", [&](Statement& s) { s.Bind(1, to); });
    // Rows are numbered from 1, as in ChapterRows. The cached contentsPut_ statement is run once
    // per row, and the loop stops at the first failure.
    for (std::size_t row = 1; status.Ok() && row <= move.contents.Rows(); ++row) {
        contentsPut_.Bind(1, to)
            .Bind(2, static_cast<std::int64_t>(row))
            .Bind(3, std::string_view(move.contents.Row(row).address))
            .Bind(4, std::string_view(move.contents.Row(row).title));
        status = RunWrite(contentsPut_);
    }
    // OR IGNORE: a chapter the new address has already is not overwritten.
    for (const StoredChapterMove& chapter : move.chapters)
        run("UPDATE OR IGNORE chapters SET address = ?2, book = ?3, title = ?4 WHERE address = ?1",
            [&](Statement& s) {
                s.Bind(1, std::string_view(chapter.from))
                    .Bind(2, std::string_view(chapter.to))
                    .Bind(3, to)
                    .Bind(4, std::string_view(chapter.title));
            });
    // When the address is unchanged, the copy-and-delete steps are skipped, because the deletes
    // would otherwise remove the rows just written for the book.
    if (from != to) {
        // The book's shelf group and cover go with it: they are the reader's.
        for (const std::string_view sql : {"UPDATE chapters SET book = ?2 WHERE book = ?1",
                                           "UPDATE books SET shelf_group = (SELECT shelf_group FROM books "
                                           "WHERE address = ?1) WHERE address = ?2",
                                           "UPDATE OR IGNORE covers SET book = ?2 WHERE book = ?1"})
            run(sql, [&](Statement& s) { s.Bind(1, from).Bind(2, to); });
        // Deletes run only after the copies, because the shelf group is read from the old row. A
        // cover left under `from` by OR IGNORE, when `to` had one already, is dropped here.
        for (const std::string_view sql :
             {"DELETE FROM contents WHERE book = ?1", "DELETE FROM positions WHERE book = ?1",
              "DELETE FROM covers WHERE book = ?1", "DELETE FROM books WHERE address = ?1"})
            run(sql, [&](Statement& s) { s.Bind(1, from); });
    }
    // The new address's old place is always cleared, so with no position in the move the book has
    // none.
    run("DELETE FROM positions WHERE book = ?1", [&](Statement& s) { s.Bind(1, to); });
    if (move.position) {
        const ReadingPosition& place = *move.position;
        // The values are clamped before they are stored. For example, a fraction of 1.3 is stored
        // as 1.0, and an offset of -20 is stored as 0.
        positionPut_.Bind(1, to)
            .Bind(2, std::string_view(place.chapter))
            .Bind(3, place.fraction < 0   ? 0.0
                     : place.fraction > 1 ? 1.0
                                          : place.fraction)
            .Bind(4, place.offset < 0 ? std::int64_t{0} : place.offset);
        // The statement is already bound, so after an earlier failure it is reset rather than run.
        if (status.Ok())
            status = RunWrite(positionPut_);
        else
            positionPut_.Reset();
    }
    if (status.Ok()) {
        if (const int code = ExecuteSql(db_.get(), "COMMIT"); code != SQLITE_OK)
            status = Failure(code, "commit");
    }
    // Any failure, including a failed COMMIT, rolls back, leaving every table as it was before the
    // move.
    if (!status.Ok()) ExecuteSql(db_.get(), "ROLLBACK");
    return status;
}

}  // namespace novel
