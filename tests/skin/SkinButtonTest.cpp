#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "RecordingHost.h"
#include "assets/Pictures.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "runtime/core/Texts.h"
#include "skin/PictureDrawing.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinPanel.h"

namespace novel::skin {
namespace {

using assets::PictureId;
using testing::CanvasImage;
using testing::RecordingHost;
using testing::SpinUntil;

// A face as the button should draw it: the picture as a nine-grid over the
// whole size.
SkinCanvas Face(PictureId picture, int width, int height) {
    SkinCanvas face;
    face.CreateSurface(width, height);
    DrawNineGrid(face.GraphicsHandle(), assets::PictureBytes(picture), MakeRect(0, 0, width, height),
                 MakeRect(7, 9, 60, 9), MakeRect(0, 0, 74, 27));
    return face;
}

// One frame of a cross-fade: `from` at alpha a, then `to` at alpha b.
QImage Frame(SkinCanvas& from, SkinCanvas& to, std::uint8_t a, std::uint8_t b) {
    SkinCanvas frame;
    frame.CreateSurface(from.CanvasWidth(), from.CanvasHeight());
    from.BlendToGraphics(frame, {.width = from.CanvasWidth(), .height = from.CanvasHeight(), .alpha = a});
    to.BlendToGraphics(frame, {.width = from.CanvasWidth(), .height = from.CanvasHeight(), .alpha = b});
    return CanvasImage(frame);
}

// The ten frames' alphas (old face, new face).
constexpr std::uint8_t kAlphas[10][2] = {{229, 25},  {204, 51}, {178, 76}, {153, 102}, {127, 127},
                                         {102, 153}, {76, 178}, {51, 204}, {25, 229},  {0, 255}};

constexpr int kW = 80, kH = 25;

class SkinButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowRegistry::Instance().Clear();
        host = std::make_unique<RecordingHost>();
        ASSERT_EQ(button.Create(host->Index(), "", MakeRectF(10, 10, kW, kH), 0), "");
    }
    void TearDown() override {
        button.Destroy();
        WindowRegistry::Instance().Clear();
    }

    ControlEntry& Entry() {
        return *WindowRegistry::Instance().Control(host->Index(), button.GetControlIndex());
    }
    void Send(ControlEvent event) { SendControlEvent(host->Index(), button.GetControlIndex(), event, 5, 5); }
    std::uintptr_t Id(std::int32_t k) const { return TimerId(host->Index(), button.GetControlIndex(), k); }
    void Tick(std::uintptr_t id) { button.OnTimer(host->Window(), platform::WM_TIMER, id, 0); }
    // Whether the timer was still set (it is not any more afterwards).
    bool TimerWasSet(std::uintptr_t id) { return platform::KillTimer(host->Window(), id); }

    std::unique_ptr<RecordingHost> host;
    SkinButton button;
    SkinCanvas normal = Face(PictureId::ButtonFaceNormal, kW, kH);
    SkinCanvas hover = Face(PictureId::ButtonFaceHover, kW, kH);
    SkinCanvas pressed = Face(PictureId::ButtonFacePressed, kW, kH);
};

TEST_F(SkinButtonTest, RendersTheFaceOfTheMouseState) {
    EXPECT_EQ(CanvasImage(Entry().Canvas), CanvasImage(normal));
    EXPECT_EQ(button.Create(host->Index(), "", MakeRectF(0, 0, 1, 1), 0), texts::kButtonAlreadyCreated);

    // A re-render picks the face by the state the host last wrote.
    Entry().MouseState = kEventPress;
    ASSERT_TRUE(button.SetSize(100, 30));
    EXPECT_EQ(CanvasImage(Entry().Canvas), CanvasImage(Face(PictureId::ButtonFacePressed, 100, 30)));
    Entry().MouseState = kEventEnter;
    ASSERT_TRUE(button.SetCaption(""));
    EXPECT_EQ(CanvasImage(Entry().Canvas), CanvasImage(Face(PictureId::ButtonFaceHover, 100, 30)));

    // A caption is drawn, centred, over the face.
    ASSERT_TRUE(button.SetCaption(texts::kSearchButton));
    EXPECT_EQ(button.GetCaption(), texts::kSearchButton);
    const RectF text = button.GetTextRect();
    EXPECT_GT(text.width, 0);
    EXPECT_NEAR(text.x + text.width / 2, 50, 1);
    EXPECT_NEAR(text.y + text.height / 2, 15, 1);
    const QImage withCaption = CanvasImage(Entry().Canvas);
    const QImage bare = CanvasImage(Face(PictureId::ButtonFaceHover, 100, 30));
    int changed = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x) changed += withCaption.pixel(x, y) != bare.pixel(x, y);
    EXPECT_GT(changed, 20);
    EXPECT_EQ(withCaption.pixel(2, 2), bare.pixel(2, 2));
}

TEST_F(SkinButtonTest, EachFadeRunsTenFramesFromItsOwnFace) {
    Send(kEventEnter);
    host->ClearCalls();
    for (int step = 0; step < 10; ++step) {
        EXPECT_EQ(button.AnimationStep(), step == 0 ? 0 : step + 1);
        Tick(Id(kEventEnter));
        ASSERT_EQ(host->Calls().size(), static_cast<std::size_t>(step + 1));
        EXPECT_EQ(host->Calls().back().message, 0x401u);
        EXPECT_EQ(host->Calls().back().canvas, Frame(normal, hover, kAlphas[step][0], kAlphas[step][1]))
            << "step " << step + 1;
    }
    EXPECT_EQ(button.AnimationStep(), 0);
    EXPECT_EQ(button.AnimationTimerId(), 0u);
    EXPECT_FALSE(TimerWasSet(Id(kEventEnter)));  // the last frame killed it
    EXPECT_EQ(CanvasImage(Entry().Canvas), CanvasImage(hover));

    // Every cause fades between the faces of its own row, whatever shows now.
    struct Row {
        ControlEvent event;
        SkinCanvas* from;
        SkinCanvas* to;
    } rows[] = {{kEventPress, &hover, &pressed},
                {kEventClick, &pressed, &hover},
                {kEventLeave, &hover, &normal},
                {kEventEnter, &normal, &hover}};
    std::uintptr_t previous = 0;
    for (const Row& row : rows) {
        Send(row.event);
        Tick(Id(row.event));
        EXPECT_EQ(host->Calls().back().canvas, Frame(*row.from, *row.to, 229, 25)) << "event " << row.event;
        EXPECT_EQ(button.AnimationStep(), 2);
        EXPECT_EQ(button.AnimationTimerId(), Id(row.event));
        // The fade that ran before was stopped by this one's first frame.
        if (previous != 0) {
            EXPECT_FALSE(TimerWasSet(previous));
        }
        previous = Id(row.event);
    }

    // The same cause again restarts its timer but keeps counting its steps.
    Tick(Id(kEventEnter));
    Send(kEventEnter);
    Tick(Id(kEventEnter));
    EXPECT_EQ(host->Calls().back().canvas, Frame(normal, hover, kAlphas[2][0], kAlphas[2][1]));
    EXPECT_TRUE(TimerWasSet(Id(kEventEnter)));
}

TEST_F(SkinButtonTest, APressDuringAHoverFadeTakesOverOnTheTimers) {
    Send(kEventEnter);
    ASSERT_TRUE(SpinUntil([&] { return host->Calls().size() >= 3; }));  // creation, then two frames
    Send(kEventPress);
    const std::size_t pressAt = host->Calls().size();
    ASSERT_TRUE(SpinUntil([&] { return button.AnimationTimerId() == 0 && host->Calls().size() > pressAt; }));

    // Until the press fade's first frame the hover fade may still tick on;
    // from then on exactly the ten frames of the press fade, and no timer left.
    const auto& calls = host->Calls();
    // calls[0] is the creation's repaint; calls[i] the hover fade's step i.
    std::size_t first = pressAt;
    while (first < calls.size() && first <= 10 &&
           calls[first].canvas == Frame(normal, hover, kAlphas[first - 1][0], kAlphas[first - 1][1]))
        ++first;
    ASSERT_EQ(calls.size() - first, 10u);
    for (int step = 0; step < 10; ++step)
        EXPECT_EQ(calls[first + step].canvas, Frame(hover, pressed, kAlphas[step][0], kAlphas[step][1]))
            << "step " << step + 1;
    EXPECT_FALSE(TimerWasSet(Id(kEventEnter)));
    EXPECT_FALSE(TimerWasSet(Id(kEventPress)));
}

TEST_F(SkinButtonTest, AClickCallsTheRoutineWithTheControlIndex) {
    static std::vector<std::intptr_t> clicks;
    clicks.clear();
    auto routine = +[](std::intptr_t index) -> std::intptr_t {
        clicks.push_back(index);
        return 7;
    };
    SkinButton second;
    ASSERT_EQ(
        second.Create(host->Index(), "", MakeRectF(100, 10, kW, kH), reinterpret_cast<CodeAddress>(routine)),
        "");
    ASSERT_EQ(second.GetControlIndex(), 2);
    SendControlEvent(host->Index(), 2, kEventPress, 5, 5);
    EXPECT_TRUE(clicks.empty());  // a press is not a click
    EXPECT_EQ(SendControlEvent(host->Index(), 2, kEventClick, 5, 5), 7);
    EXPECT_EQ(clicks, (std::vector<std::intptr_t>{2}));
    EXPECT_TRUE(TimerWasSet(TimerId(host->Index(), 2, kEventPress)));
    EXPECT_TRUE(TimerWasSet(TimerId(host->Index(), 2, kEventClick)));

    // Selected: face 4 at once, then neither fades nor clicks.
    host->ClearCalls();
    ASSERT_TRUE(second.SetSelected());
    EXPECT_EQ(host->Calls().size(), 1u);
    EXPECT_EQ(host->Calls()[0].canvas, CanvasImage(Face(PictureId::ButtonFacePressed, kW, kH)));
    SendControlEvent(host->Index(), 2, kEventPress, 5, 5);
    SendControlEvent(host->Index(), 2, kEventClick, 5, 5);
    EXPECT_EQ(clicks.size(), 1u);
    EXPECT_FALSE(TimerWasSet(TimerId(host->Index(), 2, kEventPress)));
    EXPECT_FALSE(TimerWasSet(TimerId(host->Index(), 2, kEventClick)));
    ASSERT_TRUE(second.SetSelected(0));
    EXPECT_EQ(host->Calls().back().canvas, CanvasImage(normal));
}

TEST_F(SkinButtonTest, OnAPanelTheTimersUseThePanelsIndexOnTheWindow) {
    SkinPanel panel;
    ASSERT_EQ(panel.Create(host->Index(), MakeRectF(0, 50, 300, 100)), "");
    ASSERT_EQ(panel.GetRegistryIndex(), 2);
    SkinButton onPanel;
    ASSERT_EQ(onPanel.Create(panel.GetRegistryIndex(), "", MakeRectF(10, 10, kW, kH), 0), "");
    SendControlEvent(2, onPanel.GetControlIndex(), kEventEnter, 1, 1);
    EXPECT_TRUE(TimerWasSet(20011));  // 2 x 10000 + 1 x 10 + 1, on the window's handle
    // Two buttons on one host never share an identifier.
    EXPECT_NE(Id(kEventEnter), TimerId(host->Index(), 2, kEventEnter));
}

TEST_F(SkinButtonTest, DestroyStopsARunningFade) {
    Send(kEventEnter);
    Tick(Id(kEventEnter));
    const std::uintptr_t enter = Id(kEventEnter);
    ASSERT_TRUE(button.Destroy());
    EXPECT_FALSE(TimerWasSet(enter));
    host->ClearCalls();
    button.OnTimer(host->Window(), platform::WM_TIMER, enter, 0);  // a late tick does nothing
    EXPECT_TRUE(host->Calls().empty());
    EXPECT_EQ(button.AnimationStep(), 0);

    // Created again it gets a new index; released while created, it leaves
    // a blank entry behind, so nothing calls into the released object.
    std::int32_t index = 0;
    {
        SkinButton shortLived;
        ASSERT_EQ(shortLived.Create(host->Index(), "", MakeRectF(0, 0, 10, 10), 0), "");
        index = shortLived.GetControlIndex();
        SendControlEvent(host->Index(), index, kEventEnter, 1, 1);
    }
    EXPECT_EQ(WindowRegistry::Instance().Control(host->Index(), index)->MouseCallback, 0);
    EXPECT_FALSE(TimerWasSet(TimerId(host->Index(), index, kEventEnter)));
}

}  // namespace
}  // namespace novel::skin
