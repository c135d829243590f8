/*
 * Each call first checks the handle with IsWindow, then forwards to the PlatformWindow member,
 * turning results into the 0/1 or bool forms declared. Titles cross between GBK text and the
 * widget's UTF-16 string.
 */
#include "platform/Window.h"

#include <QMetaObject>
#include <QPointer>
#include <QString>

#include "platform/Messages.h"
#include "platform/PlatformWindow.h"
#include "runtime/core/Gbk.h"

namespace novel::platform {

bool IsWindow(HWND window) { return PlatformWindow::IsLive(window); }

WNDPROC GetWindowProc(HWND window) { return IsWindow(window) ? window->Procedure() : nullptr; }

WNDPROC SetWindowProc(HWND window, WNDPROC procedure) {
    return IsWindow(window) ? window->ReplaceProcedure(procedure) : nullptr;
}

// The window is not checked here, so the procedure is called even with a handle that is no longer
// live; only a null procedure is caught, answering 0.
LRESULT CallWindowProc(WNDPROC procedure, HWND window, MSGID message, WPARAM wParam, LPARAM lParam) {
    return procedure != nullptr ? procedure(window, message, wParam, lParam) : 0;
}

LRESULT SendMessage(HWND window, MSGID message, WPARAM wParam, LPARAM lParam) {
    return IsWindow(window) ? window->Dispatch(message, wParam, lParam) : 0;
}

LRESULT DefWindowProc(HWND window, MSGID message, WPARAM wParam, LPARAM /*lParam*/) {
    if (!IsWindow(window)) return 0;
    switch (message) {
        case WM_CLOSE:
            window->Destroy();
            return 0;
        // Only a press on the caption arms a move; any other hit-test code in wParam is answered
        // with 0.
        case WM_NCLBUTTONDOWN:
            if (wParam == HTCAPTION) window->BeginMove();
            return 0;
        case WM_GETICON:
            // The icon handle travels as its pointer value packed into the result word.
            return reinterpret_cast<LRESULT>(window->SmallIcon());
        default:
            return 0;
    }
}

bool DestroyWindow(HWND window) {
    if (!IsWindow(window)) return false;
    window->Destroy();
    return true;
}

bool GetWindowRect(HWND window, RECT& rect) {
    if (!IsWindow(window)) return false;
    const QRect frame = window->frameGeometry();
    // frameGeometry includes any window-manager frame; adding width and height keeps right and
    // bottom exclusive.
    rect = RECT{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
    return true;
}

Text GetWindowText(HWND window) {
    if (!IsWindow(window)) return {};
    return Utf16ToGbk(window->windowTitle().toStdU16String());
}

bool SetWindowText(HWND window, const Text& text) {
    if (!IsWindow(window)) return false;
    window->setWindowTitle(QString::fromStdU16String(GbkToUtf16(text)));
    return true;
}

HDC BeginPaint(HWND window, PAINTSTRUCT& paint) {
    if (!IsWindow(window)) return nullptr;
    paint.hdc = window->AcquireDC();
    paint.fErase = false;
    // Outside WM_PAINT this is an empty rectangle, so a caller painting at another time gets
    // nothing to paint.
    paint.rcPaint = window->PaintRect();
    return paint.hdc;
}

bool EndPaint(HWND window, const PAINTSTRUCT& paint) {
    return IsWindow(window) && window->ReleaseDC(paint.hdc);
}

HDC GetDC(HWND window) { return IsWindow(window) ? window->AcquireDC() : nullptr; }

int ReleaseDC(HWND window, HDC dc) {
    if (!IsWindow(window)) return 0;
    return window->ReleaseDC(dc) ? 1 : 0;
}

bool TrackMouseEvent(TRACKMOUSEEVENT& track) {
    if (!IsWindow(track.hwndTrack)) return false;
    if (track.dwFlags & TME_LEAVE) track.hwndTrack->TrackLeave();
    return true;
}

int SetWindowRgn(HWND window, HRGN region, bool /*redraw: a new mask always repaints*/) {
    if (!IsWindow(window)) return 0;
    // The region moves to the window; when the handle is not live, the parameter still owns it and
    // frees it on return.
    window->SetRegion(std::move(region));
    return 1;
}

std::uintptr_t SetTimer(HWND window, std::uintptr_t id, unsigned elapse, TIMERPROC procedure) {
    if (!IsWindow(window)) return 0;
    // The result is 1 or 0, not the timer id.
    return window->SetTimer(id, elapse, procedure) ? 1 : 0;
}

bool KillTimer(HWND window, std::uintptr_t id) { return IsWindow(window) && window->KillTimer(id); }

bool ShowWindowAsync(HWND window, int command) {
    if (!IsWindow(window)) return false;
    // The window is the context object, so Qt drops the queued call if the widget is deleted
    // before the event loop runs.
    QMetaObject::invokeMethod(
        window, [window, command] { window->ShowCommand(command); }, Qt::QueuedConnection);
    return true;
}

bool CloseWindow(HWND window) {
    if (!IsWindow(window)) return false;
    // Minimises rather than closes, and at once, unlike ShowWindowAsync.
    window->ShowCommand(SW_MINIMIZE);
    return true;
}

}  // namespace novel::platform
