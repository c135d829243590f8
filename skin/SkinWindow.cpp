#include "skin/SkinWindow.h"

#include <limits>

#include "platform/Messages.h"
#include "platform/Screen.h"
#include "platform/Window.h"
#include "runtime/core/Texts.h"
#include "skin/WindowRegistry.h"

// Attaching and detaching, the window procedure and the mouse. The layers,
// the caption button pictures and the setters are in SkinWindowDrawing.cpp.
namespace novel::skin {
using namespace platform;

SkinWindow::SkinWindow() {
    wndProcEntry = BindMethod(this, kHandleMessage, 4);
    LoadCaptionImages();
}

SkinWindow::~SkinWindow() { DetachWindow(); }

HWND SkinWindow::Hwnd() const {
    const WindowEntry* entry = WindowRegistry::Instance().Entry(registryIndex);
    return entry != nullptr ? entry->Hwnd : nullptr;
}

Text SkinWindow::AttachWindow(HWND hwnd, WindowLook look) {
    if (!IsWindow(hwnd)) return Text(texts::kInvalidWindowHandle);
    if (registryIndex != -1) return Text(texts::kWindowAlreadyCreated);

    registryIndex = WindowRegistry::Instance().Append(hwnd, wndProcEntry);
    iconImage = std::move(look.icon);
    if (look.background)
        backgroundImage = std::move(*look.background);
    else
        backgroundColour = look.backgroundColour.value_or(0);
    showClose = look.showClose.value_or(true);
    showMaximize = look.showMaximize.value_or(true);
    showMinimize = look.showMinimize.value_or(true);
    drawFrame = look.drawFrame.value_or(true);
    fadeEdges = look.fadeEdges.value_or(true);
    minTrackSize = {100, 100};
    backgroundDirty = 1;
    oldWndProc = SetWindowProc(hwnd, reinterpret_cast<WNDPROC>(wndProcEntry));

    // The first WM_SIZE goes through the new procedure and builds the
    // layers, the caption buttons and the region.
    RECT rect;
    GetWindowRect(hwnd, rect);
    const std::int32_t w = rect.right - rect.left;
    const std::int32_t h = rect.bottom - rect.top;
    SendMessage(hwnd, WM_SIZE, 0, static_cast<LPARAM>(w) + static_cast<LPARAM>(h) * 65536);
    return {};
}

void SkinWindow::DetachWindow() {
    if (registryIndex == -1) return;
    WindowRegistry& registry = WindowRegistry::Instance();
    const std::int32_t host = registryIndex;
    SetWindowProc(Hwnd(), oldWndProc);

    // Each control destroys itself when its host goes; while it does, it may still
    // ask this window to repaint it, so the record and layers stay until
    // every control has been told.
    const WindowEntry* entry = registry.Entry(host);
    const auto count = entry != nullptr ? static_cast<std::int32_t>(entry->Controls.size()) : 0;
    for (std::int32_t i = 1; i <= count; ++i) SendControlEvent(host, i, kEventHostGone, 0, 0);

    registry.Blank(host);
    registryIndex = -1;
    backgroundImage.clear();
    backgroundColour = 0;
    for (SkinCanvas& layer : layers) layer.ReleaseSurface();
    // The caption buttons belonged to that window: a later attach without
    // some of them must not find the old rectangles still drawn and hit.
    buttonRects = {};
    buttonStates = {kNormal, kNormal, kNormal};
}

CodeAddress SkinWindow::SetMouseHook(CodeAddress routine) {
    mouseHook = routine;
    return routine;
}

LRESULT SkinWindow::HandleMessage(HWND hwnd, MSGID message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCALCSIZE:
            if (wParam == 1) return 1;  // the whole window is client area
            break;
        case WM_NCPAINT:
        case WM_NCACTIVATE:
            return 1;  // no system frame or caption
        case WM_PAINT:
            return Paint(hwnd);
        case WM_DESTROY:
            DetachWindow();
            break;  // and on to the old procedure
        case WM_GETMINMAXINFO:
            return FillLimits(lParam);
        case WM_SIZE:
            Resize(lParam);
            break;  // and on to the old procedure
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_RBUTTONDBLCLK:
        case WM_MOUSELEAVE: {
            if (message == WM_MOUSEMOVE) {
                TRACKMOUSEEVENT track;
                track.cbSize = 16;
                track.dwFlags = TME_LEAVE;
                track.hwndTrack = hwnd;
                track.dwHoverTime = 0;
                TrackMouseEvent(track);
            }
            return OnMouse(message, static_cast<std::int32_t>(LOWORD(lParam)),
                           static_cast<std::int32_t>(HIWORD(lParam)));
        }
        case kRepaintControl:
            return RepaintControl(wParam);
        case kRepaintControlPart:
            return RecomposeDirtyPart(wParam);
        default:
            break;
    }
    return CallWindowProc(oldWndProc, hwnd, message, wParam, lParam);
}

LRESULT SkinWindow::Paint(HWND hwnd) {
    PAINTSTRUCT paint;
    BeginPaint(hwnd, paint);
    if (HDC dc = GetDC(hwnd)) {
        const RECT& r = paint.rcPaint;
        layers[kComposedLayer].BltTo(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, r.left, r.top);
        ReleaseDC(hwnd, dc);
    }
    EndPaint(hwnd, paint);
    return 1;
}

LRESULT SkinWindow::FillLimits(LPARAM lParam) {
    // A maximised window ends one pixel short of the right edge and at the
    // top of the task bar; the largest tracking size stays the system's.
    const RECT taskbar = GetTaskbarRect();
    if (auto* info = reinterpret_cast<MINMAXINFO*>(lParam)) {
        info->ptReserved = POINT{0, 0};
        info->ptMaxSize = POINT{taskbar.right - 1, taskbar.top};
        info->ptMaxPosition = POINT{0, 0};
        info->ptMinTrackSize = POINT{minTrackSize[0], minTrackSize[1]};
    }
    return 1;
}

void SkinWindow::Resize(LPARAM lParam) {
    width = static_cast<std::int32_t>(LOWORD(lParam));
    height = static_cast<std::int32_t>(HIWORD(lParam));
    LayoutCaptionButtons();
    // Qt repeats the size when a window is first shown. The frame layer is
    // still right then, and drawing the glowing title again is the dearest
    // part of a rebuild, so only the composed layer is made anew.
    if (FrameIsCurrent())
        ComposeWithNormalButtons();
    else
        RebuildLayers();
    ApplyRegion();
    Present();
}

bool SkinWindow::FrameIsCurrent() const {
    const SkinCanvas& frame = layers[kFrameLayer];
    const SkinCanvas& composed = layers[kComposedLayer];
    return backgroundDirty == 0 && frame.CanvasWidth() == width && frame.CanvasHeight() == height &&
           composed.CanvasWidth() == width && composed.CanvasHeight() == height &&
           frameTitle == GetWindowText(Hwnd());
}

namespace {

// The control at `controlIndex` of `host`, or null when the index is not one.
ControlEntry* ControlAt(std::int32_t host, WPARAM controlIndex) {
    if (controlIndex > static_cast<WPARAM>(std::numeric_limits<std::int32_t>::max())) return nullptr;
    return WindowRegistry::Instance().Control(host, static_cast<std::int32_t>(controlIndex));
}

}  // namespace

LRESULT SkinWindow::RepaintControl(WPARAM controlIndex) {
    ControlEntry* entry = ControlAt(registryIndex, controlIndex);
    if (entry == nullptr) return 0;
    if (const CodeAddress hook = entry->EventHook; hook != 0) {
        CallEntry(hook, static_cast<std::intptr_t>(kRepaintControl), entry->Canvas.GraphicsHandle(),
                  static_cast<std::intptr_t>(0));
        // The hook may have added controls (moving the list) or ended the host.
        entry = ControlAt(registryIndex, controlIndex);
        if (entry == nullptr) return 1;
    }
    Recompose(entry->Bounds);
    return 1;
}

LRESULT SkinWindow::RecomposeDirtyPart(WPARAM controlIndex) {
    const ControlEntry* entry = ControlAt(registryIndex, controlIndex);
    if (entry == nullptr) return 0;
    const RectF& b = entry->Bounds;
    const RectF& d = entry->DirtyRect;
    Recompose(RectF{b.x + d.x, b.y + d.y, d.width, d.height});
    return 1;
}

std::int32_t SkinWindow::OnMouse(MSGID message, std::int32_t x, std::int32_t y) {
    if (mouseHook != 0) CallEntry(mouseHook, static_cast<std::intptr_t>(message), x, y);
    bool closed = false;
    const bool onCaptionButton = MouseOnCaptionButtons(message, x, y, closed);
    if (closed) return 0;
    if (!onCaptionButton && (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK))
        MouseOnFreeSurface(message, x, y);
    if (const auto event = EventForMouseMessage(message)) RouteMouseEvent(registryIndex, *event, x, y);
    return 0;
}

bool SkinWindow::MouseOnCaptionButtons(MSGID message, std::int32_t x, std::int32_t y, bool& closed) {
    bool hit = false;
    for (int b = kClose; b <= kMinimize; ++b) {
        std::int32_t& state = buttonStates[static_cast<std::size_t>(b - 1)];
        if (!PointInRect(buttonRects[static_cast<std::size_t>(b - 1)], x, y)) {
            // Anything away from a button, a leave included, brings it back.
            if (state == kHover) AnimateCaptionButton(b, kHover, kNormal);
            if (state == kPressed) AnimateCaptionButton(b, kPressed, kNormal);
            continue;
        }
        hit = true;
        if (message == WM_MOUSEMOVE) {
            if (state == kNormal) AnimateCaptionButton(b, kNormal, kHover);
        } else if (message == WM_LBUTTONDOWN) {
            if (state != kPressed) AnimateCaptionButton(b, kHover, kPressed);
        } else if (message == WM_LBUTTONUP) {
            // A release acts whatever the button's state: the press may have
            // happened anywhere.
            if (b == kClose) {
                // The old procedure decides what closing means.
                HandleMessage(Hwnd(), WM_CLOSE, 0, 0);
                closed = true;
                return true;
            }
            if (b == kMaximize) {
                const bool wasMaximized = maximized != 0;
                maximized = wasMaximized ? 0 : 1;
                LoadCaptionImages();
                state = kNormal;
                ShowWindowAsync(Hwnd(), wasMaximized ? SW_SHOWNORMAL : SW_SHOWMAXIMIZED);
            } else {
                CloseWindow(Hwnd());  // minimises
            }
        }
    }
    return hit;
}

void SkinWindow::MouseOnFreeSurface(MSGID message, std::int32_t x, std::int32_t y) {
    // A spot under a visible control is not free.
    if (WindowEntry* entry = WindowRegistry::Instance().Entry(registryIndex)) {
        for (auto i = entry->Controls.size(); i-- > 0;) {
            const ControlEntry& control = entry->Controls[i];
            if (control.Hidden == 0 &&
                PointInRectF(control.Bounds, static_cast<float>(x), static_cast<float>(y)))
                return;
        }
    }
    if (maximized == 0) {
        if (message == WM_LBUTTONDOWN) {
            // The old procedure runs the move loop: any free spot drags the window.
            HandleMessage(Hwnd(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
        } else if (showMaximize != 0) {
            SetMaximized(true);
        }
    } else if (message == WM_LBUTTONDBLCLK) {
        // A maximised window cannot be dragged; a double click restores it
        // even when the maximise button is hidden.
        SetMaximized(false);
    }
}

void SkinWindow::SetMaximized(bool on) {
    maximized = on ? 1 : 0;
    LoadCaptionImages();
    ShowWindowAsync(Hwnd(), on ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
}

}  // namespace novel::skin
