/*
 * Exercises the behaviour that SkinControl gives every control, mostly through SkinLabel and
 * sometimes ImageButton, on a ControlTestHost that records the redraw requests it receives. The
 * tests cover registration in WindowRegistry, the order of Create's checks, repaints on
 * visibility, position, size and opacity changes, event-hook routing, the fallback results of
 * controls that are not alive, and calls through BindMethod by method position. The last tests
 * check TimerId arithmetic and RequestRedraw, then check DrawSkinText's font fallback and its
 * handling of the rectangle it is given.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ControlTestHost.h"
#include "gdiplus/GpGraphics.h"
#include "runtime/core/Texts.h"
#include "skin/SkinCanvas.h"
#include "skin/TextDrawing.h"
#include "skin/controls/DrawSkinText.h"
#include "skin/controls/ImageButton.h"
#include "skin/controls/SkinLabel.h"
#include "tests/support/TestPictures.h"

namespace novel::skin {
namespace {

// Clearing the registry both before and after each test lets host and control indices start
// afresh, which the exact index assertions depend on.
class SkinControlTest : public ::testing::Test {
protected:
    void SetUp() override { WindowRegistry::Instance().Clear(); }
    void TearDown() override { WindowRegistry::Instance().Clear(); }
};

TEST_F(SkinControlTest, CreateRegistersAFreshEntryAndAsksForARepaint) {
    ControlTestHost host;
    SkinLabel label;
    // Fractional bounds are kept on the entry as given, while the canvas and the integer getters
    // truncate toward zero: 3.5 becomes 3 and 40.9 becomes 40.
    ASSERT_EQ(label.Create(host.Index(), "abc", RectF{3.5f, 4, 40.9f, 20}, 0), "");

    EXPECT_EQ(label.GetContainerIndex(), host.Index());
    EXPECT_EQ(label.GetControlIndex(), 1);
    const ControlEntry& entry = host.Control(1);
    EXPECT_NE(entry.MouseCallback, 0);
    EXPECT_EQ(entry.Bounds.x, 3.5f);
    EXPECT_EQ(entry.Bounds.width, 40.9f);
    EXPECT_EQ(entry.Hidden, 0);
    EXPECT_EQ(entry.Opacity, 255);
    EXPECT_EQ(entry.MouseState, 0);
    EXPECT_EQ(entry.EventHook, 0);
    EXPECT_EQ(entry.Canvas.CanvasWidth(), 40);  // truncated toward zero
    EXPECT_EQ(label.GetLeft(), 3);
    EXPECT_EQ(label.GetWidth(), 40);

    // Creation leads to exactly one redraw request: message 0x401 with the new control's index 1
    // as wParam and 0 as lParam. A host made without a window handle records a null window.
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].window, nullptr);
    EXPECT_EQ(host.calls[0].message, 0x401u);
    EXPECT_EQ(host.calls[0].wParam, 1u);
    EXPECT_EQ(host.calls[0].lParam, 0);
}

TEST_F(SkinControlTest, IndicesCountFromOneAndDestroyLeavesABlankInPlace) {
    ControlTestHost host;
    std::vector<std::unique_ptr<SkinLabel>> labels;
    for (int i = 1; i <= 9; ++i) {
        labels.push_back(std::make_unique<SkinLabel>());
        ASSERT_EQ(labels.back()->Create(host.Index(), "x", RectF{float(i), 0, 10, 10}, 0), "");
        EXPECT_EQ(labels.back()->GetControlIndex(), i);
    }

    // Destroying the third label blanks entry 3 in place instead of removing it. The Controls
    // vector stays at 9 entries, and the fourth label keeps index 4.
    ASSERT_TRUE(labels[2]->Destroy());
    EXPECT_FALSE(labels[2]->IsAlive());
    EXPECT_EQ(labels[2]->GetControlIndex(), -1);
    EXPECT_EQ(labels[2]->GetContainerIndex(), -1);
    const ControlEntry& blank = host.Control(3);
    EXPECT_EQ(blank.MouseCallback, 0);
    EXPECT_EQ(blank.Bounds.x, 0.0f);
    EXPECT_EQ(blank.Bounds.width, 0.0f);
    EXPECT_EQ(blank.Hidden, 1);
    EXPECT_EQ(blank.Opacity, 0);
    EXPECT_EQ(blank.EventHook, 0);
    EXPECT_EQ(blank.Canvas.MemDC(), nullptr);
    EXPECT_EQ(host.Entry().Controls.size(), 9u);
    EXPECT_EQ(labels[3]->GetControlIndex(), 4);
    EXPECT_EQ(labels[3]->GetLeft(), 4);

    // A destroyed control may be created again: it gets a new, higher index.
    ASSERT_EQ(labels[2]->Create(host.Index(), "y", RectF{0, 0, 5, 5}, 0), "");
    // New indices are taken from the end of the list, so slot 3 stays blank and the re-created
    // label gets index 10.
    EXPECT_EQ(labels[2]->GetControlIndex(), 10);
    EXPECT_EQ(host.Control(3).MouseCallback, 0);
}

TEST_F(SkinControlTest, CreateChecksInOrder) {
    ControlTestHost host;
    ControlTestHost dead;
    WindowRegistry::Instance().Blank(dead.Index());
    const RectF good{0, 0, 10, 10};
    const RectF noWidth{0, 0, -1, 10};
    // -1.00000001f is the same float value as -1.0f, so this height counts as -1. Only an exact -1
    // is rejected, as the accepted 0, -5 and -1.5 widths show.
    const RectF noHeight{0, 0, 10, -1.00000001f};

    struct Case {
        const char* name;
        std::int32_t container;
        RectF rect;
        std::string_view message;
    };
    // Index 0 and an index past the registered hosts report an uncreated container, then a blanked
    // container is reported, and only after both is the rectangle checked. The "beats" cases prove
    // this order.
    const Case cases[] = {
        {"index 0", 0, good, texts::kContainerNotCreated},
        {"index past the end", 3, good, texts::kContainerNotCreated},
        {"index past the end beats the rectangle", 3, noWidth, texts::kContainerNotCreated},
        {"dead container", dead.Index(), good, texts::kContainerDestroyed},
        {"dead container beats the rectangle", dead.Index(), noWidth, texts::kContainerDestroyed},
        {"width -1", host.Index(), noWidth, texts::kControlRectInvalid},
        {"height -1", host.Index(), noHeight, texts::kControlRectInvalid},
        {"width 0", host.Index(), RectF{0, 0, 0, 10}, ""},
        {"negative width", host.Index(), RectF{0, 0, -5, 10}, ""},
        {"width -1.5", host.Index(), RectF{0, 0, -1.5f, 10}, ""},
    };
    std::size_t registered = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SkinLabel label;
        EXPECT_EQ(label.Create(c.container, "t", c.rect, 0), Text(c.message));
        if (c.message.empty()) {
            ++registered;
            EXPECT_TRUE(label.IsAlive());
            label.Destroy();
        } else {
            EXPECT_EQ(label.GetControlIndex(), -1);
            EXPECT_EQ(label.GetContainerIndex(), -1);
        }
        // Each successful Create is destroyed right away, yet the count still grows, because
        // destroyed entries remain as blanks.
        EXPECT_EQ(host.Entry().Controls.size(), registered);
    }
}

TEST_F(SkinControlTest, SecondCreateFailsAndLeavesTheFirstRegistration) {
    ControlTestHost host;
    ControlTestHost other;
    SkinLabel label;
    ImageButton button;
    // ImageButton takes four pictures; here all four are the same small green PNG.
    const std::vector<gdiplus::Bytes> four(4, SolidPng(2, 2, 0xFF00FF00));
    ASSERT_EQ(label.Create(host.Index(), "one", RectF{1, 2, 30, 20}, 0), "");
    ASSERT_EQ(button.Create(host.Index(), "", RectF{1, 2, 30, 20}, four, 0, {.stretch = 1}), "");

    // The already-created check comes first, before the container checks.
    EXPECT_EQ(label.Create(other.Index(), "two", RectF{5, 5, -1, 5}, 0), Text(texts::kLabelAlreadyCreated));
    EXPECT_EQ(button.Create(0, "", RectF{0, 0, 1, 1}, {}, 0, {.stretch = 1}),
              Text(texts::kImageButtonAlreadyCreated));
    // The failed second Create changes nothing: the label keeps its host, index, text and
    // position, and the other host gets no entry.
    EXPECT_EQ(label.GetContainerIndex(), host.Index());
    EXPECT_EQ(label.GetControlIndex(), 1);
    EXPECT_EQ(label.GetText(), "one");
    EXPECT_EQ(label.GetLeft(), 1);
    EXPECT_EQ(host.Entry().Controls.size(), 2u);
    EXPECT_TRUE(other.Entry().Controls.empty());
}

TEST_F(SkinControlTest, VisibilityRedrawsOnlyOnChange) {
    ControlTestHost host;
    SkinLabel label;
    ASSERT_EQ(label.Create(host.Index(), "v", RectF{0, 0, 10, 10}, 0), "");
    host.calls.clear();

    // Setting the current visibility still returns true but requests no repaint; only a real
    // change repaints control 1.
    EXPECT_TRUE(label.SetVisible(true));
    EXPECT_EQ(host.calls.size(), 0u);
    EXPECT_TRUE(label.SetVisible(false));
    EXPECT_EQ(host.RepaintsOf(1), 1);
    EXPECT_EQ(host.Control(1).Hidden, 1);
    EXPECT_FALSE(label.IsVisible());
    EXPECT_TRUE(label.SetVisible(false));
    EXPECT_EQ(host.calls.size(), 1u);
    EXPECT_TRUE(label.SetVisible(true));
    EXPECT_EQ(host.RepaintsOf(1), 2);
    EXPECT_TRUE(label.IsVisible());
}

TEST_F(SkinControlTest, PositionAndSizeShowAHiddenControl) {
    ControlTestHost host;
    SkinLabel label;
    ASSERT_EQ(label.Create(host.Index(), "p", RectF{1, 2, 10, 10}, 0), "");
    label.SetVisible(false);

    // std::nullopt leaves that coordinate alone: the top stays 2 and the label is shown again.
    EXPECT_TRUE(label.SetPosition(7, std::nullopt));
    EXPECT_TRUE(label.IsVisible());
    EXPECT_EQ(label.GetLeft(), 7);
    EXPECT_EQ(label.GetTop(), 2);

    label.SetVisible(false);
    // The hook counts re-renders, because the control reports event 10 to it whenever it redraws
    // its canvas.
    RecordingHook hook;
    label.SetEventHook(hook.entry);
    EXPECT_TRUE(label.SetSize(std::nullopt, 25));
    EXPECT_TRUE(label.IsVisible());
    EXPECT_EQ(label.GetWidth(), 10);
    EXPECT_EQ(label.GetHeight(), 25);
    // SetSize re-renders (the hook hears event 10), SetPosition does not.
    EXPECT_EQ(hook.CountOf(10), 1);
    // The new height reaches the entry's canvas, because SetSize rebuilds the surface.
    EXPECT_EQ(host.Control(1).Canvas.CanvasHeight(), 25);

    host.calls.clear();
    EXPECT_TRUE(label.SetPosition(3, 4));
    EXPECT_EQ(hook.CountOf(10), 1);
    EXPECT_EQ(host.RepaintsOf(1), 2);  // hidden, then shown at the new place
}

TEST_F(SkinControlTest, OpacityAndEventHook) {
    ControlTestHost host;
    SkinLabel label;
    ASSERT_EQ(label.Create(host.Index(), "o", RectF{0, 0, 10, 10}, 0), "");
    host.calls.clear();

    EXPECT_TRUE(label.SetOpacity(90));
    EXPECT_EQ(label.GetOpacity(), 90);
    // The opacity is stored on the registry entry and causes one repaint.
    EXPECT_EQ(host.Control(1).Opacity, 90);
    EXPECT_EQ(host.RepaintsOf(1), 1);

    RecordingHook hook;
    EXPECT_TRUE(label.SetEventHook(hook.entry));
    EXPECT_EQ(host.Control(1).EventHook, hook.entry);
    EXPECT_EQ(host.RepaintsOf(1), 1);  // no redraw for a hook

    // Every event reaches the hook through the entry's mouse callback.
    SendControlEvent(host.Index(), 1, kEventMove, 5, 6);
    ASSERT_EQ(hook.calls.size(), 1u);
    // The hook receives the event number and both coordinates unchanged, here 4, 5 and 6.
    EXPECT_EQ(hook.calls[0].event, 4);
    EXPECT_EQ(hook.calls[0].a, 5);
    EXPECT_EQ(hook.calls[0].b, 6);
    label.SetText("new");
    // SetText re-renders once, so the count of event 10 goes from 0 to 1.
    EXPECT_EQ(hook.CountOf(10), 1);

    // A hook that takes event 9 keeps the control; without it event 9 destroys.
    hook.consume = {9};
    // A consumed event makes SendControlEvent return 1, and the control's own handling is skipped.
    EXPECT_EQ(SendControlEvent(host.Index(), 1, kEventHostGone, 0, 0), 1);
    EXPECT_TRUE(label.IsAlive());
    hook.consume.clear();
    SendControlEvent(host.Index(), 1, kEventHostGone, 0, 0);
    EXPECT_FALSE(label.IsAlive());
    // Unhandled, the host-gone event destroys the label, which hides its entry.
    EXPECT_EQ(host.Control(1).Hidden, 1);
}

TEST_F(SkinControlTest, NotAliveResults) {
    ControlTestHost host;
    SkinLabel never;
    ImageButton neverButton;
    // The orphan keeps its stored index 1 after its host is blanked, yet it counts as not alive
    // for every call below.
    SkinLabel orphan;  // created, then its host went away
    ASSERT_EQ(orphan.Create(host.Index(), "o", RectF{1, 1, 10, 10}, 0), "");
    WindowRegistry::Instance().Blank(host.Index());
    EXPECT_EQ(orphan.GetControlIndex(), 1);

    // Every route to "not alive" gives the same fallbacks: -1 geometry, invisible, opacity 255,
    // false from every setter, and 0 from HandleEvent.
    for (SkinControl* control : std::initializer_list<SkinControl*>{&never, &neverButton, &orphan}) {
        EXPECT_FALSE(control->IsAlive());
        EXPECT_EQ(control->GetLeft(), -1);
        EXPECT_EQ(control->GetTop(), -1);
        EXPECT_EQ(control->GetWidth(), -1);
        EXPECT_EQ(control->GetHeight(), -1);
        EXPECT_FALSE(control->IsVisible());
        EXPECT_EQ(control->GetOpacity(), 255);
        EXPECT_FALSE(control->SetPosition(1, 1));
        EXPECT_FALSE(control->SetSize(1, 1));
        EXPECT_FALSE(control->SetVisible(true));
        EXPECT_FALSE(control->SetOpacity(1));
        EXPECT_FALSE(control->SetEventHook(1));
        EXPECT_FALSE(control->Destroy());
        EXPECT_EQ(control->HandleEvent(kEventPress, 1, 1), 0);
    }
    EXPECT_FALSE(never.SetText("t"));
    EXPECT_EQ(never.GetText(), "");
    EXPECT_FALSE(never.SetFrame(1));
    EXPECT_FALSE(neverButton.SetSelected());
    EXPECT_FALSE(neverButton.SetCaption("c"));
    EXPECT_EQ(neverButton.GetCaption(), "");
    EXPECT_EQ(neverButton.GetTextRect().width, 0.0f);
    // Only the orphan's creation reached the host; none of the failed calls sent a redraw.
    EXPECT_TRUE(host.calls.size() == 1);  // only the orphan's creation
}

TEST_F(SkinControlTest, MethodTablePositions) {
    ControlTestHost host;
    SkinLabel label;
    ASSERT_EQ(label.Create(host.Index(), "m", RectF{2, 3, 40, 20}, 0), "");
    // BindMethod gives a callable entry for the control's method at a given position and argument
    // count. -999 marks a failed bind so that the following result checks fail visibly.
    auto call = [&](int method, auto... args) {
        const platform::CodeAddress entry = platform::BindMethod(&label, method, int(sizeof...(args)));
        EXPECT_NE(entry, 0) << "method " << method;
        return entry == 0 ? -999 : platform::CallEntry(entry, args...);
    };
    EXPECT_EQ(call(5), host.Index());
    EXPECT_EQ(call(6), 1);
    EXPECT_EQ(call(8), 2);
    EXPECT_EQ(call(9), 3);
    // Positions 5 to 11 return, in order, the container index, the control index, the left, top,
    // width and height (7 is skipped here).
    EXPECT_EQ(call(10), 40);
    EXPECT_EQ(call(11), 20);
    // Optional arguments travel as (value, given) pairs.
    EXPECT_EQ(call(12, 7, 1, 99, 0), 1);
    EXPECT_EQ(label.GetLeft(), 7);
    EXPECT_EQ(label.GetTop(), 3);
    EXPECT_EQ(call(13, 0, 0, 30, 1), 1);
    EXPECT_EQ(label.GetWidth(), 40);
    EXPECT_EQ(label.GetHeight(), 30);
    EXPECT_EQ(call(14, 0), 1);
    // Position 14 hides the label with argument 0, so position 15 then reads back 0 for
    // visibility.
    EXPECT_EQ(call(15), 0);
    EXPECT_EQ(call(16, 77), 1);
    // Positions 16 and 17 set and read the opacity: 77 in, 77 out.
    EXPECT_EQ(call(17), 77);
    EXPECT_EQ(call(19), 1);
    EXPECT_EQ(platform::BindMethod(&label, 4, 4), 0);  // a label's second method does nothing
    ImageButton button;
    // An ImageButton that is not yet created still exposes a timer entry.
    EXPECT_NE(button.TimerEntry(), 0);
}

TEST_F(SkinControlTest, RedrawRequestsAndTimerIds) {
    // TimerId packs host x 10000 + control x 10 + cause: 1, 2, 3 gives 10023, and 12, 9, 0 gives
    // 120090.
    EXPECT_EQ(TimerId(1, 2, 3), 10023u);
    EXPECT_EQ(TimerId(12, 9, 0), 120090u);

    ControlTestHost host(reinterpret_cast<platform::HWND>(std::intptr_t{0x1234}));
    RequestRedraw(host.Index(), 5);
    ASSERT_EQ(host.calls.size(), 1u);
    // The request goes to the host's own window handle, carrying the control index as wParam.
    EXPECT_EQ(host.calls[0].window, reinterpret_cast<platform::HWND>(std::intptr_t{0x1234}));
    EXPECT_EQ(host.calls[0].wParam, 5u);
    // Unknown and dead hosts hear nothing.
    RequestRedraw(host.Index() + 1, 1);
    RequestRedraw(0, 1);
    WindowRegistry::Instance().Blank(host.Index());
    RequestRedraw(host.Index(), 1);
    // Requests for the next index, for index 0 and for the blanked host are all dropped, so the
    // count stays at one.
    EXPECT_EQ(host.calls.size(), 1u);
}

// Draws `text` with DrawSkinText on a fresh canvas and returns the result.
QImage DrawnText(std::string_view fontName, RectF rect = RectF{0, 0, 120, 40}) {
    // Draws the same fixed text in black at size 16 into a 120 x 40 canvas; only the font name
    // differs between calls.
    SkinCanvas canvas;
    canvas.CreateSurface(120, 40);
    DrawSkinText(canvas.GraphicsHandle(), "\xD0\xA1\xCB\xB5 Ag", &rect, 0xFF000000u, 0, 16, fontName);
    return CanvasImage(canvas);
}

TEST_F(SkinControlTest, DrawSkinTextFallsBackToSong) {
    const QImage unknown = DrawnText("NoSuchFamilyAnywhere");
    const QImage song = DrawnText(texts::kFontSong);
    const QImage yahei = DrawnText(texts::kFontYahei);
    const QImage defaulted = DrawnText("");
    // An unknown family draws the same pixels as kFontSong, while an empty name draws the same as
    // kFontYahei.
    EXPECT_EQ(unknown, song);
    EXPECT_NE(unknown, yahei);
    EXPECT_EQ(defaulted, yahei);
    // The song rendering must differ from a blank canvas, so the equality above cannot hold merely
    // because nothing was drawn.
    EXPECT_NE(song, QImage(120, 40, QImage::Format_ARGB32_Premultiplied));
}

TEST_F(SkinControlTest, DrawSkinTextRectangles) {
    SkinCanvas canvas;
    canvas.CreateSurface(200, 60);
    const std::string_view text = "\xD0\xA1\xCB\xB5";
    const RectF measured = MeasureText(canvas.GraphicsHandle(), 0, 0, 14, 0, texts::kFontYahei, text);
    ASSERT_GT(measured.width, 0.0f);

    // A zero-width rectangle is replaced by the measured size at its place.
    RectF zeroWidth{30.7f, 12, 0, 50};
    DrawSkinText(canvas.GraphicsHandle(), text, &zeroWidth, 0xFF000000u, 0, 14);
    // DrawSkinText writes back into the zero-width rectangle: x is truncated from 30.7 to 30, and
    // the size becomes exactly the size MeasureText gives.
    EXPECT_EQ(zeroWidth.x, 30.0f);
    EXPECT_EQ(zeroWidth.y, 12.0f);
    EXPECT_EQ(zeroWidth.width, measured.width);
    EXPECT_EQ(zeroWidth.height, measured.height);
    const QImage drawn = CanvasImage(canvas);
    bool inside = false;
    bool outside = false;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            if (qAlpha(drawn.pixel(x, y)) == 0) continue;
            // One extra pixel is allowed past the measured size for anti-aliased edges; any ink
            // outside that box fails the check.
            const bool in = x >= 30 && x < 30 + measured.width + 1 && y >= 12 && y < 12 + measured.height + 1;
            (in ? inside : outside) = true;
        }
    }
    EXPECT_TRUE(inside);
    EXPECT_FALSE(outside);

    // A given rectangle stays as it is; the graphics' modes are put back.
    RectF given{1, 2, 50, 20};
    // Called with its defaults, DrawSkinText keeps a rectangle that already has a width.
    DrawSkinText(canvas.GraphicsHandle(), text, &given);
    EXPECT_EQ(given.width, 50.0f);
    // A second graphics object attached to the same handle reads back the modes, proving that
    // DrawSkinText restored each one to its default.
    gdiplus::AttachedGraphics g(canvas.GraphicsHandle());
    EXPECT_EQ(g.GetSmoothingMode(), gdiplus::SmoothingModeDefault);
    EXPECT_EQ(g.GetTextRenderingHint(), gdiplus::TextRenderingHintSystemDefault);
    EXPECT_EQ(g.GetCompositingQuality(), gdiplus::CompositingQualityDefault);
    EXPECT_EQ(g.GetInterpolationMode(), gdiplus::InterpolationModeDefault);
}

}  // namespace
}  // namespace novel::skin
