#pragma once

namespace novel::app {

struct Program;

// Searching the text of the kept books from the bookshelf face. Without a
// usable store nothing here shows or does anything.

// The bookshelf is shown: its search box searches the kept books' text.
void OfferKeptTextSearch(Program& program);
// Whether the search box searches the kept text now (the bookshelf, or a
// list of chapters found there).
bool SearchesKeptText(const Program& program);
// Enter in the search box there: the words typed are searched for on a
// worker (a connection of its own), and the chapters that hold them fill
// the list, the first 200 in the order they were kept, unless the reader
// has moved on meanwhile.
void SearchKeptText(Program& program);
// A double click on a chapter found: its book opens at that chapter, the
// words marked and the first one scrolled to (Ctrl+F goes to the next).
// A chapter the book's contents no longer list leaves the book at its contents.
void OpenTextHit(Program& program);

}  // namespace novel::app
