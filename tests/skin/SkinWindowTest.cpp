/*
 * Drives SkinWindow through a real PlatformWindow: attaching and detaching, which messages it
 * answers itself and which it hands to the procedure it replaced, size limits, caption buttons and
 * their fade, the window region, mouse routing to registered controls, repaint requests, and
 * drawing of the background, icon and title. OldProcedure is the window's procedure before the
 * skin and records every message it gets; ControlProbe, HookProbe and ReactingControl are bound
 * with BindMethod so the skin calls them the way it calls real controls and hooks. Tests push
 * control entries straight into the skin's registry entry, so routing is seen with no control
 * class in between. SetUp clears the registry, sizes the window to 400 by 300 and installs the old
 * procedure before any attach.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <functional>
#include <optional>
#include <span>
#include <tuple>
#include <vector>

#include "assets/Pictures.h"
#include "gdiplus/DeviceCopy.h"
#include "platform/BindMethod.h"
#include "platform/Messages.h"
#include "platform/PlatformWindow.h"
#include "platform/Screen.h"
#include "platform/Window.h"
#include "runtime/core/Texts.h"
#include "skin/PictureDrawing.h"
#include "skin/SkinWindow.h"
#include "skin/WindowRegistry.h"
#include "tests/support/TestPictures.h"

namespace novel::skin {
namespace {

using namespace platform;

// The procedure the skin replaces: it writes down what reaches it, answers
// 77 to two messages so a test can tell who answered, and leaves the rest to
// the window's default.
class OldProcedure {
public:
    std::vector<MSGID> messages;
    // Built when the object is constructed, so SetUp can install it as the window procedure before
    // the skin takes over.
    WNDPROC entry = reinterpret_cast<WNDPROC>(BindMethod(this, 1, 4));

    LRESULT Procedure(HWND window, MSGID message, WPARAM wParam, LPARAM lParam) {
        messages.push_back(message);
        // 77 is only a marker: a result of 77 shows the message reached this procedure rather than
        // being answered by the skin.
        if (message == WM_NCCALCSIZE || message == WM_USER + 5) return 77;
        return DefWindowProc(window, message, wParam, lParam);
    }
    int Count(MSGID message) const {
        return static_cast<int>(std::count(messages.begin(), messages.end(), message));
    }

    static std::span<const MethodSlot> Methods() {
        static constexpr MethodSlot kMethods[] = {MethodOf<OldProcedure, &OldProcedure::Procedure>};
        return kMethods;
    }
};

// One event a control received: which control, the code and the point.
using Event = std::tuple<int, int, int, int>;

// A control as the host sees it: a registry entry whose mouse routine
// writes every event into a shared log.
class ControlProbe {
public:
    ControlProbe(int id, std::vector<Event>& log) : id_(id), log_(&log) {}
    // Logs and returns 0, so the skin is never asked to do anything more.
    std::int32_t HandleEvent(ControlEvent event, std::int32_t x, std::int32_t y) {
        log_->emplace_back(id_, event, x, y);
        return 0;
    }
    CodeAddress Entry() { return BindMethod(this, 1, 3); }
    static std::span<const MethodSlot> Methods() {
        static constexpr MethodSlot kMethods[] = {MethodOf<ControlProbe, &ControlProbe::HandleEvent>};
        return kMethods;
    }

private:
    int id_;
    std::vector<Event>* log_;
};

// Records what a hook is called with: (message or event, a, b).
class HookProbe {
public:
    std::vector<std::tuple<std::intptr_t, std::intptr_t, std::intptr_t>> calls;
    std::intptr_t Call(std::intptr_t what, std::intptr_t a, std::intptr_t b) {
        calls.emplace_back(what, a, b);
        return 0;
    }
    CodeAddress Entry() { return BindMethod(this, 1, 3); }
    static std::span<const MethodSlot> Methods() {
        static constexpr MethodSlot kMethods[] = {MethodOf<HookProbe, &HookProbe::Call>};
        return kMethods;
    }
};

QRgb Pixel(const SkinCanvas& canvas, int x, int y) { return canvas.MemDC()->surface->pixel(x, y); }

bool Near(QRgb actual, QRgb expected, int tolerance = 2) {
    return std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
           std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(actual) - qBlue(expected)) <= tolerance &&
           std::abs(qAlpha(actual) - qAlpha(expected)) <= tolerance;
}

// A copy of the rectangle, so two parts can be compared with ==.
QImage Part(const SkinCanvas& canvas, const Rect& r) {
    return canvas.MemDC()->surface->copy(r.x, r.y, r.width, r.height);
}

// Declared in this order so the window goes first: its WM_DESTROY still
// finds the skin and the old procedure.
class SkinWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowRegistry::Instance().Clear();
        window.resize(400, 300);
        // Installed before every attach, so the skin has a procedure to pass unanswered messages
        // to and to give back on detach.
        SetWindowProc(&window, old.entry);
    }

    // Attached with the colour background and every flag at its default
    // unless a test says otherwise.
    void Attach(std::optional<bool> close = std::nullopt, std::optional<bool> maximize = std::nullopt,
                std::optional<bool> minimize = std::nullopt) {
        ASSERT_EQ(skin.AttachWindow(&window,
                                    {.showClose = close, .showMaximize = maximize, .showMinimize = minimize}),
                  "");
        // Messages from attaching are dropped, so each test's counts start at zero.
        old.messages.clear();
    }

    LRESULT Send(MSGID message, int x, int y) { return SendMessage(&window, message, 0, MAKELPARAM(x, y)); }

    // A control entry with a probe at `bounds`; returns its index.
    std::int32_t AddControl(const RectF& bounds, int id) {
        probes.push_back(std::make_unique<ControlProbe>(id, log));
        ControlEntry entry;
        entry.MouseCallback = probes.back()->Entry();
        entry.Bounds = bounds;
        auto& controls = WindowRegistry::Instance().Entry(skin.GetRegistryIndex())->Controls;
        controls.push_back(std::move(entry));
        // Numbers are one-based: the list size after the push is the new control's number, which
        // Control() takes.
        return static_cast<std::int32_t>(controls.size());
    }
    ControlEntry& Control(std::int32_t index) {
        return *WindowRegistry::Instance().Control(skin.GetRegistryIndex(), index);
    }
    // Returns the log so far and leaves it empty, so each check sees only the events since the
    // previous one.
    std::vector<Event> TakeLog() { return std::exchange(log, {}); }

    OldProcedure old;
    std::vector<Event> log;
    // The log and the probes are also declared before the window, so the event 9 that controls get
    // while the window is destroyed still finds them.
    std::vector<std::unique_ptr<ControlProbe>> probes;
    SkinWindow skin;
    PlatformWindow window;
};

TEST_F(SkinWindowTest, AttachTakesOverTheWindowOnce) {
    PlatformWindow gone;
    DestroyWindow(&gone);
    // A null handle and a destroyed window are both refused before any registry entry is made.
    for (HWND invalid : {static_cast<HWND>(nullptr), static_cast<HWND>(&gone)}) {
        EXPECT_EQ(skin.AttachWindow(invalid, {}), texts::kInvalidWindowHandle);
        EXPECT_EQ(WindowRegistry::Instance().Count(), 0);
        EXPECT_EQ(skin.GetRegistryIndex(), -1);
    }

    EXPECT_EQ(skin.AttachWindow(&window, {}), "");
    EXPECT_EQ(skin.GetRegistryIndex(), 1);
    const WindowEntry* entry = WindowRegistry::Instance().Entry(1);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->Hwnd, &window);
    EXPECT_EQ(entry->Alive, 1);
    EXPECT_TRUE(entry->Controls.empty());
    // The bound HandleMessage is the window's procedure and the host's.
    EXPECT_EQ(reinterpret_cast<CodeAddress>(GetWindowProc(&window)), entry->WndProc);
    // The first WM_SIZE went through it and on to the old procedure.
    EXPECT_EQ(old.Count(WM_SIZE), 1);
    EXPECT_EQ(skin.Width(), 400);
    EXPECT_EQ(skin.Height(), 300);
    EXPECT_EQ(skin.ComposedLayer().CanvasWidth(), 400);
    // The composed layer follows the window's size; the background layer follows the screen's.
    EXPECT_EQ(skin.BackgroundLayer().CanvasWidth(), GetScreenSize().x);

    // A second attach is refused and leaves the single entry and the index as they were.
    EXPECT_EQ(skin.AttachWindow(&window, {}), texts::kWindowAlreadyCreated);
    EXPECT_EQ(WindowRegistry::Instance().Count(), 1);
    EXPECT_EQ(skin.GetRegistryIndex(), 1);
}

TEST_F(SkinWindowTest, NonClientMessagesAreAnsweredHereAndOthersByTheOldProcedure) {
    Attach();
    // `result` is what SendMessage returns and `reachesOld` says whether the old procedure saw the
    // message: WM_NCCALCSIZE is answered 1 only with wParam 1 and passed on with 0, WM_NCPAINT and
    // WM_NCACTIVATE are answered 1 here, and an unknown message gets the old procedure's 77.
    struct Case {
        MSGID message;
        WPARAM wParam;
        LRESULT result;
        bool reachesOld;
    } cases[] = {
        {WM_NCCALCSIZE, 1, 1, false}, {WM_NCCALCSIZE, 0, 77, true}, {WM_NCPAINT, 0, 1, false},
        {WM_NCACTIVATE, 1, 1, false}, {WM_USER + 5, 0, 77, true},
    };
    for (const Case& c : cases) {
        old.messages.clear();
        EXPECT_EQ(SendMessage(&window, c.message, c.wParam, 0), c.result) << std::hex << c.message;
        EXPECT_EQ(old.Count(c.message), c.reachesOld ? 1 : 0) << std::hex << c.message;
    }
    // Mouse messages never reach the old procedure.
    old.messages.clear();
    // Each returns 0; (150, 150) is free surface, with no control or button under it.
    for (MSGID m : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_RBUTTONUP,
                    WM_RBUTTONDBLCLK, WM_MOUSELEAVE})
        EXPECT_EQ(Send(m, 150, 150), 0);
    EXPECT_FALSE(skin.IsMaximized());
    EXPECT_EQ(old.Count(WM_NCLBUTTONDOWN), 1);  // the press on the free surface started a move
    old.messages.erase(std::remove(old.messages.begin(), old.messages.end(), WM_NCLBUTTONDOWN),
                       old.messages.end());
    // Once that one move request is removed, nothing else reached the old procedure.
    EXPECT_TRUE(old.messages.empty());
}

TEST_F(SkinWindowTest, LimitsFollowTheTaskbarAndKeepTheSystemsLargestTrackingSize) {
    Attach();
    MINMAXINFO info;
    // Filled in beforehand so the test can tell which fields are overwritten and which are kept.
    info.ptReserved = POINT{9, 9};
    info.ptMaxTrackSize = POINT{1234, 567};
    EXPECT_EQ(SendMessage(&window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), 1);
    const RECT taskbar = GetTaskbarRect();
    EXPECT_EQ(info.ptReserved.x, 0);
    EXPECT_EQ(info.ptReserved.y, 0);
    // The maximised size ends where the taskbar begins and one pixel short of its right edge,
    // placed at the top-left corner; the smallest tracking size becomes 100 by 100, and the
    // system's largest tracking size is kept.
    EXPECT_EQ(info.ptMaxSize.x, taskbar.right - 1);
    EXPECT_EQ(info.ptMaxSize.y, taskbar.top);
    EXPECT_EQ(info.ptMaxPosition.x, 0);
    EXPECT_EQ(info.ptMaxPosition.y, 0);
    EXPECT_EQ(info.ptMinTrackSize.x, 100);
    EXPECT_EQ(info.ptMinTrackSize.y, 100);
    EXPECT_EQ(info.ptMaxTrackSize.x, 1234);
    EXPECT_EQ(info.ptMaxTrackSize.y, 567);
    EXPECT_EQ(old.Count(WM_GETMINMAXINFO), 0);
    // No record to fill is no crash.
    EXPECT_EQ(SendMessage(&window, WM_GETMINMAXINFO, 0, 0), 1);
}

TEST_F(SkinWindowTest, CaptionButtonsSitAtTheTopRightForTheirFlags) {
    // Close is 39 wide at the width minus 39; each other button is 28 wide, just left of the one
    // before; all sit at y -1 and are 20 high: 400 - 39 = 361, 361 - 28 = 333, 333 - 28 = 305.
    // Without maximise, minimise moves into its place (675 - 28 = 647), and without close no
    // button has a rectangle.
    struct Case {
        int width;
        std::optional<bool> close, maximize, minimize;
        Rect closeRect, maximizeRect, minimizeRect;
    } cases[] = {
        {400, {}, {}, {}, {361, -1, 39, 20}, {333, -1, 28, 20}, {305, -1, 28, 20}},
        {714, true, false, true, {675, -1, 39, 20}, {}, {647, -1, 28, 20}},
        {500, true, true, false, {461, -1, 39, 20}, {433, -1, 28, 20}, {}},
        {500, false, true, true, {}, {}, {}},
    };
    for (const Case& c : cases) {
        // Each case gets its own window and skin on a cleared registry and detaches before the
        // next case.
        WindowRegistry::Instance().Clear();
        PlatformWindow host;
        host.resize(c.width, 200);
        SkinWindow skinned;
        ASSERT_EQ(skinned.AttachWindow(
                      &host, {.showClose = c.close, .showMaximize = c.maximize, .showMinimize = c.minimize}),
                  "");
        EXPECT_EQ(skinned.ButtonRect(1), c.closeRect) << c.width;
        EXPECT_EQ(skinned.ButtonRect(2), c.maximizeRect) << c.width;
        EXPECT_EQ(skinned.ButtonRect(3), c.minimizeRect) << c.width;
        skinned.DetachWindow();
    }
}

TEST_F(SkinWindowTest, WithoutACloseButtonNoCaptionButtonIsDrawnOrHit) {
    Attach(false, true, true);
    // Where the buttons would be, the composed layer is the frame layer.
    EXPECT_EQ(Part(skin.ComposedLayer(), {300, 0, 100, 19}), Part(skin.FrameLayer(), {300, 0, 100, 19}));
    Send(WM_LBUTTONUP, 380, 10);    // where close would be
    Send(WM_LBUTTONDOWN, 350, 10);  // where maximise would be: free surface, a move
    EXPECT_TRUE(IsWindow(&window));
    EXPECT_EQ(old.Count(WM_CLOSE), 0);
    EXPECT_EQ(old.Count(WM_NCLBUTTONDOWN), 1);
    // No press or hover was recorded on any of the three buttons.
    for (int b = 1; b <= 3; ++b) EXPECT_EQ(skin.ButtonState(b), SkinWindow::kNormal);
}

TEST_F(SkinWindowTest, TheRegionIsARoundedRectangleOnePixelWider) {
    Attach();
    const QRegion mask = window.mask();
    // The region is one pixel wider than the 400 by 300 window; (0, 0) and (400, 299) fall in
    // rounded corners, while (0, 1) and (400, 150) are inside.
    EXPECT_EQ(mask.boundingRect(), QRect(0, 0, 401, 300));
    for (auto [x, y, inside] : {std::tuple{0, 0, false},
                                {1, 1, true},
                                {0, 1, true},
                                {200, 0, true},
                                {400, 299, false},
                                {399, 298, true},
                                {400, 150, true}})
        EXPECT_EQ(mask.contains(QPoint(x, y)), inside) << x << "," << y;
}

TEST_F(SkinWindowTest, CaptionButtonEdgesAreOutside) {
    Attach();
    // Close is (361, -1, 39, 20): inside are x 362..399 and y 0..18.
    struct Case {
        int x, y;
        bool hit;
    } cases[] = {{361, 5, false}, {362, 5, true}, {399, 18, true}, {380, 19, false}, {400, 5, false}};
    for (const Case& c : cases) {
        Send(WM_MOUSEMOVE, c.x, c.y);
        EXPECT_EQ(skin.ButtonState(1), c.hit ? SkinWindow::kHover : SkinWindow::kNormal) << c.x << "," << c.y;
        Send(WM_MOUSELEAVE, 0, 0);  // brings it back
        EXPECT_EQ(skin.ButtonState(1), SkinWindow::kNormal);
    }
}

TEST_F(SkinWindowTest, CaptionFadeRunsFiveStepsOfCrossingAlphas) {
    Attach();
    const Rect close = skin.ButtonRect(1);
    const QImage normal = Part(skin.ComposedLayer(), close);
    std::vector<std::pair<int, int>> alphas;
    int shownFrames = 0;
    // Called once per fade frame with the step number and two alphas; it checks that the window
    // showed this frame by comparing its surface with the composed layer.
    skin.SetFadeFrameObserver([&](int step, std::uint8_t from, std::uint8_t to) {
        EXPECT_EQ(step, static_cast<int>(alphas.size()) + 1);
        alphas.emplace_back(from, to);
        // Each frame reaches the window before the next one starts.
        const QImage shown = window.Surface().copy(close.x, close.y, close.width, close.height);
        shownFrames += shown == Part(skin.ComposedLayer(), close);
    });
    Send(WM_MOUSEMOVE, 380, 10);
    // Each step, the first alpha falls by 51 and the second rises by 51, a fifth of 255, until
    // only the second remains.
    const std::vector<std::pair<int, int>> expected = {
        {204, 51}, {153, 102}, {102, 153}, {51, 204}, {0, 255}};
    EXPECT_EQ(alphas, expected);
    EXPECT_EQ(shownFrames, 5);
    EXPECT_EQ(skin.ButtonState(1), SkinWindow::kHover);

    // The last frame is the hover picture alone over the frame layer.
    SkinCanvas expectedFace;
    // Built by hand from the frame layer plus button 1's hover picture, so the last frame can be
    // compared pixel by pixel within Near's tolerance of 2.
    ASSERT_TRUE(expectedFace.CreateSurface(400, 300));
    gdiplus::BitBlt(expectedFace.MemDC(), 0, 0, 400, 300, skin.FrameLayer().MemDC(), 0, 0);
    DrawImageBytes(expectedFace.GraphicsHandle(), close,
                   assets::PictureBytes(assets::CaptionButtonPicture(1, SkinWindow::kHover, false)));
    int far = 0;
    for (int y = 0; y < 19; ++y)
        for (int x = close.x; x < 400; ++x)
            far += !Near(Pixel(skin.ComposedLayer(), x, y), Pixel(expectedFace, x, y));
    EXPECT_EQ(far, 0);
    EXPECT_NE(Part(skin.ComposedLayer(), close), normal);

    // Away from the button it fades back.
    alphas.clear();
    Send(WM_MOUSEMOVE, 100, 100);
    // Fading back reports the same five pairs.
    EXPECT_EQ(alphas, expected);
    EXPECT_EQ(skin.ButtonState(1), SkinWindow::kNormal);
}

TEST_F(SkinWindowTest, AResizeShowsEveryCaptionButtonNormalAndKeepsTheStates) {
    Attach();
    const Rect close = skin.ButtonRect(1);
    const QImage normal = Part(skin.ComposedLayer(), close);
    Send(WM_MOUSEMOVE, 380, 10);
    ASSERT_EQ(skin.ButtonState(1), SkinWindow::kHover);
    ASSERT_NE(Part(skin.ComposedLayer(), close), normal);

    // A same-size WM_SIZE redraws every button in its normal picture while keeping the recorded
    // hover state, and still passes the message to the old procedure once.
    SendMessage(&window, WM_SIZE, 0, MAKELPARAM(400, 300));
    EXPECT_EQ(Part(skin.ComposedLayer(), close), normal);
    EXPECT_EQ(skin.ButtonState(1), SkinWindow::kHover);
    EXPECT_EQ(old.Count(WM_SIZE), 1);

    // A new width moves the buttons with it.
    SendMessage(&window, WM_SIZE, 0, MAKELPARAM(500, 250));
    EXPECT_EQ(skin.ButtonRect(1), (Rect{461, -1, 39, 20}));
    EXPECT_EQ(skin.ComposedLayer().CanvasWidth(), 500);
    EXPECT_EQ(skin.ComposedLayer().CanvasHeight(), 250);
    // The region again runs one pixel past the new width.
    EXPECT_EQ(window.mask().boundingRect(), QRect(0, 0, 501, 250));
}

TEST_F(SkinWindowTest, ASameSizeResizeRedrawsTheTitleOnlyWhenTheWindowTextChanged) {
    Attach();
    const Rect title{20, 0, 200, 30};
    const QImage before = Part(skin.FrameLayer(), title);
    SendMessage(&window, WM_SIZE, 0, MAKELPARAM(400, 300));
    // The title part is untouched while the text is the same.
    EXPECT_EQ(Part(skin.FrameLayer(), title), before);

    // Text set past the skin (not through SetTitle) still shows at the next resize.
    platform::SetWindowText(&window, "Another title");
    SendMessage(&window, WM_SIZE, 0, MAKELPARAM(400, 300));
    EXPECT_NE(Part(skin.FrameLayer(), title), before);
}

TEST_F(SkinWindowTest, ReleasingOnCloseClosesThroughTheOldProcedureWherefeverThePressWas) {
    Attach();
    // A control under the close button, marked as pressed as if by an earlier press.
    const std::int32_t under = AddControl({350, 0, 50, 30}, 1);
    Control(under).MouseState = 3;  // pressed earlier
    Send(WM_LBUTTONUP, 380, 10);
    EXPECT_EQ(old.Count(WM_CLOSE), 1);
    EXPECT_EQ(old.Count(WM_DESTROY), 1);
    EXPECT_FALSE(IsWindow(&window));
    EXPECT_EQ(skin.GetRegistryIndex(), -1);
    // The control heard of its host going, and no click.
    EXPECT_EQ(TakeLog(), (std::vector<Event>{{1, 9, 0, 0}}));
}

TEST_F(SkinWindowTest, MaximiseAndMinimiseButtons) {
    Attach();
    Send(WM_LBUTTONUP, 350, 10);  // maximise, no press needed
    EXPECT_TRUE(skin.IsMaximized());
    // After the click the button is shown normal again.
    EXPECT_EQ(skin.ButtonState(2), SkinWindow::kNormal);
    Send(WM_LBUTTONUP, 350, 10);
    EXPECT_FALSE(skin.IsMaximized());

    Send(WM_LBUTTONUP, 320, 10);  // minimise
    EXPECT_TRUE(window.isMinimized());
    // Releases on buttons never start a window move.
    EXPECT_EQ(old.Count(WM_NCLBUTTONDOWN), 0);
}

TEST_F(SkinWindowTest, TheFreeSurfaceDragsAndDoubleClicksMaximiseAndRestore) {
    Attach();
    AddControl({10, 40, 50, 30}, 1);
    // On a control the press is the control's.
    Send(WM_LBUTTONDOWN, 20, 50);
    Send(WM_LBUTTONDBLCLK, 20, 50);
    EXPECT_EQ(old.Count(WM_NCLBUTTONDOWN), 0);
    EXPECT_FALSE(skin.IsMaximized());
    // (20, 50) reaches the control as (20-10, 50-40) = (10, 10), first as press 3 and then as
    // double click 5.
    EXPECT_EQ(TakeLog(), (std::vector<Event>{{1, 3, 10, 10}, {1, 5, 10, 10}}));

    Send(WM_LBUTTONDOWN, 200, 200);
    // On free surface a press asks the old procedure to start a move, and a double click
    // maximises.
    EXPECT_EQ(old.Count(WM_NCLBUTTONDOWN), 1);
    Send(WM_LBUTTONDBLCLK, 200, 200);
    EXPECT_TRUE(skin.IsMaximized());
    // A maximised window is not dragged.
    Send(WM_LBUTTONDOWN, 200, 200);
    EXPECT_EQ(old.Count(WM_NCLBUTTONDOWN), 1);
    EXPECT_TRUE(skin.IsMaximized());
    Send(WM_LBUTTONDBLCLK, 200, 200);
    EXPECT_FALSE(skin.IsMaximized());
}

TEST_F(SkinWindowTest, DoubleClickRestoresEvenWithoutTheMaximiseButton) {
    Attach();
    Send(WM_LBUTTONDBLCLK, 200, 200);
    ASSERT_TRUE(skin.IsMaximized());
    // Attached again without the button while still maximised.
    skin.DetachWindow();
    // Set again as in SetUp, so this attach starts from the same state.
    SetWindowProc(&window, old.entry);
    Attach(true, false, true);
    // The first record stays in its place, blank, so this attach takes registry entry 2.
    EXPECT_EQ(skin.GetRegistryIndex(), 2);
    EXPECT_EQ(skin.ButtonRect(2), Rect{});  // the earlier window's button is gone
    // Minimise takes maximise's place: 361 - 28 = 333.
    EXPECT_EQ(skin.ButtonRect(3), (Rect{333, -1, 28, 20}));
    Send(WM_LBUTTONDBLCLK, 200, 200);
    EXPECT_FALSE(skin.IsMaximized());
    // And a normal window without it does not maximise.
    Send(WM_LBUTTONDBLCLK, 200, 200);
    EXPECT_FALSE(skin.IsMaximized());
}

TEST_F(SkinWindowTest, MovesEnterThenMoveAndLeaveOnce) {
    Attach();
    // A fractional left edge: x 20 reaches the control as 20 - 10.5 = 9.5, given as 9; later 21
    // gives 10 and 200 gives 189, so the offset is truncated.
    AddControl({10.5f, 40, 50, 30}, 1);
    Send(WM_MOUSEMOVE, 20, 50);
    // The first move over a control gives 4 then 1 and sets state 1; later moves give 4 alone;
    // moving off gives a single 0 and resets the state; moves elsewhere give nothing.
    EXPECT_EQ(TakeLog(), (std::vector<Event>{{1, 4, 9, 10}, {1, 1, 9, 10}}));
    EXPECT_EQ(Control(1).MouseState, 1);
    Send(WM_MOUSEMOVE, 21, 51);
    EXPECT_EQ(TakeLog(), (std::vector<Event>{{1, 4, 10, 11}}));
    Send(WM_MOUSEMOVE, 200, 200);
    EXPECT_EQ(TakeLog(), (std::vector<Event>{{1, 0, 189, 160}}));
    EXPECT_EQ(Control(1).MouseState, 0);
    Send(WM_MOUSEMOVE, 201, 200);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(SkinWindowTest, ControlEdgesAreOutside) {
    Attach();
    AddControl({10, 40, 50, 30}, 1);
    // The control covers x 10..60 and y 40..70, but only 11..59 and 41..69 count as inside; a
    // right press is used because it sends a single event to a control it hits.
    struct Case {
        int x, y;
        bool inside;
    } cases[] = {{10, 50, false}, {11, 50, true},  {20, 40, false}, {20, 41, true},
                 {59, 69, true},  {60, 50, false}, {20, 70, false}};
    for (const Case& c : cases) {
        Send(WM_RBUTTONDOWN, c.x, c.y);
        EXPECT_EQ(TakeLog().size(), c.inside ? 1u : 0u) << c.x << "," << c.y;
    }
}

TEST_F(SkinWindowTest, APressMovedOffBeforeTheReleaseIsNoClick) {
    Attach();
    AddControl({10, 40, 50, 30}, 1);
    Send(WM_LBUTTONDOWN, 20, 50);
    Send(WM_MOUSEMOVE, 200, 200);
    Send(WM_LBUTTONUP, 200, 200);
    // Moving off while pressed gives a 0 at (190, 160) and drops the press, so the release off the
    // control is not passed on.
    EXPECT_EQ(TakeLog(), (std::vector<Event>{{1, 3, 10, 10}, {1, 0, 190, 160}}));
    // Back on it and released: still no click, the press was forgotten.
    Send(WM_MOUSEMOVE, 20, 50);
    Send(WM_LBUTTONUP, 20, 50);
    // Back over the control, the move gives 4 and 1, and the release gives nothing because the
    // press was forgotten.
    EXPECT_EQ(TakeLog(), (std::vector<Event>{{1, 4, 10, 10}, {1, 1, 10, 10}}));
    EXPECT_EQ(Control(1).MouseState, 1);
    // Pressed and released on it: a click.
    Send(WM_LBUTTONDOWN, 20, 50);
    Send(WM_LBUTTONUP, 21, 50);
    // The release at (21, 50) gives click 2 at (11, 10) and leaves state 2.
    EXPECT_EQ(TakeLog(), (std::vector<Event>{{1, 3, 10, 10}, {1, 2, 11, 10}}));
    EXPECT_EQ(Control(1).MouseState, 2);
}

TEST_F(SkinWindowTest, TheTopmostControlTakesTheMouseAndHiddenOnesAreSkipped) {
    Attach();
    AddControl({10, 40, 100, 100}, 1);  // bottom
    AddControl({50, 80, 100, 100}, 2);  // top, overlapping the bottom one
    const struct Case {
        MSGID message;
        int event;
    } cases[] = {{WM_LBUTTONDOWN, 3},
                 {WM_LBUTTONDBLCLK, 5},
                 {WM_RBUTTONDOWN, 7},
                 {WM_RBUTTONUP, 6},
                 {WM_RBUTTONDBLCLK, 8}};
    for (const Case& c : cases) {
        Send(c.message, 60, 90);
        // At (60, 90) only the top control, at (50, 80), is told, at (10, 10), and its MouseState
        // becomes the event code.
        EXPECT_EQ(TakeLog(), (std::vector<Event>{{2, c.event, 10, 10}}));
        EXPECT_EQ(Control(2).MouseState, c.event);
    }
    Control(2).Hidden = 1;
    Send(WM_LBUTTONDOWN, 60, 90);
    // With the top control hidden, the bottom one gets the press at (60-10, 90-40) = (50, 50).
    EXPECT_EQ(TakeLog(), (std::vector<Event>{{1, 3, 50, 50}}));

    // A release passes over a control above that was not pressed.
    Control(2).Hidden = 0;
    Control(2).MouseState = 1;
    Send(WM_LBUTTONUP, 60, 90);
    // The top control has state 1, a hover rather than a press, so the release goes to the bottom
    // one, pressed just before, as click 2.
    EXPECT_EQ(TakeLog(), (std::vector<Event>{{1, 2, 50, 50}}));
}

TEST_F(SkinWindowTest, HoverBelowIsLeftOnlyWhenAMoveWalksPastIt) {
    Attach();
    AddControl({10, 40, 100, 100}, 1);
    AddControl({50, 80, 100, 100}, 2);
    Send(WM_MOUSEMOVE, 20, 50);  // the bottom one only
    Send(WM_MOUSEMOVE, 60, 90);  // onto the top one: the walk stops there
    EXPECT_EQ(TakeLog(),
              (std::vector<Event>{{1, 4, 10, 10}, {1, 1, 10, 10}, {2, 4, 10, 10}, {2, 1, 10, 10}}));
    // The bottom control keeps state 1 even though the mouse is now over the top one.
    EXPECT_EQ(Control(1).MouseState, 1);

    // Leaving the window tells one control at a time, the topmost first.
    Send(WM_MOUSELEAVE, 0, 0);
    // (0, 0) minus the top control's (50, 80).
    EXPECT_EQ(TakeLog(), (std::vector<Event>{{2, 0, -50, -80}}));
    Send(WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(TakeLog(), (std::vector<Event>{{1, 0, -10, -40}}));
    Send(WM_MOUSELEAVE, 0, 0);
    EXPECT_TRUE(TakeLog().empty());

    // A move over neither walks past both.
    Send(WM_MOUSEMOVE, 60, 90);
    // With the bottom control back to hovering, a move far off must reach both, top first:
    // (300-50, 250-80) and (300-10, 250-40).
    Control(1).MouseState = 1;
    TakeLog();
    Send(WM_MOUSEMOVE, 300, 250);
    EXPECT_EQ(TakeLog(), (std::vector<Event>{{2, 0, 250, 170}, {1, 0, 290, 210}}));
}

// A control whose handler does something to its host when it hears `event`.
class ReactingControl {
public:
    std::vector<int> events;
    int trigger = -1;
    std::function<void()> reaction;
    // The reaction runs inside the skin's call into this control, so it changes the skin while the
    // skin is still routing the event.
    std::int32_t HandleEvent(ControlEvent event, std::int32_t, std::int32_t) {
        events.push_back(event);
        if (event == trigger && reaction) reaction();
        return 0;
    }
    CodeAddress Entry() { return BindMethod(this, 1, 3); }
    static std::span<const MethodSlot> Methods() {
        static constexpr MethodSlot kMethods[] = {MethodOf<ReactingControl, &ReactingControl::HandleEvent>};
        return kMethods;
    }
};

TEST_F(SkinWindowTest, AHandlerThatAddsControlsOrClosesTheWindowEndsTheWalkSafely) {
    Attach();
    AddControl({10, 40, 100, 100}, 1);
    ReactingControl top;
    {
        ControlEntry entry;
        entry.MouseCallback = top.Entry();
        entry.Bounds = RectF{50, 80, 100, 100};
        // Pushed straight into registry entry 1, the skin's, which makes it control 2, above
        // control 1.
        WindowRegistry::Instance().Entry(1)->Controls.push_back(std::move(entry));
    }
    // Entering the top control adds many controls, moving the list.
    top.trigger = 4;
    top.reaction = [&] {
        // Sixty-four more controls grow the list while the skin is walking it; the walk must still
        // end with the top control getting 1 and state 1.
        for (int i = 0; i < 64; ++i) AddControl({0, 0, 1, 1}, 100 + i);
    };
    Send(WM_MOUSEMOVE, 60, 90);
    EXPECT_EQ(top.events, (std::vector<int>{4, 1}));
    EXPECT_EQ(Control(2).MouseState, 1);

    // Leaving it closes the window: the control below hears only that its
    // host is going.
    Control(1).MouseState = 1;
    TakeLog();
    top.trigger = 0;
    // The top control's leave destroys the window in the middle of the walk; every event logged
    // after that is 9, and control 1 gets no leave.
    top.reaction = [&] { DestroyWindow(&window); };
    Send(WM_MOUSEMOVE, 300, 250);
    EXPECT_FALSE(IsWindow(&window));
    EXPECT_EQ(skin.GetRegistryIndex(), -1);
    const std::vector<Event> heard = TakeLog();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), (Event{1, 9, 0, 0}));
    for (const Event& e : heard) EXPECT_EQ(std::get<1>(e), 9);
}

TEST_F(SkinWindowTest, TheMouseHookSeesEveryMouseMessageFirst) {
    Attach();
    HookProbe hook;
    const CodeAddress entry = hook.Entry();
    // SetMouseHook returns the entry it was given.
    EXPECT_EQ(skin.SetMouseHook(entry), entry);
    Send(WM_MOUSEMOVE, 12, 34);
    Send(WM_RBUTTONUP, 5, 6);
    using Call = std::tuple<std::intptr_t, std::intptr_t, std::intptr_t>;
    // The hook gets the message and the x and y packed in lParam, before any other handling.
    EXPECT_EQ(hook.calls, (std::vector<Call>{{WM_MOUSEMOVE, 12, 34}, {WM_RBUTTONUP, 5, 6}}));
    // Passing 0 removes the hook.
    skin.SetMouseHook(0);
    Send(WM_MOUSEMOVE, 1, 1);
    EXPECT_EQ(hook.calls.size(), 2u);
}

TEST_F(SkinWindowTest, DetachingTellsEveryControlInOrderAndGivesTheWindowBack) {
    Attach();
    for (int id = 1; id <= 3; ++id) AddControl({10.f * id, 40, 5, 5}, id);
    skin.DetachWindow();
    // Each control gets 9 at (0, 0), in list order.
    EXPECT_EQ(TakeLog(), (std::vector<Event>{{1, 9, 0, 0}, {2, 9, 0, 0}, {3, 9, 0, 0}}));
    const WindowEntry* entry = WindowRegistry::Instance().Entry(1);
    ASSERT_NE(entry, nullptr);  // the record keeps its place, blank
    EXPECT_EQ(entry->Alive, 0);
    EXPECT_EQ(entry->Hwnd, nullptr);
    EXPECT_EQ(entry->WndProc, 0);
    EXPECT_TRUE(entry->Controls.empty());
    EXPECT_EQ(skin.GetRegistryIndex(), -1);
    // The skin's layers are released too.
    EXPECT_EQ(skin.ComposedLayer().GetNative(), nullptr);
    EXPECT_EQ(GetWindowProc(&window), old.entry);

    // From now on the old procedure alone answers.
    EXPECT_EQ(SendMessage(&window, WM_NCCALCSIZE, 1, 0), 77);
    Send(WM_MOUSEMOVE, 10, 10);
    EXPECT_EQ(old.Count(WM_MOUSEMOVE), 1);
    EXPECT_TRUE(TakeLog().empty());
    skin.DetachWindow();  // twice is nothing
    // Still one record: detaching never removes it.
    EXPECT_EQ(WindowRegistry::Instance().Count(), 1);
}

TEST_F(SkinWindowTest, DestroyingTheWindowDetachesAndPassesTheDestroyOn) {
    Attach();
    AddControl({10, 40, 5, 5}, 1);
    DestroyWindow(&window);
    // WM_DESTROY detaches the skin, which tells the control, and the message still goes on to the
    // old procedure.
    EXPECT_EQ(TakeLog(), (std::vector<Event>{{1, 9, 0, 0}}));
    EXPECT_EQ(skin.GetRegistryIndex(), -1);
    EXPECT_EQ(old.Count(WM_DESTROY), 1);
}

TEST_F(SkinWindowTest, RepaintRequestsRecomposeTheControlAndItsDirtyPart) {
    Attach();
    // Requests for a control that does not exist, whether 1 with an empty list, 0 or -1, are all
    // answered 0.
    EXPECT_EQ(SendMessage(&window, WM_USER + 1, 1, 0), 0);  // no such control
    EXPECT_EQ(SendMessage(&window, WM_USER + 2, 0, 0), 0);
    EXPECT_EQ(SendMessage(&window, WM_USER + 1, static_cast<WPARAM>(-1), 0), 0);

    AddControl({100, 100, 40, 20}, 1);
    ControlEntry& control = Control(1);
    ASSERT_TRUE(control.Canvas.CreateSurface(40, 20));
    control.Canvas.GraphicsClear(0xFFFF0000);
    HookProbe hook;
    control.EventHook = hook.Entry();
    // WM_USER + 1 for control 1 composes the whole control: its hook first gets WM_USER + 1 and
    // the canvas's graphics handle, then the red face covers window pixels 100..139 by 100..119
    // and is shown on the window.
    EXPECT_EQ(SendMessage(&window, WM_USER + 1, 1, 0), 1);
    using Call = std::tuple<std::intptr_t, std::intptr_t, std::intptr_t>;
    EXPECT_EQ(hook.calls,
              (std::vector<Call>{
                  {WM_USER + 1, reinterpret_cast<std::intptr_t>(Control(1).Canvas.GraphicsHandle()), 0}}));
    EXPECT_EQ(Pixel(skin.ComposedLayer(), 100, 100), 0xFFFF0000u);
    EXPECT_EQ(Pixel(skin.ComposedLayer(), 139, 119), 0xFFFF0000u);
    EXPECT_EQ(window.Surface().pixel(120, 110), 0xFFFF0000u);  // presented
    EXPECT_EQ(Pixel(skin.ComposedLayer(), 140, 110), Pixel(skin.FrameLayer(), 140, 110));

    // Only the dirty part is taken again.
    Control(1).Canvas.GraphicsClear(0xFF0000FF);
    // A dirty rectangle in control coordinates: (10, 5, 10, 5) becomes window pixels 110..119 by
    // 105..109; WM_USER + 2 copies only that part, so the pixels just right and left of it stay
    // red.
    Control(1).DirtyRect = RectF{10, 5, 10, 5};
    EXPECT_EQ(SendMessage(&window, WM_USER + 2, 1, 0), 1);
    EXPECT_EQ(Pixel(skin.ComposedLayer(), 110, 105), 0xFF0000FFu);
    EXPECT_EQ(Pixel(skin.ComposedLayer(), 119, 109), 0xFF0000FFu);
    EXPECT_EQ(Pixel(skin.ComposedLayer(), 120, 109), 0xFFFF0000u);
    EXPECT_EQ(Pixel(skin.ComposedLayer(), 109, 105), 0xFFFF0000u);
    EXPECT_EQ(window.Surface().pixel(115, 107), 0xFF0000FFu);

    // Opacity blends the face; a hidden control is not drawn.
    Control(1).Opacity = 0;
    SendMessage(&window, WM_USER + 1, 1, 0);
    EXPECT_EQ(Pixel(skin.ComposedLayer(), 120, 110), Pixel(skin.FrameLayer(), 120, 110));
    Control(1).Opacity = 255;
    Control(1).Hidden = 1;
    SendMessage(&window, WM_USER + 1, 1, 0);
    EXPECT_EQ(Pixel(skin.ComposedLayer(), 120, 110), Pixel(skin.FrameLayer(), 120, 110));
}

TEST_F(SkinWindowTest, ControlsAreComposedInListOrder) {
    Attach();
    for (auto [id, colour] : {std::pair{1, 0xFFFF0000u}, {2, 0xFF00FF00u}}) {
        // Control 1 at x 110 and control 2 at x 120 overlap from 120 to 150, and 125 shows the
        // later one.
        AddControl({100.f + 10 * id, 100, 40, 20}, id);
        ASSERT_TRUE(Control(id).Canvas.CreateSurface(40, 20));
        Control(id).Canvas.GraphicsClear(colour);
    }
    // With no rectangle, Recompose composes the whole window.
    skin.Recompose();
    EXPECT_EQ(Pixel(skin.ComposedLayer(), 115, 110), 0xFFFF0000u);
    EXPECT_EQ(Pixel(skin.ComposedLayer(), 125, 110), 0xFF00FF00u);  // the later one on top
}

TEST_F(SkinWindowTest, BackgroundColourIsHalfwayToWhite) {
    // A COLORREF with red in the low byte is blended halfway with white: 0 gives 127 on every
    // channel, 255 gives full red with 127 elsewhere, and 0xFF0000 gives full blue.
    struct Case {
        ColorRef colour;
        QRgb expected;
    } cases[] = {{0, qRgb(127, 127, 127)}, {255, qRgb(255, 127, 127)}, {0xFF0000, qRgb(127, 127, 255)}};
    for (const Case& c : cases) {
        WindowRegistry::Instance().Clear();
        PlatformWindow host;
        host.resize(300, 200);
        SkinWindow skinned;
        ASSERT_EQ(skinned.AttachWindow(&host, {.backgroundColour = c.colour}), "");
        EXPECT_EQ(Pixel(skinned.BackgroundLayer(), 150, 150), c.expected) << c.colour;
        const POINT screen = GetScreenSize();
        // The colour fills the whole screen-sized layer, down to the far corner.
        EXPECT_EQ(Pixel(skinned.BackgroundLayer(), screen.x - 1, screen.y - 1), c.expected);
        skinned.DetachWindow();
    }
    Attach();
    // The default colour shows the same grey as colour 0.
    EXPECT_EQ(Pixel(skin.BackgroundLayer(), 10, 100), qRgb(127, 127, 127));
    EXPECT_TRUE(skin.SetBackgroundColour(255));
    EXPECT_EQ(Pixel(skin.BackgroundLayer(), 10, 100), qRgb(255, 127, 127));
    // SetBackgroundColour carries the change through the frame layer to the window.
    EXPECT_EQ(Pixel(skin.FrameLayer(), 200, 150), qRgb(255, 127, 127));
    EXPECT_EQ(window.Surface().pixel(200, 150), qRgb(255, 127, 127));
}

TEST_F(SkinWindowTest, BackgroundPictureFadedOrAtItsNaturalSize) {
    QImage picture(60, 40, QImage::Format_ARGB32);
    picture.fill(qRgb(200, 10, 10));
    const std::string bytes = PngBytes(picture);

    ASSERT_EQ(skin.AttachWindow(&window, {.background = bytes, .drawFrame = false, .fadeEdges = true}), "");
    // One colour throughout: the bands melt it into itself.
    EXPECT_TRUE(Near(Pixel(skin.BackgroundLayer(), 5, 5), qRgb(200, 10, 10)));
    EXPECT_TRUE(Near(Pixel(skin.BackgroundLayer(), 300, 200), qRgb(200, 10, 10)));  // its average

    // Without the fade the rest of the layer stays clear.
    skin.DetachWindow();
    SetWindowProc(&window, old.entry);
    ASSERT_EQ(skin.AttachWindow(&window, {.background = bytes, .drawFrame = false, .fadeEdges = false}), "");
    // Without fading, the picture sits at (0, 0) at its own 60 by 40 size, and everything from the
    // next column on is transparent.
    EXPECT_EQ(Pixel(skin.BackgroundLayer(), 59, 39), qRgb(200, 10, 10));
    EXPECT_EQ(qAlpha(Pixel(skin.BackgroundLayer(), 60, 39)), 0);
    EXPECT_EQ(qAlpha(Pixel(skin.BackgroundLayer(), 300, 200)), 0);

    // A picture that cannot be decoded leaves the layer empty.
    EXPECT_TRUE(skin.SetBackgroundImage("not a picture"));
    // The setter still returns true even though nothing could be drawn.
    EXPECT_EQ(qAlpha(Pixel(skin.BackgroundLayer(), 5, 5)), 0);
}

TEST_F(SkinWindowTest, IconAndTitleAreDrawnOnTheFrameLayer) {
    const std::string red = SolidPng(32, 32, qRgb(255, 0, 0));
    ASSERT_EQ(skin.AttachWindow(&window, {.icon = red, .drawFrame = false}), "");
    // The icon covers (14, 14) but not (22, 14), which shows the default grey ground.
    EXPECT_EQ(Pixel(skin.FrameLayer(), 14, 14), qRgb(255, 0, 0));
    EXPECT_EQ(Pixel(skin.FrameLayer(), 22, 14), qRgb(127, 127, 127));

    // Without a picture: the window's own small icon.
    QImage blue(16, 16, QImage::Format_ARGB32);
    blue.fill(qRgb(0, 0, 255));
    // Only the window's icon changes here; SetIcon with no bytes picks it up.
    window.setWindowIcon(QIcon(QPixmap::fromImage(blue)));
    EXPECT_TRUE(skin.SetIcon());
    EXPECT_EQ(Pixel(skin.FrameLayer(), 14, 14), qRgb(0, 0, 255));

    // The title, dark on the light ground, right of the icon.
    auto darkPixels = [&] {
        int dark = 0;
        // Counts pixels whose red is below 60 in x 25..199 by y 5..24, where the grey ground has
        // red 127.
        for (int y = 5; y < 25; ++y)
            for (int x = 25; x < 200; ++x) dark += qRed(Pixel(skin.FrameLayer(), x, y)) < 60;
        return dark;
    };
    EXPECT_EQ(darkPixels(), 0);
    EXPECT_TRUE(skin.SetTitle("Lanzhou"));
    // SetTitle also sets the window's own text.
    EXPECT_EQ(GetWindowText(&window), "Lanzhou");
    EXPECT_GT(darkPixels(), 20);
}

TEST_F(SkinWindowTest, SettersNeedAnAttachedWindow) {
    EXPECT_FALSE(skin.SetBackgroundImage(SolidPng(4, 4, qRgb(1, 2, 3))));
    EXPECT_FALSE(skin.SetBackgroundColour(255));
    EXPECT_FALSE(skin.SetIcon(SolidPng(4, 4, qRgb(1, 2, 3))));
    EXPECT_FALSE(skin.SetTitle("x"));
    // A refused SetTitle leaves the window text empty, and there is no background layer yet.
    EXPECT_EQ(GetWindowText(&window), "");
    EXPECT_EQ(skin.BackgroundLayer().GetNative(), nullptr);
    Attach();
    skin.DetachWindow();
    // After detaching, the setters are refused again.
    EXPECT_FALSE(skin.SetTitle("x"));
    EXPECT_FALSE(skin.SetBackgroundColour(255));
}

TEST_F(SkinWindowTest, TheMethodTableBindsHandleMessageAtThree) {
    Attach();
    const auto procedure = reinterpret_cast<WNDPROC>(BindMethod(&skin, 3, 4));
    // Bound at slot 3 with four arguments, the entry works as the window procedure itself.
    EXPECT_EQ(procedure(&window, WM_NCCALCSIZE, 1, 0), 1);
    const CodeAddress index = BindMethod(&skin, 19, 0);
    EXPECT_EQ(CallEntry(index), 1);
    // Recompose and Present take a pointer to the rectangle, null for all.
    const RectF part{0, 0, 10, 10};
    CallEntry(BindMethod(&skin, 7, 1), &part);
    CallEntry(BindMethod(&skin, 13, 1), static_cast<const RectF*>(nullptr));
}

}  // namespace
}  // namespace novel::skin
