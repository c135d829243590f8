#pragma once

#include "platform/Cursor.h"

// How a window takes part in the cursor rule of SetCursor. Used by
// PlatformWindow only.
namespace novel::platform {

class PlatformWindow;

// Before a mouse message: the cursor goes back to the arrow, and SetCursor
// calls made while the message is handled are collected, not shown yet.
void BeginMouseMessage(PlatformWindow* window);
// After it: the window shows the cursor the handler settled on.
void EndMouseMessage(PlatformWindow* window);
// A window going away stops being the cursor's target.
void ForgetCursorWindow(PlatformWindow* window);

}  // namespace novel::platform
