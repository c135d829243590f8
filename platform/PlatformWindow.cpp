#include "platform/PlatformWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

#include "platform/CursorTracking.h"
#include "platform/Messages.h"
#include "platform/Screen.h"
#include "platform/Window.h"

namespace novel::platform {
namespace {

// The handles that are windows, so a stale handle fails instead of being
// followed. GUI thread only.
std::unordered_set<const PlatformWindow*>& LiveWindows() {
    static std::unordered_set<const PlatformWindow*> windows;
    return windows;
}

// Windows' shortest timer interval; a 0 ms timer would spin the loop.
constexpr unsigned kShortestInterval = 10;

WPARAM KeyFlags(const QMouseEvent* event) {
    WPARAM flags = 0;
    if (event->buttons() & Qt::LeftButton) flags |= MK_LBUTTON;
    if (event->buttons() & Qt::RightButton) flags |= MK_RBUTTON;
    if (event->buttons() & Qt::MiddleButton) flags |= MK_MBUTTON;
    if (event->modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
    if (event->modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
    return flags;
}

LPARAM PointParam(const QMouseEvent* event) {
    const QPointF p = event->position();
    return MAKELPARAM(static_cast<int>(std::floor(p.x())), static_cast<int>(std::floor(p.y())));
}

RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

}  // namespace

PlatformWindow::PlatformWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), procedure_(&DefWindowProc) {
    setMouseTracking(true);
    LiveWindows().insert(this);
}

PlatformWindow::~PlatformWindow() {
    // A window that is still up when its owner lets it go is destroyed
    // first, so its procedure sees WM_DESTROY as it would at any other end.
    if (!destroyed_) {
        Dispatch(WM_DESTROY, 0, 0);
        destroyed_ = true;
    }
    ForgetCursorWindow(this);
    LiveWindows().erase(this);
}

bool PlatformWindow::IsLive(const PlatformWindow* window) {
    return window != nullptr && LiveWindows().contains(window) && !window->destroyed_;
}

WNDPROC PlatformWindow::ReplaceProcedure(WNDPROC procedure) { return std::exchange(procedure_, procedure); }

LRESULT PlatformWindow::Dispatch(MSGID message, WPARAM wParam, LPARAM lParam) {
    if (destroyed_ || procedure_ == nullptr) return 0;
    return procedure_(this, message, wParam, lParam);
}

void PlatformWindow::Destroy() {
    if (destroyed_) return;
    Dispatch(WM_DESTROY, 0, 0);
    destroyed_ = true;
    for (const auto& [id, timer] : timers_) killTimer(timer.qtTimer);
    timers_.clear();
    trackingLeave_ = false;
    movePending_ = false;
    movingByHand_ = false;
    ForgetCursorWindow(this);
    // Inside closeEvent the close is already under way; it only needs to
    // be accepted there.
    if (!inCloseEvent_) {
        closingByDestroy_ = true;
        close();
        closingByDestroy_ = false;
    }
}

void PlatformWindow::EnsureSurface() {
    if (surface_.size() == size()) return;
    QImage resized(size(), QImage::Format_ARGB32_Premultiplied);
    resized.fill(Qt::transparent);
    if (!surface_.isNull() && !resized.isNull()) {
        QPainter painter(&resized);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, surface_);
    }
    // Assigned in place: the contexts handed out keep pointing at surface_.
    surface_ = std::move(resized);
    drawn_ &= rect();
}

HDC PlatformWindow::AcquireDC() {
    EnsureSurface();
    auto context = std::make_unique<DeviceContext>();
    context->surface = &surface_;
    contexts_.push_back(std::move(context));
    return contexts_.back().get();
}

bool PlatformWindow::ReleaseDC(HDC dc) {
    const auto found = std::find_if(contexts_.begin(), contexts_.end(),
                                    [dc](const auto& context) { return context.get() == dc; });
    if (found == contexts_.end()) return false;
    const QRect drawn = dc->Touched() ? QRect(QPoint(dc->touchedLeft, dc->touchedTop),
                                              QPoint(dc->touchedRight - 1, dc->touchedBottom - 1)) &
                                            rect()
                                      : rect();
    contexts_.erase(found);
    drawn_ += drawn;
    // What was drawn reaches the screen now, as it does on a window device
    // context: a handler that draws several frames while it blocks (the
    // caption buttons' cross-fade) must show each of them. During a paint
    // the surface is shown right after the procedure returns; asking for
    // another paint from inside one would never end.
    if (!inPaint_ && !drawn.isEmpty() && isVisible()) repaint(drawn);
    return true;
}

void PlatformWindow::paintEvent(QPaintEvent* event) {
    EnsureSurface();
    // The surface keeps what was drawn, so only parts never drawn (a new
    // window, the new part of a grown one) need the procedure.
    const QRegion stale = event->region() - drawn_;
    if (!stale.isEmpty() && !destroyed_) {
        paintRect_ = ToRect(stale.boundingRect());
        inPaint_ = true;
        Dispatch(WM_PAINT, 0, 0);
        inPaint_ = false;
        paintRect_ = RECT{};
        drawn_ += stale;
    }
    QPainter painter(this);
    for (const QRect& part : event->region()) painter.drawImage(part.topLeft(), surface_, part);
}

void PlatformWindow::resizeEvent(QResizeEvent* event) {
    EnsureSurface();
    const WPARAM kind = isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
    Dispatch(WM_SIZE, kind, MAKELPARAM(event->size().width(), event->size().height()));
}

void PlatformWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The native window sees the pointer before it is handed to a child.
    if (QWindow* handle = windowHandle()) handle->installEventFilter(this);
    AskTrackLimits();
}

void PlatformWindow::AskTrackLimits() {
    if (destroyed_) return;
    const POINT screen = GetScreenSize();
    MINMAXINFO info;
    info.ptMaxSize = screen;
    info.ptMinTrackSize = POINT{minimumWidth(), minimumHeight()};
    info.ptMaxTrackSize = POINT{maximumWidth(), maximumHeight()};
    Dispatch(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // The window manager places a maximised window in the work area, so
    // ptMaxSize and ptMaxPosition need no action here.
    setMinimumSize(std::clamp(info.ptMinTrackSize.x, 0, QWIDGETSIZE_MAX),
                   std::clamp(info.ptMinTrackSize.y, 0, QWIDGETSIZE_MAX));
    setMaximumSize(std::clamp(info.ptMaxTrackSize.x, 0, QWIDGETSIZE_MAX),
                   std::clamp(info.ptMaxTrackSize.y, 0, QWIDGETSIZE_MAX));
}

bool PlatformWindow::event(QEvent* event) {
    // A window that is no longer a window takes no input of its own.
    if (destroyed_) {
        switch (event->type()) {
            case QEvent::MouseMove:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
                return true;
            default:
                break;
        }
    }
    return QWidget::event(event);
}

void PlatformWindow::closeEvent(QCloseEvent* event) {
    if (closingByDestroy_ || destroyed_) {
        event->accept();
        return;
    }
    // Closing is the procedure's decision: WM_CLOSE, whose default is to
    // destroy the window.
    inCloseEvent_ = true;
    Dispatch(WM_CLOSE, 0, 0);
    inCloseEvent_ = false;
    if (destroyed_)
        event->accept();
    else
        event->ignore();
}

void PlatformWindow::SendMouse(MSGID message, QMouseEvent* event) {
    event->accept();
    lastGlobalPointer_ = event->globalPosition();
    BeginMouseMessage(this);
    Dispatch(message, KeyFlags(event), PointParam(event));
    EndMouseMessage(this);
}

void PlatformWindow::mouseMoveEvent(QMouseEvent* event) {
    if (MoveWithPointer(event)) return;
    if (rect().contains(event->position().toPoint())) pointerInside_ = true;
    SendMouse(WM_MOUSEMOVE, event);
}

void PlatformWindow::mousePressEvent(QMouseEvent* event) {
    // The second press of a double click comes as the double click itself.
    if (event->flags() & Qt::MouseEventCreatedDoubleClick) {
        event->accept();
        return;
    }
    if (event->button() == Qt::LeftButton)
        SendMouse(WM_LBUTTONDOWN, event);
    else if (event->button() == Qt::RightButton)
        SendMouse(WM_RBUTTONDOWN, event);
    else
        event->ignore();
}

void PlatformWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (MoveWithPointer(event)) return;
    if (event->button() == Qt::LeftButton)
        SendMouse(WM_LBUTTONUP, event);
    else if (event->button() == Qt::RightButton)
        SendMouse(WM_RBUTTONUP, event);
    else
        event->ignore();
}

void PlatformWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        SendMouse(WM_LBUTTONDBLCLK, event);
    else if (event->button() == Qt::RightButton)
        SendMouse(WM_RBUTTONDBLCLK, event);
    else
        event->ignore();
}

void PlatformWindow::enterEvent(QEnterEvent* event) {
    pointerInside_ = true;
    QWidget::enterEvent(event);
}

void PlatformWindow::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    PointerLeft();
}

bool PlatformWindow::eventFilter(QObject* watched, QEvent* event) {
    // A pointer that moves onto a child widget (a list, a browser pane) has
    // left this window's own surface, though Qt sends this widget no leave
    // for it. While a button is held the moves keep coming here, so the
    // pointer still counts as ours.
    if (watched == windowHandle() && event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<const QMouseEvent*>(event);
        if (move->buttons() == Qt::NoButton && childAt(move->position().toPoint()) != nullptr) PointerLeft();
    }
    return QWidget::eventFilter(watched, event);
}

void PlatformWindow::PointerLeft() {
    pointerInside_ = false;
    if (trackingLeave_) {
        trackingLeave_ = false;
        Dispatch(WM_MOUSELEAVE, 0, 0);
    }
}

void PlatformWindow::TrackLeave() {
    if (pointerInside_) {
        trackingLeave_ = true;
        return;
    }
    // Asked while the pointer is elsewhere: the leave is due already. It is
    // posted, as the procedure asking is usually still running.
    trackingLeave_ = false;
    QMetaObject::invokeMethod(
        this, [this] { Dispatch(WM_MOUSELEAVE, 0, 0); }, Qt::QueuedConnection);
}

void PlatformWindow::SetRegion(HRGN region) {
    region_ = std::move(region);
    if (region_)
        setMask(region_->area);
    else
        clearMask();
}

bool PlatformWindow::SetTimer(std::uintptr_t id, unsigned interval, TIMERPROC procedure) {
    if (destroyed_) return false;
    const int qtTimer =
        startTimer(static_cast<int>(std::clamp<unsigned>(interval, kShortestInterval, 0x7FFFFFFF)));
    if (qtTimer == 0) return false;
    if (const auto old = timers_.find(id); old != timers_.end()) killTimer(old->second.qtTimer);
    timers_[id] = Timer{qtTimer, procedure};
    return true;
}

bool PlatformWindow::KillTimer(std::uintptr_t id) {
    const auto found = timers_.find(id);
    if (found == timers_.end()) return false;
    killTimer(found->second.qtTimer);
    timers_.erase(found);
    return true;
}

void PlatformWindow::timerEvent(QTimerEvent* event) {
    const auto found = std::find_if(timers_.begin(), timers_.end(), [event](const auto& entry) {
        return entry.second.qtTimer == event->timerId();
    });
    if (found == timers_.end()) {
        QWidget::timerEvent(event);
        return;
    }
    // Copied first: the procedure may kill or replace its own timer.
    const std::uintptr_t id = found->first;
    const TIMERPROC procedure = found->second.procedure;
    if (procedure != nullptr)
        procedure(this, WM_TIMER, id, GetTickCount());
    else
        Dispatch(WM_TIMER, id, 0);
}

void PlatformWindow::ShowCommand(int command) {
    if (destroyed_) return;
    switch (command) {
        case SW_HIDE:
            hide();
            break;
        case SW_SHOW:
            show();
            break;
        case SW_SHOWNORMAL:
            AskTrackLimits();
            showNormal();
            break;
        case SW_SHOWMAXIMIZED:
            AskTrackLimits();
            showMaximized();
            break;
        case SW_MINIMIZE:
            showMinimized();
            break;
        default:
            break;
    }
}

void PlatformWindow::ShowCursor(Qt::CursorShape shape) {
    if (cursor().shape() != shape) setCursor(shape);
}

HICON PlatformWindow::SmallIcon() {
    const QIcon icon = windowIcon();
    if (icon.isNull()) return nullptr;
    smallIcon_.image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return smallIcon_.image.isNull() ? nullptr : &smallIcon_;
}

void PlatformWindow::BeginMove() {
    if (destroyed_) return;
    // Only armed here. A press and its release often arrive together (a
    // quick click); a window manager's move started on the press would then
    // miss the release and go on following the pointer. The move starts
    // once the pointer has been dragged; until then, as in the move loop,
    // the moves and the release are taken for it.
    movePending_ = true;
    moveAnchor_ = lastGlobalPointer_;
    moveOrigin_ = pos();
}

bool PlatformWindow::MoveWithPointer(QMouseEvent* event) {
    if (!movePending_ && !movingByHand_) return false;
    event->accept();
    if (!(event->buttons() & Qt::LeftButton)) {
        movePending_ = false;
        movingByHand_ = false;
        return true;
    }
    const QPointF delta = event->globalPosition() - moveAnchor_;
    if (movePending_) {
        if (delta.manhattanLength() < QApplication::startDragDistance()) return true;
        movePending_ = false;
        // Where a program may place its own windows (X11, and off screen)
        // the window follows the pointer here until the release, so that the
        // point the reader took hold of stays under the pointer. A window
        // manager's move loop, started only now, would follow the pointer
        // from here and leave the window behind by the distance already
        // dragged. Elsewhere (Wayland) only the system's move can move it.
        const bool placesItsWindows = QGuiApplication::platformName() != QLatin1String("wayland");
        if (QWindow* handle = windowHandle();
            !placesItsWindows && handle != nullptr && handle->startSystemMove())
            return true;
        movingByHand_ = true;
    }
    move(moveOrigin_ + delta.toPoint());
    return true;
}

}  // namespace novel::platform
