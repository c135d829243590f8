/*
 * Provides the test's own X connection and a camera for part of the screen. XConnection wraps one
 * Xlib display. It sends pointer and key input through XTEST and calls XSync after each, so the
 * server has handled the input before the call returns. It reads window positions and screen
 * pixels back from the root window. ScreenFilm grabs one picture on its constructor's thread, then
 * keeps grabbing on a worker thread with a connection of its own until Stop sets the flag and
 * joins.
 */
#include "tests/screen/ScreenEnvironment.h"

#include <QTest>
#include <memory>

// Last: Xlib's macros (Bool, Status, None) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace novel::screentest {

// XOpenDisplay(nullptr) uses the DISPLAY variable; a null result leaves Ok false.
XConnection::XConnection() : display_(XOpenDisplay(nullptr)) {}

XConnection::~XConnection() {
    if (display_ != nullptr) XCloseDisplay(display_);
}

void XConnection::MovePointer(QPoint to) {
    // A screen number of -1 means the pointer's current screen; the coordinates are absolute on
    // that screen.
    XTestFakeMotionEvent(display_, -1, to.x(), to.y(), CurrentTime);
    XSync(display_, False);
}

void XConnection::DragPointer(QPoint from, QPoint to, int steps) {
    for (int i = 1; i <= steps; ++i) {
        // Integer division spreads the steps: from (0,0) to (80,60) in 8 steps, the first step
        // lands on (10,7) and the last lands exactly on (80,60).
        MovePointer(from + (to - from) * i / steps);
        // The program sees each step as it comes, as it would a user's hand.
        QTest::qWait(20);
    }
}

void XConnection::Press() {
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XSync(display_, False);
}

void XConnection::Release() {
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
}

void XConnection::ClickInOneGo() {
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    // Both events are queued before a single XSync, so they reach the server back to back with no
    // event handled between them.
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
}

void XConnection::PressKey(unsigned long keysym) {
    // The keysym is mapped to this server's keycode before the fake press and release are sent.
    const KeyCode code = XKeysymToKeycode(display_, keysym);
    XTestFakeKeyEvent(display_, code, True, CurrentTime);
    XTestFakeKeyEvent(display_, code, False, CurrentTime);
    XSync(display_, False);
}

QPoint XConnection::WindowOrigin(unsigned long id) {
    int x = 0, y = 0;
    Window child = 0;
    // Translating point (0,0) of the window into root-window coordinates gives its top-left corner
    // on the screen.
    XTranslateCoordinates(display_, id, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
    return {x, y};
}

QImage XConnection::Grab(const QRect& area) {
    XImage* shot = XGetImage(display_, DefaultRootWindow(display_), area.x(), area.y(),
                             static_cast<unsigned>(area.width()), static_cast<unsigned>(area.height()),
                             AllPlanes, ZPixmap);
    QImage picture(area.size(), QImage::Format_RGB32);
    if (shot == nullptr) return {};
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            picture.setPixel(x, y, static_cast<QRgb>(XGetPixel(shot, x, y)) | 0xFF000000u);
    XDestroyImage(shot);
    return picture;
}

ScreenFilm::ScreenFilm(const QRect& area) : area_(area) {
    // The first picture is taken before the constructor returns, so it shows
    // the screen as it was before whatever the test does next.
    auto camera = std::make_shared<XConnection>();
    if (camera->Ok()) frames_.push_back(camera->Grab(area_));
    thread_ = std::thread([this, camera] {
        if (!camera->Ok()) return;
        while (!stop_) {
            QImage frame = camera->Grab(area_);
            // Only pictures that differ from the last one kept are stored, so a still screen adds
            // nothing and each visible change adds one picture.
            if (!frame.isNull() && (frames_.empty() || frame != frames_.back()))
                frames_.push_back(std::move(frame));
        }
    });
}

ScreenFilm::~ScreenFilm() { Stop(); }

std::vector<QImage> ScreenFilm::Stop() {
    // Stop runs again from the destructor; the second time the thread is no longer joinable, so it
    // is not joined twice.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    // The thread has ended before this copy is made, so no grab changes frames_ while it is
    // copied.
    return frames_;
}

}  // namespace novel::screentest
