#pragma once

namespace novel::app {

struct Program;

// The list's selected book appended to the bookshelf file; a message says
// it was added, or that the shelf could not be written.
void AddToBookshelf(Program& program);
// The bookshelf link was clicked: the list shows the bookshelf's books, each
// with the new chapters the last check for updates found (BookWork.h).
void LoadBookshelf(Program& program);

}  // namespace novel::app
