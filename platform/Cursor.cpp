/*
 * Keeps one process-wide cursor choice and holds it back while mouse messages are handled.
 * BeginMouseMessage resets the choice to the arrow and raises a depth count. SetCursor records the
 * choice. EndMouseMessage shows it once the outermost message has ended.
 */
#include "platform/Cursor.h"

#include "platform/CursorTracking.h"
#include "platform/PlatformWindow.h"

namespace novel::platform {
namespace {

constexpr Cursor kArrow{Qt::ArrowCursor};
constexpr Cursor kHand{Qt::PointingHandCursor};

// There is one pointer, so there is one current cursor and one window it is
// shown over. Touched on the GUI thread only.
struct CursorState {
    HCURSOR current = &kArrow;
    PlatformWindow* window = nullptr;
    int mouseMessageDepth = 0;
};

CursorState& State() {
    static CursorState state;
    return state;
}

}  // namespace

HCURSOR LoadCursor(int id) {
    switch (id) {
        case IDC_ARROW:
            return &kArrow;
        case IDC_HAND:
            return &kHand;
        default:
            return nullptr;
    }
}

HCURSOR SetCursor(HCURSOR cursor) {
    CursorState& state = State();
    const HCURSOR previous = state.current;
    state.current = cursor != nullptr ? cursor : &kArrow;
    // Inside a mouse message only the choice is stored; showing it waits for EndMouseMessage.
    if (state.mouseMessageDepth == 0 && state.window != nullptr)
        state.window->ShowCursor(state.current->shape);
    return previous;
}

void BeginMouseMessage(PlatformWindow* window) {
    CursorState& state = State();
    state.window = window;
    state.current = &kArrow;
    ++state.mouseMessageDepth;
}

void EndMouseMessage(PlatformWindow* window) {
    CursorState& state = State();
    if (state.mouseMessageDepth > 0) --state.mouseMessageDepth;
    // Only the window that began the latest message shows the settled cursor.
    if (state.mouseMessageDepth == 0 && state.window == window) window->ShowCursor(state.current->shape);
}

void ForgetCursorWindow(PlatformWindow* window) {
    CursorState& state = State();
    // Clearing the target keeps SetCursor and EndMouseMessage from calling into a window that is
    // going away.
    if (state.window == window) state.window = nullptr;
}

}  // namespace novel::platform
