#pragma once

namespace novel::app {

struct Program;
class ReaderWindow;

// Creates the reader window on the open book, shows it and loads the
// contents page.
ReaderWindow* OpenReaderWindow(Program& program);

// The list's selected book opened: its contents page fetched on the UI
// thread (the fetch handles events meanwhile) and written, the main window
// hidden and the reader window opened on the page. One book at a time; a
// book that cannot be opened stays in the list, and the status strip says
// why. The book and its contents are kept in the store (ReadingMemory.h).
// The reader window opened, or null.
ReaderWindow* OpenSelectedBook(Program& program);

// The list pop-up's "继续阅读": the selected book opened at its saved chapter
// and scroll position; a book without one opens at its contents.
void ContinueSelectedBook(Program& program);

}  // namespace novel::app
