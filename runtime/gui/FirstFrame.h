#pragma once

#include <QObject>
#include <QWidget>
#include <functional>

namespace novel::gui {

// True while the window of `widget` has been shown but not yet drawn.
bool OnItsWayToTheScreen(const QWidget& widget);

// Runs `work` on the UI thread once the window of `widget` has been drawn
// for the first time: at once when it has been, or when it is not on its
// way to the screen; otherwise right after the window has handled its
// first expose (which draws it), or after a second at the latest. Work
// that is not needed for the first frame (loading the browser, applying
// the notice) waits so that the window appears sooner. Dropped if
// `context` is destroyed first.
void AfterFirstFrame(QWidget& widget, QObject& context, std::function<void()> work);

}  // namespace novel::gui
