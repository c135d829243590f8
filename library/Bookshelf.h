#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "runtime/core/BookRows.h"
#include "runtime/core/Files.h"
#include "runtime/core/Text.h"

namespace novel {

inline constexpr std::string_view kBookshelfFileName = "MyBook.xs";

// The pattern that finds the records of the bookshelf file, seven groups.
inline constexpr std::string_view kBookRecordPattern =
    "<<<(.*?)qzx(.*?)qzx(.*?)qzx(.*?)qzx(.*?)qzx(.*?)qzx(.*?)>>>";

// One record line, without its line break: "<<<" f1 "qzx" ... "qzx" f7 ">>>".
// The record of `book`, its seven fields in order. A "qzx", ">" or line feed
// inside a field is written as "qz&#120;", "&#62;" or "&#10;", so no field can
// end its record early, and an "&" that would read as one of these (or as
// "&#38;") is written as "&#38;"; reading turns them all back.
Text BookRecordLine(const NovelRow& book);

// Appends one record (one write, flushed to disk); creates the file when
// missing. False when the file could not be opened or written.
bool AppendBookRecord(const Path& file, const NovelRow& book);

// The records of the file, one book each; nothing when the file does not
// exist. A file without a complete record gives the empty table.
std::optional<NovelRows> ReadBookshelf(const Path& file);

// What EditBookshelf does with one record.
enum class RecordEdit { Keep, Drop };

// Passes every record of the file, in file order, to `edit` as a book, whose
// fields it may change, and rewrites the file when any record was
// changed or dropped: a changed record is written anew, in its place; a
// dropped one goes with its line break; every other byte stays as it was.
// The new file replaces the old one whole (written beside it, then renamed).
// A missing file holds no record and stays missing. False when the file
// could not be read or written; it is then as it was.
bool EditBookshelf(const Path& file, const std::function<RecordEdit(NovelRow& book)>& edit);

}  // namespace novel
