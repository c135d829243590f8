#pragma once

namespace novel::app {

struct Program;
class ReaderWindow;

// The list's selected book opened: its contents page fetched on the UI
// thread (the fetch handles events meanwhile) and written, the main window
// hidden and the reader window opened on the page. One book at a time; a
// book that cannot be opened stays in the list, and the status strip says
// why. The book and its contents are kept in the store (ReadingMemory.h).
// The reader window opened, or null.
ReaderWindow* OpenSelectedBook(Program& program);

}  // namespace novel::app
