#pragma once

namespace novel::app {

struct Program;

// 换源: the book searched on the other sources by its name, the candidates
// of the same name and author listed with their source, latest chapter and
// number of chapters, and the book moved to the one the reader picks
// (book/BookMove.h: the bookshelf record, the stored chapters and the place
// go with it). UI thread; the searches and the move run on workers.

// Name of the dialog the candidates are listed in (tests find it by it).
inline constexpr const char* kChangeSourceDialogName = "changeSourceDialog";

// From the list's or the bookshelf's pop-up: the selected book.
void ChangeSelectedBookSource(Program& program);

// From the reader window's ">换源": the open book. Once moved, the reader
// window opens again on the new source at the same chapter (or its contents
// when none matches).
void ChangeOpenBookSource(Program& program);

}  // namespace novel::app
