/*
 * Tests a text label drawn on a test host: how its effect number and glow scale change the
 * rendered face, that a hidden label redraws its canvas without asking the host to repaint, that
 * long text wraps downwards and is clipped, that a frame is laid over the face and taken off
 * again, and that an event hook counts re-renders while mouse events leave the face alone. Every
 * test builds its labels on one ControlTestHost, and the fixture clears the WindowRegistry both
 * before the host is made and in TearDown so no entry carries over between tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "ControlTestHost.h"
#include "runtime/core/Texts.h"
#include "skin/controls/SkinLabel.h"

namespace novel::skin {
namespace {

class SkinLabelTest : public ::testing::Test {
protected:
    void TearDown() override { WindowRegistry::Instance().Clear(); }

    // Looks the label up by its control index in the host and turns that entry's canvas into a
    // QImage, so tests compare exactly what the host would compose.
    QImage Face(const SkinLabel& label) const {
        return CanvasImage(host.Control(label.GetControlIndex()).Canvas);
    }

    // The host is made after the registry is cleared, so it gets index 1.
    struct ClearedRegistry {
        ClearedRegistry() { WindowRegistry::Instance().Clear(); }
    } cleared;
    // Members are built in declaration order, so `cleared` runs its Clear before this host
    // registers.
    ControlTestHost host;
};

const std::string_view kTitle = texts::kSearchTitle;

TEST_F(SkinLabelTest, GlowOnlyForEffectOneAndGlowScaleDefaultsToThree) {
    const RectF rect{0, 0, 120, 40};
    // Five labels share the text and rectangle and differ only in effect and glow scale, so any
    // difference between their faces comes from those two arguments.
    SkinLabel plain, two, glow, glowThree, glowTwo;
    ASSERT_EQ(plain.Create(host.Index(), kTitle, rect, 0), "");
    ASSERT_EQ(two.Create(host.Index(), kTitle, rect, 2), "");
    ASSERT_EQ(glow.Create(host.Index(), kTitle, rect, 1), "");
    ASSERT_EQ(glowThree.Create(host.Index(), kTitle, rect, 1, {.letters = {.glowScale = 3}}), "");
    ASSERT_EQ(glowTwo.Create(host.Index(), kTitle, rect, 1, {.letters = {.glowScale = 2}}), "");

    // Effect 2 draws like effect 0 and effect 1 does not; a glow scale of 3 matches leaving it out
    // while 2 does not, which is how the default of three is shown.
    EXPECT_EQ(Face(two), Face(plain));
    EXPECT_NE(Face(glow), Face(plain));
    EXPECT_EQ(Face(glow), Face(glowThree));
    EXPECT_NE(Face(glow), Face(glowTwo));
    // The glow lays a light halo where plain text leaves the canvas clear.
    int haloOnly = 0;
    const QImage p = Face(plain);
    const QImage g = Face(glow);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) haloOnly += qAlpha(p.pixel(x, y)) == 0 && qRed(g.pixel(x, y)) > 128;
    EXPECT_GT(haloOnly, 0);
}

TEST_F(SkinLabelTest, SetTextOnAHiddenLabelRendersWithoutARepaint) {
    SkinLabel label;
    ASSERT_EQ(label.Create(host.Index(), "a", RectF{0, 0, 60, 20}, 0), "");
    const QImage before = Face(label);
    label.SetVisible(false);
    // The log is emptied first, so any host call seen below comes from SetText or SetVisible.
    host.calls.clear();

    EXPECT_TRUE(label.SetText(kTitle));
    EXPECT_EQ(label.GetText(), kTitle);
    // No host call while hidden, yet the face already differs: the canvas was rendered and only
    // the repaint was held back until SetVisible(true), which asks for exactly one repaint of
    // control 1.
    EXPECT_EQ(host.calls.size(), 0u);
    EXPECT_NE(Face(label), before);
    label.SetVisible(true);
    EXPECT_EQ(host.RepaintsOf(1), 1);

    // Once the label is visible, a text change repaints at once.
    EXPECT_TRUE(label.SetText("b"));
    EXPECT_EQ(host.RepaintsOf(1), 2);
}

TEST_F(SkinLabelTest, LongTextWrapsAndIsCutAtTheBottom) {
    // Row by row: which rows of the canvas hold ink.
    auto inkRows = [](const QImage& face) {
        std::string rows;
        for (int y = 0; y < face.height(); ++y) {
            bool ink = false;
            for (int x = 0; x < face.width(); ++x) ink = ink || qAlpha(face.pixel(x, y)) != 0;
            rows += ink ? '#' : '.';
        }
        return rows;
    };
    std::string text;
    // Twelve copies of the title go into a 60 by 60 rectangle.
    for (int i = 0; i < 12; ++i) text += kTitle;
    SkinLabel oneLine, wrapped;
    ASSERT_EQ(oneLine.Create(host.Index(), kTitle, RectF{0, 0, 60, 60}, 0), "");
    ASSERT_EQ(wrapped.Create(host.Index(), text, RectF{0, 0, 60, 60}, 0), "");
    const std::string single = inkRows(Face(oneLine));
    const std::string many = inkRows(Face(wrapped));
    const auto lastInk = [](const std::string& rows) { return rows.find_last_of('#'); };
    ASSERT_NE(lastInk(single), std::string::npos);
    // One line of text ends above row 25, while the long text keeps adding lines down to row 50 or
    // lower.
    EXPECT_LT(lastInk(single), 25u);
    // Twelve lines do not fit in 60 pixels: ink reaches the bottom rows.
    EXPECT_GE(lastInk(many), 50u);
}

TEST_F(SkinLabelTest, FrameIsLaidOverTheFace) {
    SkinLabel label;
    // Empty text, so any ink after SetFrame is the frame alone.
    ASSERT_EQ(label.Create(host.Index(), "", RectF{0, 0, 60, 40}, 0), "");
    const QImage empty = Face(label);
    host.calls.clear();

    EXPECT_TRUE(label.SetFrame(1));
    EXPECT_EQ(host.RepaintsOf(1), 1);
    const QImage framed = Face(label);
    EXPECT_NE(framed, empty);
    // The outline lies along the edges; the middle stays clear.
    int edge = 0;
    // Counts columns with ink on row 1 or row 38, one pixel in from the top and bottom of the
    // 40-pixel height; more than half of the 60 columns must have some.
    for (int x = 0; x < 60; ++x) edge += qAlpha(framed.pixel(x, 1)) != 0 || qAlpha(framed.pixel(x, 38)) != 0;
    EXPECT_GT(edge, 30);
    EXPECT_EQ(qAlpha(framed.pixel(30, 20)), 0);

    // Turning the frame off gives back the exact face from before, so no part of the outline stays
    // behind.
    EXPECT_TRUE(label.SetFrame(0));
    EXPECT_EQ(Face(label), empty);
}

TEST_F(SkinLabelTest, HookHearsRendersAndReleasingTheLabelDestroysIt) {
    RecordingHook hook;
    {
        SkinLabel label;
        ASSERT_EQ(label.Create(host.Index(), "h", RectF{0, 0, 20, 20}, 0), "");
        // The hook is set after Create, so the first render is not counted; SetText and SetFrame
        // account for the two calls under code 10.
        label.SetEventHook(hook.entry);
        label.SetText("i");
        label.SetFrame(1);
        EXPECT_EQ(hook.CountOf(10), 2);
        // A label has no states: mouse events change nothing.
        const QImage face = Face(label);
        // Each event is sent to control 1 as the host would send it and must be answered with 0.
        for (ControlEvent e : {kEventEnter, kEventPress, kEventClick, kEventLeave})
            EXPECT_EQ(SendControlEvent(host.Index(), 1, e, 2, 2), 0);
        EXPECT_EQ(Face(label), face);
        // Of the four events sent, exactly one reaches the hook under code 3.
        EXPECT_EQ(hook.CountOf(3), 1);
    }
    // Leaving the scope destroys the label, which blanks its entry in the host: no mouse routine,
    // and hidden.
    EXPECT_EQ(host.Control(1).MouseCallback, 0);
    EXPECT_EQ(host.Control(1).Hidden, 1);
}

}  // namespace
}  // namespace novel::skin
