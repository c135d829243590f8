#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <atomic>
#include <thread>
#include <vector>

// Xlib's display; its headers stay out of the tests, whose names they clash with.
struct _XDisplay;

// What the tests of the windows on a real X screen share: whether a display
// server and a window manager are there, a connection of the test's own to
// the server (to move and press the pointer as a user would, and to read the
// screen), and a camera that films part of the screen.
namespace novel::screentest {

// Set by main(): an X display was reached; a window manager runs on it.
bool HaveScreen();
bool HaveWindowManager();

// One connection to the X server; Xlib connections are not shared between
// threads, so each thread opens its own.
class XConnection {
public:
    XConnection();
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    bool Ok() const { return display_ != nullptr; }

    // The pointer through the XTEST extension: the server sees it as the
    // user's own. Each call is sent at once.
    void MovePointer(QPoint to);
    // Moves from `from` to `to` in `steps` equal steps, handling the
    // program's events after each.
    void DragPointer(QPoint from, QPoint to, int steps);
    void Press();
    void Release();
    // Press and release sent in one go, so they arrive together.
    void ClickInOneGo();
    void PressKey(unsigned long keysym);

    // Where the top-left corner of window `id` is on the screen, as the
    // server has it.
    QPoint WindowOrigin(unsigned long id);
    // The pixels of `area` of the screen.
    QImage Grab(const QRect& area);

private:
    _XDisplay* display_ = nullptr;
};

// Films `area` of the screen from a thread of its own as fast as the server
// answers, keeping each picture that differs from the one before.
class ScreenFilm {
public:
    explicit ScreenFilm(const QRect& area);
    ~ScreenFilm();
    // Stops filming; the distinct pictures in the order they were seen.
    std::vector<QImage> Stop();

private:
    QRect area_;
    std::atomic<bool> stop_{false};
    std::vector<QImage> frames_;
    std::thread thread_;
};

}  // namespace novel::screentest
