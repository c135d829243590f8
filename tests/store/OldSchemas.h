#pragma once

#include <string>

// The chapter store's earlier schemas, exactly as those builds wrote them,
// for tests that open an older file and check what its upgrade keeps.
namespace novel::test {

inline const std::string kFirstStoreSchema =
    "CREATE TABLE books(address BLOB PRIMARY KEY, source BLOB NOT NULL DEFAULT x'',"
    " name BLOB NOT NULL DEFAULT x'', author BLOB NOT NULL DEFAULT x'');"
    "CREATE TABLE contents(book BLOB NOT NULL, position INTEGER NOT NULL, address BLOB NOT NULL,"
    " title BLOB NOT NULL, PRIMARY KEY(book, position)) WITHOUT ROWID;"
    "CREATE TABLE chapters(address BLOB PRIMARY KEY, book BLOB NOT NULL, title BLOB NOT NULL,"
    " text BLOB NOT NULL, fetched_at INTEGER NOT NULL);"
    "CREATE INDEX chapters_by_book ON chapters(book);"
    "CREATE INDEX contents_by_address ON contents(address);"
    "CREATE TABLE positions(book BLOB PRIMARY KEY, chapter BLOB NOT NULL, fraction REAL NOT NULL,"
    " offset INTEGER NOT NULL, saved_at INTEGER NOT NULL);";

// The second schema added the new-chapter marks to the first.
inline const std::string kSecondStoreSchema =
    kFirstStoreSchema + "ALTER TABLE books ADD COLUMN new_chapters INTEGER NOT NULL DEFAULT 0;";

}  // namespace novel::test
