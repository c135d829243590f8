#pragma once

#include "app/BookJobs.h"

namespace novel::app {

struct Program;

// The list's selected book appended to the bookshelf file; a message says
// it was added, that it was on the shelf already (nothing is added then), or
// that the shelf could not be written.
void AddToBookshelf(Program& program);
// The bookshelf link was clicked: the list shows the bookshelf's books, each
// with the new chapters the last check for updates found (BookWork.h).
void LoadBookshelf(Program& program);
// "移出书库" or the Delete key while the list shows the bookshelf: once the
// reader has confirmed (and chosen whether the chapters kept in the store go
// too), every record of the selected book leaves the file, the others
// staying byte for byte, and the list shows the shelf without it.
void RemoveSelectedFromShelf(Program& program);

}  // namespace novel::app
