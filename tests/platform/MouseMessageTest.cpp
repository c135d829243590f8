#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <algorithm>

#include "Recorder.h"
#include "platform/Cursor.h"
#include "platform/Messages.h"
#include "platform/PlatformWindow.h"
#include "platform/Window.h"

namespace novel::platform {
namespace {

using testing::Message;
using testing::Recorder;

// Pointer events go in through the native window (QTest's window overloads),
// as the platform would deliver them; the widget overloads move the real
// cursor and deliver nothing when it is already in place.
class MouseMessages : public ::testing::Test {
protected:
    void SetUp() override {
        window.setGeometry(100, 100, 300, 200);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        recorder.Install(&window);
    }

    void Send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held,
              Qt::KeyboardModifiers keys = Qt::NoModifier) {
        QMouseEvent event(type, at, window.mapToGlobal(at), button, held, keys);
        QApplication::sendEvent(&window, &event);
    }

    Recorder recorder;
    PlatformWindow window;
};

struct Expected {
    MSGID message;
    WPARAM keys;
    int x;
    int y;
};

void ExpectMessages(const std::vector<Message>& seen, const std::vector<Expected>& expected) {
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].message, expected[i].message);
        EXPECT_EQ(seen[i].wParam, expected[i].keys);
        EXPECT_EQ(GET_X_LPARAM(seen[i].lParam), expected[i].x);
        EXPECT_EQ(GET_Y_LPARAM(seen[i].lParam), expected[i].y);
    }
}

TEST_F(MouseMessages, PointerEventsBecomeMessagesWithPackedPointAndKeys) {
    QTest::mouseMove(window.windowHandle(), QPoint(12, 34));
    QTest::mousePress(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(12, 34));
    QTest::mouseMove(window.windowHandle(), QPoint(15, 36));
    QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(15, 36));
    QTest::mousePress(window.windowHandle(), Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier,
                      QPoint(299, 199));
    QTest::mouseRelease(window.windowHandle(), Qt::RightButton, Qt::NoModifier, QPoint(299, 199));
    // Middle clicks are not part of the skin's messages.
    QTest::mouseClick(window.windowHandle(), Qt::MiddleButton, Qt::NoModifier, QPoint(5, 5));

    // The pointer may also report a move wherever it lands; the moves that
    // matter are checked on their own.
    std::vector<Message> buttons;
    for (const Message& m : recorder.Mouse())
        if (m.message != WM_MOUSEMOVE) buttons.push_back(m);
    ExpectMessages(buttons, {
                                {WM_LBUTTONDOWN, MK_LBUTTON, 12, 34},
                                {WM_LBUTTONUP, 0, 15, 36},
                                {WM_RBUTTONDOWN, MK_RBUTTON | MK_SHIFT | MK_CONTROL, 299, 199},
                                {WM_RBUTTONUP, 0, 299, 199},
                            });
    const auto moves = recorder.Of(WM_MOUSEMOVE);
    const auto moved = [&](WPARAM keys, int x, int y) {
        return std::any_of(moves.begin(), moves.end(), [&](const Message& m) {
            return m.wParam == keys && GET_X_LPARAM(m.lParam) == x && GET_Y_LPARAM(m.lParam) == y;
        });
    };
    EXPECT_TRUE(moved(0, 12, 34));
    EXPECT_TRUE(moved(MK_LBUTTON, 15, 36));
    for (const Message& m : recorder.Mouse()) EXPECT_EQ(m.window, &window);
}

TEST_F(MouseMessages, DoubleClickReplacesTheSecondPress) {
    // Through the window, so the press, release, press, release go the
    // whole way and the application makes the double click.
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 50));
    std::vector<Message> buttons;
    for (const Message& m : recorder.Mouse())
        if (m.message != WM_MOUSEMOVE) buttons.push_back(m);
    ExpectMessages(buttons, {
                                {WM_LBUTTONDOWN, MK_LBUTTON, 40, 50},
                                {WM_LBUTTONUP, 0, 40, 50},
                                {WM_LBUTTONDBLCLK, MK_LBUTTON, 40, 50},
                                {WM_LBUTTONUP, 0, 40, 50},
                            });
}

TEST_F(MouseMessages, PointsLeftOfAndAboveTheWindowPackAsSignedWords) {
    // While a button is held the window keeps getting the pointer outside.
    Send(QEvent::MouseMove, QPointF(-3, -4), Qt::NoButton, Qt::LeftButton);
    const auto moves = recorder.Of(WM_MOUSEMOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(LOWORD(moves[0].lParam), 0xFFFDu);
    EXPECT_EQ(HIWORD(moves[0].lParam), 0xFFFCu);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), -3);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), -4);
}

TEST_F(MouseMessages, LeaveArrivesOnceAfterTracking) {
    recorder.react = [](const Message& m) -> std::optional<LRESULT> {
        if (m.message == WM_MOUSEMOVE) {
            TRACKMOUSEEVENT track;
            track.dwFlags = TME_LEAVE;
            track.hwndTrack = m.window;
            TrackMouseEvent(track);
        }
        return std::nullopt;
    };
    QTest::mouseMove(window.windowHandle(), QPoint(20, 20));
    QTest::mouseMove(window.windowHandle(), QPoint(21, 20));
    EXPECT_TRUE(recorder.Of(WM_MOUSELEAVE).empty());

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&window, &leave);
    QApplication::sendEvent(&window, &leave);
    QApplication::processEvents();
    const auto leaves = recorder.Of(WM_MOUSELEAVE);
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0].wParam, 0u);
    EXPECT_EQ(leaves[0].lParam, 0);
}

TEST_F(MouseMessages, MovingOntoAChildWidgetLeavesTheWindow) {
    QWidget child(&window);
    child.setGeometry(150, 0, 150, 200);
    child.show();
    recorder.react = [](const Message& m) -> std::optional<LRESULT> {
        if (m.message == WM_MOUSEMOVE) {
            TRACKMOUSEEVENT track;
            track.dwFlags = TME_LEAVE;
            track.hwndTrack = m.window;
            TrackMouseEvent(track);
        }
        return std::nullopt;
    };
    QTest::mouseMove(window.windowHandle(), QPoint(20, 20));
    QTest::mouseMove(window.windowHandle(), QPoint(200, 20));
    QTest::mouseMove(window.windowHandle(), QPoint(210, 20));
    QApplication::processEvents();
    EXPECT_EQ(recorder.Of(WM_MOUSELEAVE).size(), 1u);
    // Back on the window's own surface, moves are messages again.
    QTest::mouseMove(window.windowHandle(), QPoint(30, 20));
    EXPECT_EQ(GET_X_LPARAM(recorder.Mouse().back().lParam), 30);
}

TEST_F(MouseMessages, TrackingWhileThePointerIsOutsidePostsTheLeave) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&window, &leave);
    TRACKMOUSEEVENT track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = &window;
    EXPECT_TRUE(TrackMouseEvent(track));
    EXPECT_TRUE(recorder.Of(WM_MOUSELEAVE).empty());  // posted, not sent
    QApplication::processEvents();
    EXPECT_EQ(recorder.Of(WM_MOUSELEAVE).size(), 1u);
}

TEST_F(MouseMessages, CursorIsTheHandOnlyWhileTheProcedureKeepsSettingIt) {
    recorder.react = [](const Message& m) -> std::optional<LRESULT> {
        if (m.message == WM_MOUSEMOVE && GET_X_LPARAM(m.lParam) < 50) SetCursor(LoadCursor(IDC_HAND));
        return std::nullopt;
    };
    QTest::mouseMove(window.windowHandle(), QPoint(10, 10));
    EXPECT_EQ(window.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(window.windowHandle(), QPoint(20, 10));
    EXPECT_EQ(window.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseMove(window.windowHandle(), QPoint(100, 10));
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);

    // Outside a mouse message the cursor changes at once.
    EXPECT_EQ(SetCursor(LoadCursor(IDC_HAND)), LoadCursor(IDC_ARROW));
    EXPECT_EQ(window.cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(LoadCursor(12345), nullptr);
}

TEST_F(MouseMessages, CaptionDragMovesTheWindowAndTakesThePointerMeanwhile) {
    // A press the procedure hands to the default as a caption press starts
    // the move loop; off screen there is no window manager, so the layer's
    // own loop follows the pointer.
    recorder.react = [](const Message& m) -> std::optional<LRESULT> {
        if (m.message == WM_LBUTTONDOWN) return SendMessage(m.window, WM_NCLBUTTONDOWN, HTCAPTION, 0);
        return std::nullopt;
    };
    const QPoint start = window.pos();
    const QPoint grip = window.mapToGlobal(QPoint(10, 10));
    Send(QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton);
    const QPoint target = grip + QPoint(30, 20);
    Send(QEvent::MouseMove, QPointF(window.mapFromGlobal(target)), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(window.pos(), start + QPoint(30, 20));
    Send(QEvent::MouseButtonRelease, QPointF(window.mapFromGlobal(target)), Qt::LeftButton, Qt::NoButton);

    EXPECT_EQ(recorder.Of(WM_MOUSEMOVE).size(), 0u);
    EXPECT_EQ(recorder.Of(WM_LBUTTONUP).size(), 0u);
    // The loop is over: moves are messages again.
    Send(QEvent::MouseMove, QPointF(5, 5), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(recorder.Of(WM_MOUSEMOVE).size(), 1u);

    // A click, and a press that wobbles less than a drag before its release,
    // move nothing and leave no move behind.
    const QPoint still = window.pos();
    for (const QPointF wobble : {QPointF(0, 0), QPointF(2, 1)}) {
        Send(QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseMove, QPointF(10, 10) + wobble, Qt::NoButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, QPointF(10, 10) + wobble, Qt::LeftButton, Qt::NoButton);
        Send(QEvent::MouseMove, QPointF(60, 40), Qt::NoButton, Qt::NoButton);
        EXPECT_EQ(window.pos(), still);
    }
    EXPECT_EQ(recorder.Of(WM_MOUSEMOVE).size(), 3u);
}

}  // namespace
}  // namespace novel::platform
