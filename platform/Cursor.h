#pragma once

#include <QtCore/qnamespace.h>

namespace novel::platform {

// A system cursor.
struct Cursor {
    Qt::CursorShape shape = Qt::ArrowCursor;
};
using HCURSOR = const Cursor*;

// Identifiers of the system cursors the skin uses.
inline constexpr int IDC_ARROW = 32512;
inline constexpr int IDC_HAND = 32649;

// One of the system cursors; null for an identifier this layer does not
// know. The handles are shared and never freed, so they may be loaded
// before the application object exists.
HCURSOR LoadCursor(int id);

// Makes `cursor` the pointer's shape over the window that last handled the
// mouse, until its next mouse message puts the arrow back: each mouse
// message starts from the arrow, so a control that wants the hand sets it
// on every move. Null hides nothing; it means the arrow. Returns the
// previous cursor.
HCURSOR SetCursor(HCURSOR cursor);

}  // namespace novel::platform
