#pragma once

#include <QImage>
#include <QPoint>
#include <QRegion>
#include <QWidget>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/Icon.h"
#include "platform/Region.h"
#include "platform/Types.h"

namespace novel::platform {

// A frameless top-level window driven by a window procedure.
//
// Its events become messages for the current procedure: mouse moves,
// presses, releases and double clicks of the left and right buttons (with
// MK_ flags in wParam and the point packed by MAKELPARAM), WM_MOUSELEAVE
// once after TrackMouseEvent, WM_SIZE, WM_PAINT for parts of the window that
// were never drawn, WM_GETMINMAXINFO before it is shown or maximised,
// WM_CLOSE when asked to close and WM_DESTROY once when it goes away. What
// the window shows is its surface, a premultiplied 32-bit image of its own
// size: drawing through GetDC writes there, and releasing the context
// repaints what was drawn.
//
// The free functions of Window.h are the interface the rest of the program
// uses; everything here runs on the GUI thread. A procedure installed on a
// window must outlive it, or give the old procedure back first: WM_DESTROY
// is sent when the window goes away.
class PlatformWindow : public QWidget {
    Q_OBJECT

public:
    explicit PlatformWindow(QWidget* parent = nullptr);
    ~PlatformWindow() override;

    // Windows are handles: one object, never copied.
    PlatformWindow(const PlatformWindow&) = delete;
    PlatformWindow& operator=(const PlatformWindow&) = delete;

    // Whether `window` is a live, not yet destroyed window.
    static bool IsLive(const PlatformWindow* window);

    WNDPROC Procedure() const { return procedure_; }
    WNDPROC ReplaceProcedure(WNDPROC procedure);
    // Calls the current procedure now; 0 once the window is destroyed.
    LRESULT Dispatch(MSGID message, WPARAM wParam, LPARAM lParam);

    // WM_DESTROY (once), then the window stops: timers end, it closes.
    void Destroy();
    bool IsDestroyed() const { return destroyed_; }

    HDC AcquireDC();
    bool ReleaseDC(HDC dc);
    // The part of the window the current WM_PAINT asks for; empty outside one.
    RECT PaintRect() const { return paintRect_; }
    const QImage& Surface() const { return surface_; }

    void TrackLeave();
    void SetRegion(HRGN region);

    bool SetTimer(std::uintptr_t id, unsigned interval, TIMERPROC procedure);
    bool KillTimer(std::uintptr_t id);

    void ShowCommand(int command);
    void ShowCursor(Qt::CursorShape shape);
    HICON SmallIcon();
    // Arms a move of the window with the left button that is down: once the
    // pointer has been dragged a little, the window manager's move loop
    // starts (our own where it has none); a release before that moves
    // nothing. The pointer's moves and release are taken for the move.
    void BeginMove();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    struct Timer {
        int qtTimer = 0;
        TIMERPROC procedure = nullptr;
    };

    void EnsureSurface();
    void SendMouse(MSGID message, QMouseEvent* event);
    void PointerLeft();
    void AskTrackLimits();
    bool MoveWithPointer(QMouseEvent* event);

    WNDPROC procedure_;
    bool destroyed_ = false;
    bool closingByDestroy_ = false;
    bool inCloseEvent_ = false;

    QImage surface_;
    std::vector<std::unique_ptr<DeviceContext>> contexts_;
    QRegion drawn_;  // parts of the surface the procedure has drawn
    bool inPaint_ = false;
    RECT paintRect_;

    bool pointerInside_ = false;
    bool trackingLeave_ = false;

    HRGN region_;
    std::map<std::uintptr_t, Timer> timers_;
    Icon smallIcon_;

    QPointF lastGlobalPointer_;
    bool movePending_ = false;  // armed, waiting for the pointer to be dragged
    bool movingByHand_ = false;
    QPointF moveAnchor_;
    QPoint moveOrigin_;
};

}  // namespace novel::platform
