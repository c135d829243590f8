#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <vector>

#include "runtime/core/Texts.h"
#include "skin/SkinWindow.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/screen/ScreenEnvironment.h"

// The main window on a real X screen: what the screen shows, filmed from
// outside the program, and what the window manager does with the window.
namespace novel::screentest {
namespace {

constexpr unsigned long kEscapeKey = 0xFF1B;  // the X key symbol of Escape

// How far two pictures of the same size are apart: the sum of the channel
// differences of all their pixels.
long long Distance(const QImage& a, const QImage& b) {
    long long sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum;
}

class OnScreen : public app::maintest::MainWindowTest {
protected:
    void SetUp() override {
        if (!HaveScreen()) GTEST_SKIP() << "no X display (run under xvfb-run)";
        ASSERT_TRUE(x_.Ok());
    }
    void NeedWindowManager() {
        if (!HaveWindowManager()) GTEST_SKIP() << "no window manager (openbox) on the display";
    }

    // Starts the program and waits for its window to be on the screen and,
    // under a window manager, active.
    void Show() {
        Start(true);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
        if (HaveWindowManager()) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(&Window()));
        }
        QTest::qWait(300);  // placed and drawn
    }
    // The window's top-left corner on the screen, as the X server has it.
    QPoint Origin() { return x_.WindowOrigin(Window().winId()); }

    XConnection x_;
};

// Each frame of a fade reaches the screen: filmed from outside, the button
// goes from one face to the other through four blends, each nearer the new
// face than the one before, and never shows the bare caption between them.
TEST_F(OnScreen, TheCaptionButtonsFadeStepByStepOnTheScreen) {
    Show();
    ASSERT_FALSE(HasFatalFailure());
    const skin::SkinWindow& skin = *P().mainWindow->skin.mainSkin;
    for (const int button : {skin::SkinWindow::kClose, skin::SkinWindow::kMinimize}) {
        SCOPED_TRACE(button == skin::SkinWindow::kClose ? "close" : "minimise");
        const skin::Rect r = skin.ButtonRect(button);
        const QPoint origin = Origin();
        // The button starts a pixel above the window's top edge.
        const QRect area(origin + QPoint(r.x, 0), QSize(r.width, r.y + r.height));
        const QPoint on = area.center();
        const QPoint away = origin + QPoint(400, 300);
        x_.MovePointer(away);
        QTest::qWait(400);

        auto film = [&](QPoint to) {
            ScreenFilm camera(area);
            x_.MovePointer(to);
            QTest::qWait(800);  // the fade takes five frames of 35 ms
            return camera.Stop();
        };
        const std::vector<QImage> hover = film(on);
        const std::vector<QImage> leave = film(away);
        for (const auto* frames : {&hover, &leave}) {
            SCOPED_TRACE(frames == &hover ? "hover" : "leave");
            ASSERT_EQ(frames->size(), 6u) << "the old face, four blends and the new face";
            const QImage& from = frames->front();
            const QImage& to = frames->back();
            for (std::size_t k = 1; k < frames->size(); ++k) {
                EXPECT_GT(Distance((*frames)[k], from), Distance((*frames)[k - 1], from)) << k;
                EXPECT_LT(Distance((*frames)[k], to), Distance((*frames)[k - 1], to)) << k;
            }
        }
        EXPECT_EQ(hover.front(), leave.back());  // back to the normal face
        EXPECT_EQ(hover.back(), leave.front());
    }
}

// A press and its release arriving together on the free caption start no
// move: the window stays where it is when the pointer goes on. A drag moves
// it with the pointer, and the move ends with the release.
TEST_F(OnScreen, OnlyADragOnTheCaptionMovesTheWindow) {
    NeedWindowManager();
    Show();
    ASSERT_FALSE(HasFatalFailure());
    const QPoint origin = Origin();
    const QPoint grip = origin + QPoint(300, 20);
    x_.MovePointer(grip);
    QTest::qWait(200);
    x_.ClickInOneGo();
    QTest::qWait(500);
    x_.DragPointer(grip, grip + QPoint(120, 90), 6);
    QTest::qWait(500);
    const QPoint afterClick = Origin();
    x_.PressKey(kEscapeKey);  // ends a move that should not be running
    QTest::qWait(300);
    EXPECT_EQ(afterClick, origin);

    const QPoint start = Origin();
    const QPoint hold = start + QPoint(300, 20);
    x_.MovePointer(hold);
    QTest::qWait(200);
    x_.Press();
    QTest::qWait(100);
    x_.DragPointer(hold, hold + QPoint(80, 60), 8);
    QTest::qWait(300);
    x_.Release();
    QTest::qWait(300);
    // The window went as far as the pointer: the point taken hold of is
    // still under it.
    const QPoint moved = Origin();
    const QPoint travel = moved - start;
    EXPECT_GT(travel.manhattanLength(), 100) << travel.x() << "," << travel.y();
    EXPECT_LE((QPoint(80, 60) - travel).manhattanLength(), 2) << travel.x() << "," << travel.y();
    x_.DragPointer(hold + QPoint(80, 60), hold + QPoint(160, 120), 4);
    QTest::qWait(300);
    EXPECT_EQ(Origin(), moved);
}

// The window manager activates the window when it first shows; the search
// box keeps its grey hint until the reader clicks it.
TEST_F(OnScreen, TheSearchBoxKeepsItsHintUntilClicked) {
    NeedWindowManager();
    Show();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Window().isActiveWindow());
    EXPECT_FALSE(SearchBox().hasFocus());
    EXPECT_EQ(SearchBox().GetText(), texts::kSearchHint);
    EXPECT_TRUE(SearchBox().Italic());

    x_.MovePointer(Origin() + SearchBox().geometry().center());
    QTest::qWait(100);
    x_.ClickInOneGo();
    ASSERT_TRUE(QTest::qWaitFor([this] { return SearchBox().hasFocus(); }, 5000));
    EXPECT_EQ(SearchBox().GetText(), "");
}

}  // namespace
}  // namespace novel::screentest
