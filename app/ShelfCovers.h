#pragma once

#include <optional>

#include "runtime/core/Text.h"

namespace novel::app {

struct Program;

// The bookshelf's cover view: which view the shelf shows, in which order
// and which group, kept in settings.ini (`shelf-view=`, `shelf-sort=`,
// `shelf-group=`).

// Once the shelf's rows are listed: the cover view instead of the list
// when the reader chose it last, filled from the rows and the store.
void ShowShelfView(Program& program);
// The ">封面"/">列表" link: the other view, and the choice kept.
void SwitchShelfView(Program& program);
// The cover view's head: the order (CoverGrid's index into the orders) and
// the group (0: all) chosen, kept, and the grid filled again.
void ChooseShelfOrderAndGroup(Program& program, int order, int group);
// The cover view filled again from ResultRows and the store (after a
// reading, a check for updates, a group given).
void RefillCoverView(Program& program);
// "分组…" on a shelf book: the group the reader names (empty: out of its
// group) kept in the store.
void GroupSelectedBook(Program& program);

}  // namespace novel::app
