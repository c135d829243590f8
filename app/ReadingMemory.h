#pragma once

#include <string_view>

#include "runtime/core/Text.h"

namespace novel {
class ReadingStore;
}

namespace novel::app {

struct Program;

// The program's memory of reading, through its one ReadingStore
// (Program::store): chapters kept and fetched ahead, the books opened and
// where the reader was in them. Without a usable store (store=off, or a file
// that is damaged, newer or read-only) every call here does nothing and
// reading goes on as without one. UI thread.

// Makes the store from the settings. A store that cannot be used, a write
// that fails and a host that is paused are told to the reader once each.
void StartReadingStore(Program& program);
// The store the open book is read through (its chapters cut with the book's
// source); none when the store is off or unusable.
ReadingStore* UsableStore(Program& program);
// At exit, once the chapter workers have ended: the reader's position saved,
// background work ended (about a second), queued writes written.
void StopReadingStore(Program& program);

// A book was opened (its contents are in ChapterList): it and its contents
// are kept.
void RememberBook(Program& program, const Text& name, const Text& address, const Text& author);
// Chapter `currentChapter` kept as the open book's reading position: with
// how far down the reader window's pane is when `withScroll` and the pane
// shows the chapter page, else at its top (the reader has just asked for it).
void SaveReadingPosition(Program& program, bool withScroll);
// The chapters after the one shown are fetched ahead.
void PrefetchAfter(Program& program, const Text& shownAddress);
// The reader window closed: the book's background work ends.
void CloseBookWork(Program& program);

// A reader asked for a page of the site at `address` (a list, a book's
// contents): its pause for background work ends now (SitePauses.h).
// Background work goes on respecting pauses.
void LiftSitePause(Program& program, std::string_view address);

}  // namespace novel::app
