/*
 * Exercises ImageButton against a recording host: which of its four pictures shows for each mouse
 * state, when it asks the host to repaint, how a click reaches the bound routine, and how an event
 * hook can take events. Each fixture test starts from an empty registry with one ControlTestHost
 * record, so the first button created is control 1. Faces are read back by copying the control's
 * canvas and sampling one pixel. The last test puts the button on a skinned window and reads the
 * composed layer instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ControlTestHost.h"
#include "platform/Cursor.h"
#include "platform/Messages.h"
#include "platform/PlatformWindow.h"
#include "platform/Window.h"
#include "runtime/core/Texts.h"
#include "skin/SkinWindow.h"
#include "skin/controls/ImageButton.h"
#include "tests/support/TestPictures.h"

namespace novel::skin {
namespace {

// Opaque solid colours, one per face, so a single sampled pixel names the face in view.
constexpr QRgb kNormal = 0xFFFF0000;
constexpr QRgb kHover = 0xFF00FF00;
constexpr QRgb kPressed = 0xFF0000FF;
constexpr QRgb kSelected = 0xFFFFFF00;

// Records the control indices it is clicked with and answers 7.
class ClickRecorder {
public:
    // The routine a button calls on a click: Click receives the control index, and its 7 is what
    // the click event returns.
    ClickRecorder() { entry = platform::BindMethod(this, 3, 1); }
    std::int32_t Click(std::int32_t controlIndex) {
        clicks.push_back(controlIndex);
        return 7;
    }
    static std::span<const platform::MethodSlot> Methods() {
        static constexpr platform::MethodSlot kMethods[] = {
            nullptr, nullptr, platform::MethodOf<ClickRecorder, &ClickRecorder::Click>};
        return kMethods;
    }
    platform::CodeAddress entry = 0;
    std::vector<std::int32_t> clicks;
};

class ImageButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clearing first drops whatever an earlier test left, so the host record and the button's
        // control index start fresh.
        WindowRegistry::Instance().Clear();
        host = std::make_unique<ControlTestHost>();
    }
    void TearDown() override { WindowRegistry::Instance().Clear(); }

    // A 20 x 10 button stretched from four 4 x 4 solid pictures.
    void CreateButton(ImageButton& button, platform::CodeAddress click = 0) {
        const std::vector<gdiplus::Bytes> images = {SolidPng(4, 4, kNormal), SolidPng(4, 4, kHover),
                                                    SolidPng(4, 4, kPressed), SolidPng(4, 4, kSelected)};
        // With stretch set, each 4 x 4 picture fills the whole 20 x 10 face, so any interior pixel
        // shows it.
        ASSERT_EQ(button.Create(host->Index(), "", RectF{5, 5, 20, 10}, images, click, {.stretch = 1}), "");
    }
    QRgb Shown(const ImageButton& button) const {
        // Pixel (10, 5) lies inside the 20 x 10 face, away from its edges.
        return CanvasImage(host->Control(button.GetControlIndex()).Canvas).pixel(10, 5);
    }
    // What a host would send, with the mouse state it keeps.
    std::intptr_t Send(const ImageButton& button, ControlEvent event) {
        ControlEntry& entry = host->Control(button.GetControlIndex());
        // Each event up to 8 other than 4 is stored as the entry's mouse state before the event
        // goes out; event 4, or anything above 8, leaves the state as it was.
        if (event != 4 && event <= 8) entry.MouseState = event;
        // The point (1, 1) lies inside the button.
        return SendControlEvent(host->Index(), button.GetControlIndex(), event, 1, 1);
    }

    std::unique_ptr<ControlTestHost> host;
};

TEST_F(ImageButtonTest, FaceFollowsTheMouseAndAClickCallsTheRoutine) {
    ClickRecorder clicks;
    ImageButton button;
    CreateButton(button, clicks.entry);
    EXPECT_EQ(Shown(button), kNormal);

    struct Step {
        ControlEvent event;
        QRgb face;
        std::intptr_t result;
    };
    // Press on it, leave while held, come back, press, release: one click.
    const Step steps[] = {{kEventEnter, kHover, 0},  {kEventMove, kHover, 0},  {kEventPress, kPressed, 0},
                          {kEventLeave, kNormal, 0}, {kEventEnter, kHover, 0}, {kEventPress, kPressed, 0},
                          {kEventClick, kHover, 7}};
    // Each step starts with an empty call log, so RepaintsOf counts only that step's requests: one
    // per event, except the move, which keeps the face and asks for none.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.event);
        host->calls.clear();
        EXPECT_EQ(Send(button, s.event), s.result);
        EXPECT_EQ(Shown(button), s.face);
        EXPECT_EQ(host->RepaintsOf(1), s.event == 4 ? 0 : 1);
    }
    // Only the last release counts as a click, and the routine got control index 1; leaving while
    // held dropped the first press.
    EXPECT_EQ(clicks.clicks, std::vector<std::int32_t>{1});
}

TEST_F(ImageButtonTest, SelectedShowsTheFourthFaceAndIgnoresTheMouse) {
    ClickRecorder clicks;
    ImageButton button;
    CreateButton(button, clicks.entry);
    // Cleared after creation, so the single repaint from selecting is the only one counted.
    host->calls.clear();

    EXPECT_TRUE(button.SetSelected());
    EXPECT_EQ(Shown(button), kSelected);
    EXPECT_EQ(host->RepaintsOf(1), 1);

    // The arrow is set first, so a hand read afterwards can only have come from the button.
    platform::SetCursor(platform::LoadCursor(platform::IDC_ARROW));
    // Enter, press and click all keep the selected face and never reach the click routine.
    for (ControlEvent event : {kEventEnter, kEventPress, kEventClick}) Send(button, event);
    EXPECT_EQ(Shown(button), kSelected);
    EXPECT_TRUE(clicks.clicks.empty());
    // The hand still comes up over a selected button.
    EXPECT_EQ(platform::SetCursor(nullptr), platform::LoadCursor(platform::IDC_HAND));

    // Freed while the mouse is over it: face 1, then the mouse counts again.
    Send(button, kEventEnter);
    // The state is hover at this point, yet unselecting shows the normal face.
    EXPECT_TRUE(button.SetSelected(0));
    EXPECT_EQ(Shown(button), kNormal);
    Send(button, kEventPress);
    EXPECT_EQ(Shown(button), kPressed);

    // Selecting a hidden button changes its face without a repaint.
    button.SetVisible(false);
    host->calls.clear();
    // While hidden, the face on the canvas still changes, but the host gets no message at all.
    EXPECT_TRUE(button.SetSelected(1));
    EXPECT_EQ(host->calls.size(), 0u);
    EXPECT_EQ(Shown(button), kSelected);
}

TEST_F(ImageButtonTest, ARenderShowsTheFaceForTheMouseState) {
    ImageButton button;
    CreateButton(button);
    // Although the button is selected, each re-render below shows the face for the stored mouse
    // state.
    button.SetSelected();
    // Double clicks and right buttons leave the pointer over the button: hover.
    const std::pair<std::int32_t, QRgb> cases[] = {{0, kNormal}, {1, kHover}, {2, kHover}, {3, kPressed},
                                                   {5, kHover},  {6, kHover}, {7, kHover}, {8, kHover}};
    for (const auto& [state, face] : cases) {
        SCOPED_TRACE(state);
        // The state is written straight into the entry, and SetSize to the same 20 x 10 forces a
        // re-render that reads it.
        host->Control(1).MouseState = state;
        ASSERT_TRUE(button.SetSize(20, 10));
        EXPECT_EQ(Shown(button), face);
    }
}

TEST_F(ImageButtonTest, HookThatTakesThePressKeepsTheFace) {
    ImageButton button;
    CreateButton(button);
    RecordingHook hook;
    // Only event 3 is taken: the press below is answered with 1, while the enter is answered with
    // 0.
    hook.consume = {3};
    button.SetEventHook(hook.entry);

    EXPECT_EQ(Send(button, kEventEnter), 0);
    EXPECT_EQ(Shown(button), kHover);
    EXPECT_EQ(Send(button, kEventPress), 1);
    // The hook took the press, so the button stays on hover and the pressed face never shows.
    EXPECT_EQ(Shown(button), kHover);
    EXPECT_EQ(hook.CountOf(3), 1);
}

TEST_F(ImageButtonTest, CreateWantsFourPictures) {
    const gdiplus::Bytes png = SolidPng(2, 2, kNormal);
    // Too few pictures and too many are both refused.
    for (std::size_t count : {0u, 3u, 5u}) {
        SCOPED_TRACE(count);
        ImageButton button;
        const std::vector<gdiplus::Bytes> images(count, png);
        // A refused Create leaves the button not alive and adds no control to the host.
        EXPECT_EQ(button.Create(host->Index(), "", RectF{0, 0, 10, 10}, images, 0, {.stretch = 1}),
                  Text(texts::kNotFourPictures));
        EXPECT_FALSE(button.IsAlive());
        EXPECT_TRUE(host->Entry().Controls.empty());
        // The rectangle is checked before the pictures.
        EXPECT_EQ(button.Create(host->Index(), "", RectF{0, 0, -1, 10}, images, 0, {.stretch = 1}),
                  Text(texts::kControlRectInvalid));
    }
}

TEST_F(ImageButtonTest, UnstretchedPictureKeepsItsSize) {
    ImageButton button;
    // No stretch option, so each 5 x 5 picture is drawn once, at its own size, in the top-left
    // corner.
    const std::vector<gdiplus::Bytes> images(4, SolidPng(5, 5, kNormal));
    ASSERT_EQ(button.Create(host->Index(), "", RectF{0, 0, 20, 10}, images, 0), "");
    const QImage face = CanvasImage(host->Control(1).Canvas);
    EXPECT_EQ(face.pixel(4, 4), kNormal);
    // (5, 5) is just past the picture and (15, 2) is well to its right; both stay fully
    // transparent.
    EXPECT_EQ(qAlpha(face.pixel(5, 5)), 0);
    EXPECT_EQ(qAlpha(face.pixel(15, 2)), 0);
}

TEST_F(ImageButtonTest, CaptionIsCentredAndRedrawn) {
    ImageButton button;
    // White pictures, so any dark pixel on the face belongs to the caption.
    const std::vector<gdiplus::Bytes> images(4, SolidPng(4, 4, 0xFFFFFFFF));
    ASSERT_EQ(
        button.Create(host->Index(), "\xCA\xD7\xD2\xB3", RectF{0, 0, 80, 30}, images, 0, {.stretch = 1}), "");
    EXPECT_EQ(button.GetCaption(), "\xCA\xD7\xD2\xB3");

    // The text rectangle is centred; for this 80 x 30 button, a caption 40 wide would start at x =
    // 20.
    const RectF text = button.GetTextRect();
    ASSERT_GT(text.width, 0.0f);
    EXPECT_FLOAT_EQ(text.x, (80 - text.width) / 2);
    EXPECT_FLOAT_EQ(text.y, (30 - text.height) / 2);

    // Dark caption pixels inside the text rectangle only.
    auto darkPixels = [&](bool inside) {
        const QImage face = CanvasImage(host->Control(1).Canvas);
        int n = 0;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x) {
                const bool in = x >= text.x - 1 && x <= text.x + text.width + 1 && y >= text.y - 1 &&
                                y <= text.y + text.height + 1;
                n += in == inside && qRed(face.pixel(x, y)) < 200;
            }
        return n;
    };
    EXPECT_GT(darkPixels(true), 0);
    EXPECT_EQ(darkPixels(false), 0);

    host->calls.clear();
    // Emptying the caption asks for one repaint and leaves no text on the white face.
    EXPECT_TRUE(button.SetCaption(""));
    EXPECT_EQ(host->RepaintsOf(1), 1);
    EXPECT_EQ(darkPixels(true), 0);

    // A button without area has no faces to draw on; it still registers.
    ImageButton flat;
    // A zero width passes the rectangle check, so the button registers even though it has nothing
    // to draw on.
    ASSERT_EQ(flat.Create(host->Index(), "\xCA\xD7\xD2\xB3", RectF{0, 0, 0, 30}, images, 0, {.stretch = 1}),
              "");
    EXPECT_EQ(flat.GetWidth(), 0);
    EXPECT_TRUE(flat.SetCaption("x"));
    // SetCaption still succeeds, and a press is answered with 0.
    EXPECT_EQ(Send(flat, kEventPress), 0);
}

TEST_F(ImageButtonTest, DestroyKillsItsTimersAndFreesTheFaces) {
    platform::PlatformWindow window;
    // This host wraps a real window, so timers can be set on it.
    ControlTestHost windowHost(&window);
    ImageButton button;
    const std::vector<gdiplus::Bytes> images(4, SolidPng(2, 2, kNormal));
    ASSERT_EQ(button.Create(windowHost.Index(), "", RectF{0, 0, 10, 10}, images, 0, {.stretch = 1}), "");
    // Four timers made with TimerId for this record, with 1 and k from 0 to 3; Destroy must kill
    // each one.
    for (std::int32_t k = 0; k < 4; ++k) {
        ASSERT_NE(platform::SetTimer(&window, TimerId(windowHost.Index(), 1, k), 1000, nullptr), 0u);
    }
    EXPECT_TRUE(button.Destroy());
    for (std::int32_t k = 0; k < 4; ++k)
        EXPECT_FALSE(platform::KillTimer(&window, TimerId(windowHost.Index(), 1, k)));
    EXPECT_EQ(windowHost.Control(1).MouseCallback, 0);
    // A second Destroy finds nothing alive and returns false.
    EXPECT_FALSE(button.Destroy());
}

TEST_F(ImageButtonTest, ReleasingACreatedButtonLeavesABlankEntry) {
    {
        // The button goes out of scope at the end of this block without a call to Destroy.
        ImageButton button;
        CreateButton(button);
    }
    EXPECT_EQ(host->Control(1).MouseCallback, 0);
    // The entry stays in the list, hidden and with no callback, and an event sent to it is
    // answered with 0.
    EXPECT_EQ(host->Control(1).Hidden, 1);
    EXPECT_EQ(SendControlEvent(host->Index(), 1, kEventEnter, 0, 0), 0);
}

TEST(ImageButtonOnAWindowTest, TheWindowRoutesTheMouseAndShowsTheFaces) {
    WindowRegistry::Instance().Clear();
    // The window goes first, and its going away tells the button.
    ClickRecorder clicks;
    ImageButton button;
    SkinWindow skin;
    platform::PlatformWindow window;
    window.resize(400, 300);
    ASSERT_EQ(skin.AttachWindow(&window, {}), "");
    const std::vector<gdiplus::Bytes> images = {SolidPng(4, 4, kNormal), SolidPng(4, 4, kHover),
                                                SolidPng(4, 4, kPressed), SolidPng(4, 4, kSelected)};
    ASSERT_EQ(button.Create(skin.GetRegistryIndex(), "", RectF{100, 100, 40, 20}, images, clicks.entry,
                            {.stretch = 1}),
              "");
    // (120, 110) is the centre of the 40 x 20 button placed at (100, 100).
    auto shown = [&] { return CanvasImage(skin.ComposedLayer()).pixel(120, 110); };
    auto send = [&](platform::MSGID message) {
        // The point travels in lParam as a mouse message carries it; the window routes the message
        // to the button.
        platform::SendMessage(&window, message, 0, platform::MAKELPARAM(120, 110));
    };
    EXPECT_EQ(shown(), kNormal);
    send(platform::WM_MOUSEMOVE);
    EXPECT_EQ(shown(), kHover);
    send(platform::WM_LBUTTONDOWN);
    EXPECT_EQ(shown(), kPressed);
    send(platform::WM_LBUTTONUP);
    EXPECT_EQ(shown(), kHover);
    // A real press and release over the button makes one click, reported with control index 1.
    EXPECT_EQ(clicks.clicks, std::vector<std::int32_t>{1});

    button.SetVisible(false);
    // Once hidden, the button no longer shows at that point of the composed layer.
    EXPECT_NE(shown(), kHover);
    skin.DetachWindow();
    // Detaching the window destroys the button it hosted.
    EXPECT_FALSE(button.IsAlive());
    WindowRegistry::Instance().Clear();
}

}  // namespace
}  // namespace novel::skin
