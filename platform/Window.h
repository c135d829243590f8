#pragma once

#include <cstdint>

#include "platform/Region.h"
#include "platform/Types.h"
#include "runtime/core/Text.h"

// The window calls of the skin, one function per call, over PlatformWindow.
// A handle that is not a live window makes each of them fail quietly (null,
// 0 or false) without touching anything. GUI thread only.
namespace novel::platform {

bool IsWindow(HWND window);

// The window procedure: read, replace (returning the one replaced), call a
// given one, and send a message to the current one synchronously.
WNDPROC GetWindowProc(HWND window);
WNDPROC SetWindowProc(HWND window, WNDPROC procedure);
LRESULT CallWindowProc(WNDPROC procedure, HWND window, MSGID message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessage(HWND window, MSGID message, WPARAM wParam, LPARAM lParam);

// What a window does with a message its procedure passes on: WM_CLOSE
// destroys the window, WM_NCLBUTTONDOWN on HTCAPTION starts the move loop
// (the window moves once the pointer is dragged), WM_GETICON (ICON_SMALL or
// not) answers the window's icon as an HICON or 0; everything else is
// answered with 0.
LRESULT DefWindowProc(HWND window, MSGID message, WPARAM wParam, LPARAM lParam);

// Sends WM_DESTROY, stops the window's timers and closes it. The object
// stays with its owner; the handle is no longer a window afterwards.
bool DestroyWindow(HWND window);

// The window's rectangle on the screen.
bool GetWindowRect(HWND window, RECT& rect);
// The title, as GBK text.
Text GetWindowText(HWND window);
bool SetWindowText(HWND window, const Text& text);

// Painting. Inside WM_PAINT, BeginPaint fills in the part to paint and a
// device context; EndPaint releases it. GetDC gives a context that draws
// onto what the window shows; ReleaseDC (1 on success) shows what was drawn.
HDC BeginPaint(HWND window, PAINTSTRUCT& paint);
bool EndPaint(HWND window, const PAINTSTRUCT& paint);
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

// With TME_LEAVE: one WM_MOUSELEAVE after the pointer leaves the window
// (posted at once when it is not over the window now). cbSize is not
// checked, and hover tracking is not supported.
bool TrackMouseEvent(TRACKMOUSEEVENT& track);

// The window takes the region over (null removes its region); the window
// shows, and takes the mouse, only inside it. Nonzero on success; on
// failure the region is freed.
int SetWindowRgn(HWND window, HRGN region, bool redraw);

// A timer per (window, id): every `elapse` ms (at least 10) `procedure` is
// called with (window, WM_TIMER, id, tick count), or, without a procedure,
// WM_TIMER (wParam id) goes to the window procedure. Setting an id again
// replaces its timer. Nonzero on success.
std::uintptr_t SetTimer(HWND window, std::uintptr_t id, unsigned elapse, TIMERPROC procedure);
bool KillTimer(HWND window, std::uintptr_t id);

// Queues a show command (SW_SHOWNORMAL, SW_SHOWMAXIMIZED, SW_MINIMIZE,
// SW_SHOW, SW_HIDE): it takes effect when the event loop next runs.
bool ShowWindowAsync(HWND window, int command);
// Minimises the window.
bool CloseWindow(HWND window);

}  // namespace novel::platform
