/*
 * Tests a panel that is both a control on its window and a host with its own control list:
 * registration and teardown, routing the mouse to the topmost child, passing a child's repaint on
 * to the window as a dirty rectangle, composing children with their opacity, re-rendering on
 * resize and frame changes, a hook that swallows events, and use on a real SkinWindow. Probe is a
 * minimal control whose face is one solid colour and whose `seen` log keeps every event except
 * re-renders, so a test can check exactly what each child received and where. The fixture clears
 * the registry before making a RecordingHost, so the host takes registry entry 1 and the panel's
 * own entry comes after it.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "RecordingHost.h"
#include "gdiplus/GpGraphics.h"
#include "platform/Messages.h"
#include "platform/PlatformWindow.h"
#include "platform/Window.h"
#include "runtime/core/Texts.h"
#include "skin/SkinWindow.h"
#include "skin/controls/SkinPanel.h"

namespace novel::skin {
namespace {

using testing::CanvasImage;
using testing::RecordingHost;

// One logged event: its code and the point in the receiving child's own coordinates; the defaulted
// equality lets whole logs be compared at once.
struct Seen {
    std::int32_t event, x, y;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// The smallest real control: a solid face, and a log of the events it got
// (re-renders left out).
class Probe : public SkinControl {
public:
    Probe() { mouseEntry_ = platform::BindMethod(this, 3, 3); }
    // Destroying in the destructor takes the control out of its host before the object the host
    // calls back into goes away.
    ~Probe() override { Destroy(); }

    // CheckCreate's message is returned as it is, before anything is registered; on success the
    // colour is stored first so the first RenderAndRedraw already paints with it.
    Text Create(std::int32_t container, const RectF& rect, gdiplus::Argb colour) {
        if (Text failure = CheckCreate(container, rect); !failure.empty()) return failure;
        colour_ = colour;
        Register(container, rect);
        RenderAndRedraw();
        return {};
    }
    std::int32_t HandleEvent(ControlEvent event, std::int32_t x, std::int32_t y) override {
        // Re-renders are kept out of the log, and nothing is logged once the probe is dead; the
        // base class still handles every event.
        if (event != kEventRendered && IsAlive()) seen.push_back({event, x, y});
        return SkinControl::HandleEvent(event, x, y);
    }
    void Render() override {
        // A fresh surface the size of the face is cleared to the one colour, and the render is
        // then announced through HandleEvent like any other event.
        if (!IsAlive()) return;
        Entry()->Canvas.CreateSurface(FaceWidth(), FaceHeight());
        Entry()->Canvas.GraphicsClear(colour_);
        HandleEvent(kEventRendered, 0, 0);
    }
    static std::span<const platform::MethodSlot> Methods() { return ControlMethods<Probe, nullptr>; }

    std::vector<Seen> seen;

protected:
    std::string_view AlreadyCreatedMessage() const override { return "probe"; }

private:
    gdiplus::Argb colour_ = 0;
};

QRgb PixelAt(const SkinCanvas& canvas, int x, int y) { return CanvasImage(canvas).pixel(x, y); }

class SkinPanelTest : public ::testing::Test {
protected:
    // Clearing first gives the host registry entry 1, so the panel made in a test takes entry 2.
    void SetUp() override {
        WindowRegistry::Instance().Clear();
        host = std::make_unique<RecordingHost>();
    }
    void TearDown() override { WindowRegistry::Instance().Clear(); }

    // The panel's entry as a control of the host; its canvas is what Compose and Render write.
    ControlEntry& PanelEntry() {
        return *WindowRegistry::Instance().Control(host->Index(), panel.GetControlIndex());
    }

    std::unique_ptr<RecordingHost> host;
    // Declared after the host, so the panel is destroyed first, while the host's entry still
    // exists.
    SkinPanel panel;
};

TEST_F(SkinPanelTest, RegistersAsControlAndAsHost) {
    WindowRegistry& registry = WindowRegistry::Instance();
    // A control placed on the window before the panel, so the panel becomes control 2 and the test
    // can check that tearing down the panel leaves this one alone.
    Probe onWindow;
    ASSERT_EQ(onWindow.Create(host->Index(), MakeRectF(0, 0, 5, 5), 0xFF000000), "");

    ASSERT_EQ(panel.Create(host->Index(), MakeRectF(10, 20, 200, 100), 0xD2FFFFFF), "");
    // As a control the panel is number 2 on the host; as a host it has registry entry 2, whose
    // window is the host's window and whose own list starts empty.
    EXPECT_EQ(panel.GetControlIndex(), 2);
    EXPECT_EQ(panel.GetContainerIndex(), host->Index());
    ASSERT_EQ(panel.GetRegistryIndex(), 2);
    const WindowEntry* own = registry.Entry(panel.GetRegistryIndex());
    EXPECT_EQ(own->Hwnd, host->Window());  // the window below it
    EXPECT_NE(own->WndProc, 0);
    EXPECT_EQ(own->Alive, 1);
    EXPECT_TRUE(own->Controls.empty());
    EXPECT_EQ(panel.Create(host->Index(), MakeRectF(0, 0, 1, 1)), texts::kLabelAlreadyCreated);

    // Children count in the panel's own list, whatever the window holds.
    Probe first, second;
    ASSERT_EQ(first.Create(panel.GetRegistryIndex(), MakeRectF(0, 0, 10, 10), 0xFFFF0000), "");
    ASSERT_EQ(second.Create(panel.GetRegistryIndex(), MakeRectF(5, 5, 10, 10), 0xFF00FF00), "");
    // Child numbers start again at 1 in the panel's own list, while the window's list still holds
    // only onWindow and the panel.
    EXPECT_EQ(first.GetControlIndex(), 1);
    EXPECT_EQ(second.GetControlIndex(), 2);
    EXPECT_EQ(registry.Entry(host->Index())->Controls.size(), 2u);

    // Destroy: every child gets 9 and dies; both records are left blank.
    const std::int32_t ownIndex = panel.GetRegistryIndex();
    EXPECT_TRUE(panel.Destroy());
    EXPECT_EQ(first.seen, (std::vector<Seen>{{kEventHostGone, 0, 0}}));
    EXPECT_EQ(second.seen, (std::vector<Seen>{{kEventHostGone, 0, 0}}));
    EXPECT_FALSE(first.IsAlive());
    EXPECT_FALSE(second.IsAlive());
    EXPECT_FALSE(panel.IsAlive());
    EXPECT_EQ(panel.GetRegistryIndex(), -1);
    // Destroy blanks records instead of removing them: the registry still counts 2 entries, and
    // slot 2 in the window's list stays, hidden and with no mouse routine.
    EXPECT_EQ(registry.Count(), 2);
    EXPECT_EQ(registry.Entry(ownIndex)->Alive, 0);
    EXPECT_EQ(registry.Entry(ownIndex)->WndProc, 0);
    const ControlEntry* blank = registry.Control(host->Index(), 2);
    EXPECT_EQ(blank->MouseCallback, 0);
    EXPECT_EQ(blank->Hidden, 1);
    EXPECT_TRUE(onWindow.IsAlive());
    // A second Destroy finds nothing to do and returns false.
    EXPECT_FALSE(panel.Destroy());

    Probe late;
    // The blank record is still there, but no child can be created in it.
    EXPECT_EQ(late.Create(ownIndex, MakeRectF(0, 0, 1, 1), 0), texts::kContainerDestroyed);
    // The object can be created again: a new entry and a new host record.
    ASSERT_EQ(panel.Create(host->Index(), MakeRectF(0, 0, 10, 10)), "");
    // Creating again takes new places, slot 3 in the window's list and registry entry 3, rather
    // than reusing the blank ones.
    EXPECT_EQ(panel.GetControlIndex(), 3);
    EXPECT_EQ(panel.GetRegistryIndex(), 3);
}

TEST_F(SkinPanelTest, RoutesTheMouseToTheTopmostChild) {
    // The panel sits at (100, 100), but events are sent in its own coordinates; each child
    // receives them minus its own position.
    ASSERT_EQ(panel.Create(host->Index(), MakeRectF(100, 100, 200, 100)), "");
    const std::int32_t own = panel.GetRegistryIndex();
    Probe a, b;  // b overlaps a's right part and lies above it
    ASSERT_EQ(a.Create(own, MakeRectF(10, 10, 50, 50), 0xFFFF0000), "");
    ASSERT_EQ(b.Create(own, MakeRectF(40, 10, 50, 50), 0xFF00FF00), "");
    auto stateOf = [&](const Probe& p) {
        return WindowRegistry::Instance().Control(own, p.GetControlIndex())->MouseState;
    };

    // Each step holds the event sent, the log each child should get and both MouseState values
    // afterwards. For example, the fourth step moves to (20, 20): a, covering x 10..60, is hit and
    // gets 4 then 1 at (20-10, 20-10) = (10, 10), while b, which had the hover, gets 0 at (20-40,
    // 20-10) = (-20, 10) and falls back to state 0.
    struct Step {
        ControlEvent event;
        std::int32_t x, y;
        std::vector<Seen> toA, toB;
        std::int32_t stateA, stateB;
    } steps[] = {
        {kEventPress, 10, 20, {}, {}, 0, 0},  // the left edge is outside
        {kEventMove, 45, 20, {}, {{4, 5, 10}, {1, 5, 10}}, 0, 1},
        {kEventMove, 46, 21, {}, {{4, 6, 11}}, 0, 1},
        {kEventMove, 20, 20, {{4, 10, 10}, {1, 10, 10}}, {{0, -20, 10}}, 1, 0},
        {kEventClick, 20, 20, {}, {}, 1, 0},  // not pressed: no click
        {kEventPress, 11, 20, {{3, 1, 10}}, {}, 3, 0},
        {kEventMove, 45, 20, {}, {{4, 5, 10}, {1, 5, 10}}, 3, 1},
        {kEventClick, 45, 20, {{2, 35, 10}}, {}, 2, 1},  // b is passed over: not pressed
        {kEventLeave, 0, 0, {}, {{0, -40, -10}}, 2, 0},  // the topmost with a state
        {kEventLeave, 0, 0, {{0, -10, -10}}, {}, 0, 0},
        {kEventEnter, 45, 20, {}, {}, 0, 0},
        {kEventDoubleClick, 45, 20, {}, {{5, 5, 10}}, 0, 5},
        {kEventRightDown, 45, 20, {}, {{7, 5, 10}}, 0, 7},
        {kEventRightUp, 45, 20, {}, {{6, 5, 10}}, 0, 6},
        {kEventRightDoubleClick, 20, 20, {{8, 10, 10}}, {}, 8, 6},
    };
    // n only labels a failure with the step it comes from.
    int n = 0;
    for (const Step& step : steps) {
        a.seen.clear();
        b.seen.clear();
        // As the window sends it: through the panel's MouseCallback.
        SendControlEvent(host->Index(), panel.GetControlIndex(), step.event, step.x, step.y);
        EXPECT_EQ(a.seen, step.toA) << "step " << n;
        EXPECT_EQ(b.seen, step.toB) << "step " << n;
        EXPECT_EQ(stateOf(a), step.stateA) << "step " << n;
        EXPECT_EQ(stateOf(b), step.stateB) << "step " << n;
        ++n;
    }

    // A hidden child is neither hit nor passed events.
    b.seen.clear();
    // With b hidden, the press at (45, 20) that b used to take now reaches a, at (45-10, 20-10) =
    // (35, 10).
    ASSERT_TRUE(b.SetVisible(false));
    SendControlEvent(host->Index(), panel.GetControlIndex(), kEventPress, 45, 20);
    EXPECT_TRUE(b.seen.empty());
    EXPECT_EQ(a.seen.back(), (Seen{3, 35, 10}));
}

// The panel is at (10, 20) on the window with the child at (30, 40) inside it; rectangles in the
// requests are in panel coordinates.
TEST_F(SkinPanelTest, ForwardsAChildsRepaintAsAPartialRepaint) {
    ASSERT_EQ(panel.Create(host->Index(), MakeRectF(10, 20, 200, 100), 0xFF0000FF), "");
    Probe child;
    ASSERT_EQ(child.Create(panel.GetRegistryIndex(), MakeRectF(30, 40, 20, 10), 0xFFFF0000), "");

    // Creating the child already repainted it: the window was asked for the
    // panel's control index with the child's rectangle as the dirty part.
    ASSERT_FALSE(host->Calls().empty());
    const RecordingHost::Call& created = host->Calls().back();
    EXPECT_EQ(created.message, 0x402u);
    EXPECT_EQ(created.index, static_cast<platform::WPARAM>(panel.GetControlIndex()));
    EXPECT_EQ(created.dirty, MakeRectF(30, 40, 20, 10));
    EXPECT_EQ(created.canvas.pixel(35, 45), 0xFFFF0000u);  // composed before the window was asked
    // (5, 5) lies outside the child, so the same composed canvas shows the panel's own blue there.
    EXPECT_EQ(created.canvas.pixel(5, 5), 0xFF0000FFu);

    // The child's hook sees 0x401 with its canvas and may paint over it first.
    static std::vector<std::intptr_t> hookCalls;
    hookCalls.clear();
    // Turned by + into a plain function pointer, the lambda cannot capture, so it records into the
    // static hookCalls; on 0x401 it paints the child's canvas green, and by returning 0 it lets
    // the repaint go on.
    auto hook = +[](std::intptr_t event, std::intptr_t graphics, std::intptr_t) -> std::intptr_t {
        hookCalls.push_back(event);
        if (event == 0x401)
            gdiplus::AttachedGraphics(reinterpret_cast<gdiplus::GraphicsHandle>(graphics))
                .GraphicsClear(0xFF00FF00);
        return 0;
    };
    ASSERT_TRUE(child.SetEventHook(reinterpret_cast<CodeAddress>(hook)));
    host->ClearCalls();
    // SetOpacity(255) only serves to cause one child repaint: the hook hears 0x401 once, and the
    // window gets a single 0x402 whose canvas shows the hook's green instead of the child's red.
    ASSERT_TRUE(child.SetOpacity(255));
    EXPECT_EQ(hookCalls, (std::vector<std::intptr_t>{0x401}));
    ASSERT_EQ(host->Calls().size(), 1u);
    EXPECT_EQ(host->Calls()[0].message, 0x402u);
    EXPECT_EQ(host->Calls()[0].dirty, MakeRectF(30, 40, 20, 10));
    EXPECT_EQ(host->Calls()[0].canvas.pixel(35, 45), 0xFF00FF00u);
}

TEST_F(SkinPanelTest, NestedPanelsPassOnTheDirtyPart) {
    // Outer panel at (10, 20), inner panel at (50, 30) inside it, and the child at (5, 6) inside
    // the inner panel.
    ASSERT_EQ(panel.Create(host->Index(), MakeRectF(10, 20, 200, 100), 0xFF0000FF), "");
    SkinPanel inner;
    ASSERT_EQ(inner.Create(panel.GetRegistryIndex(), MakeRectF(50, 30, 100, 60), 0xFFFFFFFF), "");
    Probe child;
    ASSERT_EQ(child.Create(inner.GetRegistryIndex(), MakeRectF(5, 6, 7, 8), 0xFFFF0000), "");

    // The inner panel's 0x401 reaches the outer panel as 0x402 with the
    // child's bounds; the outer one adds the inner one's position.
    host->ClearCalls();
    ASSERT_TRUE(child.SetOpacity(255));
    ASSERT_EQ(host->Calls().size(), 1u);
    EXPECT_EQ(host->Calls()[0].message, 0x402u);
    // The dirty part is the child's rectangle moved by the inner panel's position: (50+5, 30+6, 7,
    // 8); (58, 40) lies inside it, and (52, 32) lies on the inner panel's white outside the child.
    EXPECT_EQ(host->Calls()[0].dirty, MakeRectF(55, 36, 7, 8));
    EXPECT_EQ(host->Calls()[0].canvas.pixel(58, 40), 0xFFFF0000u);
    EXPECT_EQ(host->Calls()[0].canvas.pixel(52, 32), 0xFFFFFFFFu);

    // The window going away destroys the outer panel, which destroys the
    // inner one, which destroys its child.
    SendControlEvent(host->Index(), panel.GetControlIndex(), kEventHostGone, 0, 0);
    EXPECT_FALSE(panel.IsAlive());
    EXPECT_FALSE(inner.IsAlive());
    EXPECT_FALSE(child.IsAlive());
    EXPECT_EQ(child.seen.back(), (Seen{kEventHostGone, 0, 0}));
}

TEST_F(SkinPanelTest, ComposesChildrenBottomFirstWithTheirOpacity) {
    // A 60 by 30 blue panel; red covers columns 0..20, and green covers 10..30 at half opacity and
    // lies above red because it was created later.
    ASSERT_EQ(panel.Create(host->Index(), MakeRectF(0, 0, 60, 30), 0xFF0000FF), "");
    const std::int32_t own = panel.GetRegistryIndex();
    Probe red, green;
    ASSERT_EQ(red.Create(own, MakeRectF(0, 0, 20, 20), 0xFFFF0000), "");
    ASSERT_EQ(green.Create(own, MakeRectF(10, 0, 20, 20), 0xFF00FF00), "");
    ASSERT_TRUE(green.SetOpacity(128));

    RectF whole{};
    // Given a zeroed rectangle and false, Compose draws the whole panel and writes its full 60 by
    // 30 bounds back through the pointer.
    panel.Compose(&whole, false);
    EXPECT_EQ(whole, MakeRectF(0, 0, 60, 30));
    const SkinCanvas& canvas = PanelEntry().Canvas;
    EXPECT_EQ(PixelAt(canvas, 5, 5), 0xFFFF0000u);
    const QRgb overRed = PixelAt(canvas, 15, 5);  // half green over red
    // Green at 128 of 255 over full red leaves red at about 255 × 127 / 255 = 127 and green at
    // about 128.
    EXPECT_NEAR(qRed(overRed), 127, 2);
    EXPECT_NEAR(qGreen(overRed), 128, 2);
    EXPECT_EQ(qBlue(overRed), 0);
    const QRgb overBlue = PixelAt(canvas, 25, 5);
    EXPECT_NEAR(qGreen(overBlue), 128, 2);
    EXPECT_NEAR(qBlue(overBlue), 127, 2);
    EXPECT_EQ(PixelAt(canvas, 45, 25), 0xFF0000FFu);

    // A given rectangle is all that changes; hidden children are skipped.
    WindowRegistry::Instance().Control(own, green.GetControlIndex())->Hidden = 1;
    // Hidden is set in the registry entry directly, so the next Compose is the only thing that
    // reacts to it.
    RectF part = MakeRectF(12, 2, 4, 4);
    // With true, only the given rectangle (12, 2) to (16, 6) is redrawn and it comes back
    // unchanged; inside it red now shows alone, while (17, 7), just outside, keeps the earlier
    // half-green mix.
    panel.Compose(&part, true);
    EXPECT_EQ(part, MakeRectF(12, 2, 4, 4));
    EXPECT_EQ(PixelAt(canvas, 13, 3), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(canvas, 17, 7), overRed);
}

TEST_F(SkinPanelTest, RenderShowsTheBackgroundOnlyUntilChildrenRepaint) {
    // The background has alpha 0xD2, so the checks compare whole ARGB values.
    ASSERT_EQ(panel.Create(host->Index(), MakeRectF(0, 0, 60, 40), 0xD2FFFFFF), "");
    Probe child;
    ASSERT_EQ(child.Create(panel.GetRegistryIndex(), MakeRectF(10, 10, 10, 10), 0xFFFF0000), "");
    EXPECT_EQ(PixelAt(PanelEntry().Canvas, 15, 15), 0xFFFF0000u);

    // The resize re-renders the panel at 80 by 50 with its background only; the child's red at
    // (15, 15) is gone until the child itself repaints.
    ASSERT_TRUE(panel.SetSize(80, 50));
    const QImage resized = CanvasImage(PanelEntry().Canvas);
    ASSERT_EQ(resized.size(), QSize(80, 50));
    EXPECT_EQ(resized.pixel(15, 15), 0xD2FFFFFFu);
    EXPECT_EQ(resized.pixel(70, 45), 0xD2FFFFFFu);

    // The frame lies over the background along the edges, not in the middle.
    ASSERT_TRUE(panel.SetFrame(1));
    const QImage framed = CanvasImage(PanelEntry().Canvas);
    bool edgeChanged = false;
    // Any of the first five columns on row 25 that differs from the background shows the frame's
    // left edge, while the centre keeps the background.
    for (int x = 0; x < 5; ++x) edgeChanged |= framed.pixel(x, 25) != 0xD2FFFFFFu;
    EXPECT_TRUE(edgeChanged);
    EXPECT_EQ(framed.pixel(40, 25), 0xD2FFFFFFu);

    panel.Destroy();
    // Setters on a destroyed panel return false.
    EXPECT_FALSE(panel.SetFrame(0));
}

TEST_F(SkinPanelTest, AHookCanKeepThePanelAlive) {
    ASSERT_EQ(panel.Create(host->Index(), MakeRectF(0, 0, 60, 40)), "");
    Probe child;
    ASSERT_EQ(child.Create(panel.GetRegistryIndex(), MakeRectF(10, 10, 10, 10), 0), "");
    // The hook answers 1 to everything, so both the press and the host-gone event after it are
    // swallowed: the child hears nothing and nothing is destroyed.
    auto consumeAll = +[](std::intptr_t, std::intptr_t, std::intptr_t) -> std::intptr_t { return 1; };
    ASSERT_TRUE(panel.SetEventHook(reinterpret_cast<CodeAddress>(consumeAll)));

    SendControlEvent(host->Index(), panel.GetControlIndex(), kEventPress, 15, 15);
    SendControlEvent(host->Index(), panel.GetControlIndex(), kEventHostGone, 0, 0);
    EXPECT_TRUE(child.seen.empty());
    EXPECT_TRUE(panel.IsAlive());
    EXPECT_TRUE(child.IsAlive());
}

TEST_F(SkinPanelTest, OnASkinWindowChildrenShowAndTakeTheMouse) {
    // Declared so that the window goes first: its WM_DESTROY detaches the
    // skin, which sends event 9 to the panel, which destroys its child.
    Probe child;
    SkinPanel onWindow;
    SkinWindow skin;
    platform::PlatformWindow window;
    window.resize(300, 200);
    // The skin's registry entry is the container the panel joins, which makes the panel a control
    // on the real window.
    ASSERT_EQ(skin.AttachWindow(&window, {}), "");
    ASSERT_EQ(onWindow.Create(skin.GetRegistryIndex(), MakeRectF(10, 20, 200, 100), 0xFF0000FF), "");
    ASSERT_EQ(child.Create(onWindow.GetRegistryIndex(), MakeRectF(30, 40, 20, 10), 0xFFFF0000), "");

    // The child at (30, 40) in a panel at (10, 20) covers window x 40..60 and y 60..70, so (45,
    // 65) is red and (15, 25) shows the panel's blue.
    EXPECT_EQ(CanvasImage(skin.ComposedLayer()).pixel(45, 65), 0xFFFF0000u);
    EXPECT_EQ(CanvasImage(skin.ComposedLayer()).pixel(15, 25), 0xFF0000FFu);

    using platform::MAKELPARAM;
    platform::SendMessage(&window, platform::WM_MOUSEMOVE, 0, MAKELPARAM(45, 65));
    platform::SendMessage(&window, platform::WM_LBUTTONDOWN, 0, MAKELPARAM(45, 65));
    platform::SendMessage(&window, platform::WM_LBUTTONUP, 0, MAKELPARAM(46, 66));
    // Window point (45, 65) reaches the child as (45-40, 65-60) = (5, 5): the move gives 4 then 1,
    // the press 3, and the release at (46, 66) gives 2 at (6, 6).
    EXPECT_EQ(child.seen, (std::vector<Seen>{{4, 5, 5}, {1, 5, 5}, {3, 5, 5}, {2, 6, 6}}));

    // Hiding the panel hides its children from painting and from the mouse.
    child.seen.clear();
    ASSERT_TRUE(onWindow.SetVisible(false));
    // With the panel hidden, the composed layer no longer shows the child's red, and a press there
    // no longer reaches the child.
    EXPECT_NE(CanvasImage(skin.ComposedLayer()).pixel(45, 65), 0xFFFF0000u);
    platform::SendMessage(&window, platform::WM_LBUTTONDOWN, 0, MAKELPARAM(45, 65));
    EXPECT_TRUE(child.seen.empty());
}

}  // namespace
}  // namespace novel::skin
