#pragma once

#include <QString>
#include <set>

#include "app/ReadingLook.h"

namespace novel {
class ReadingStore;
}

namespace novel::app {

struct ProgramState;

// What the reader window knows of the reader's place in the open book, laid
// over the contents page with the store on (the generated page file stays
// what it is): the chapters read are dimmed, the one being read is marked
// and the page opens scrolled to it, and the chapters the check for updates
// found are marked 新. The store keeps one place a book, not each chapter
// read, so "read" is the chapters up to and including the place, and every
// chapter opened while the window is open.
struct ContentsPlace {
    int current = 0;       // the chapter being read (1-based); 0: none
    int readThrough = 0;   // chapters 1 to this count as read
    std::set<int> opened;  // chapters opened since the window opened
    int firstNew = 0;      // this chapter and those after it are new; 0: none
    // How the list is shown: latest first, and only the chapters whose
    // title holds every word of `filter` (spaces part the words).
    bool reversed = false;
    QString filter;
};

// The open book's place as the store keeps it, read when the reader window
// opens (before opening the book clears the new-chapter mark): the kept
// chapter, read up to it, and the last chapters new as many as the mark
// counts (the check adds a book's new chapters at the end of its contents).
ContentsPlace KeptContentsPlace(const ProgramState& state, ReadingStore& store);

// The part of the pane's page script that lays `place` over the contents
// page in `theme`'s colours; it does nothing on any other page. Run again on
// the same page, it takes back what it marked before; it scrolls to the
// chapter being read only the first time on a page.
QString ContentsScript(const ContentsPlace& place, ReadingTheme theme);

// Scripts for the page shown, once ContentsScript has run on it: the list
// laid out again in `place`'s order and filter; a jump to a chapter.
QString ContentsOrderScript(const ContentsPlace& place);
enum class ContentsJump { First, Latest, Current };
QString ContentsJumpScript(ContentsJump jump, int current);

}  // namespace novel::app
