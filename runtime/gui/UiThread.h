#pragma once

#include <QSize>
#include <functional>

namespace novel::gui {

// Workers never touch a widget: they hand a closure to the UI thread.

// True on the thread that runs the windows.
bool IsUiThread();

// Runs `work` on the UI thread at its next turn of the event loop; returns
// at once. False (and `work` dropped) when there is no application object.
// Closures run in the order they were posted.
bool PostToUiThread(std::function<void()> work);

// Handles the events waiting for the calling thread, then returns.
void HandlePendingEvents();

// For HttpFetch's pumpEvents: handles pending events when called on the UI
// thread, does nothing on any other thread.
void PumpEventsIfUiThread();

// The size of the primary screen in pixels (0 x 0 when there is none).
QSize ScreenSize();

}  // namespace novel::gui
