#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/core/Text.h"

namespace novel {

// A search of the kept chapters' text. The words are plain text (the
// program's bytes, GB18030): quotes, `*`, `OR` or `NEAR(` mean themselves.
struct TextQuery {
    Text words;
    Text book;               // only this book's chapters; empty: every book
    std::size_t limit = 50;  // at most this many chapters
    // Put around the words in the snippet (GB18030).
    Text markOpen = "\xA1\xBE";   // 【
    Text markClose = "\xA1\xBF";  // 】
};

// One chapter the words were found in, first hit only. Texts in GB18030.
struct TextHit {
    Text book;      // the book's address
    Text bookName;  // empty when the store does not know the name
    Text chapter;   // the chapter's address
    Text title;
    Text snippet;  // the line around the first hit, the words marked
};

// How far the index of kept chapters has come.
struct IndexProgress {
    std::int64_t waiting = 0;  // chapters stored but not yet in the index
    std::int64_t total = 0;    // chapters stored
};

// The text a chapter is searched in: its plain text (UTF-8), one paragraph a
// line, without the indent, and two line breaks at the end so that every
// character starts a three-character piece of the index.
std::string SearchableText(std::string_view gb18030Html);

// Indexes at most `count` of the chapters waiting (stored or stored again
// since they were last indexed), oldest first, or only the chapter at
// `address` when one is given, in one transaction the caller holds.
// SQLITE_OK, or the code of the step that failed.
int IndexWaitingChapters(sqlite3* db, std::size_t count, std::string_view address = {});

IndexProgress IndexState(sqlite3* db);

// The chapters that hold the words, in the order they were first stored.
// Three characters or more go through the index; one or two through the
// index's pieces that start with them when those are few, else a scan of
// the indexed texts that stops at `limit` hits.
std::vector<TextHit> FindText(sqlite3* db, const TextQuery& query);

}  // namespace novel
