/*
 * Tests how work crosses between worker threads and the UI thread. PostToUiThread queues calls
 * that run later on the UI thread, in the order they were posted. RunOnUiThreadAndWait and
 * ShowMessageFromWorker block the worker until the UI thread has done the work, or until the box
 * is gone. ShowMessage and MakeMessageBox make boxes that are not modal, report when they are
 * closed, and fit on the screen. Posted work runs only while the test thread turns the event loop
 * through QTest::qWaitFor or qWait, so each test waits that way and never with a plain blocking
 * call.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <thread>
#include <vector>

#include "runtime/core/Texts.h"
#include "runtime/gui/DisplayText.h"
#include "runtime/gui/MessageBox.h"
#include "runtime/gui/UiThread.h"
#include "tests/runtime/gui/WorkerCalls.h"

namespace novel::gui {
namespace {

using testing::RunOnUiThreadAndWait;
using testing::ShowMessageFromWorker;

TEST(UiThreadTest, PostedWorkRunsOnTheUiThreadInOrder) {
    QThread* const ui = QThread::currentThread();
    EXPECT_TRUE(IsUiThread());

    std::vector<int> order;
    // done is read by the waiting loop; order and allOnUi are written only inside the posted
    // calls.
    std::atomic<int> done = 0;
    bool allOnUi = true;
    std::thread worker([&] {
        EXPECT_FALSE(IsUiThread());
        PumpEventsIfUiThread();  // not the UI thread: must not touch its events
        for (int i = 0; i < 50; ++i)
            PostToUiThread([&, i] {
                allOnUi = allOnUi && QThread::currentThread() == ui;
                order.push_back(i);
                ++done;
            });
    });
    worker.join();
    // The worker has joined, but the test thread has not yet returned to its event loop, so
    // nothing queued has run.
    EXPECT_TRUE(order.empty());  // nothing runs before the UI thread turns its loop
    // qWaitFor processes events, which is what runs the 50 posted calls, one after another in
    // posting order.
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.load() == 50; }, 30000));
    EXPECT_TRUE(allOnUi);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
}

TEST(UiThreadTest, WaitingCallReturnsAfterTheWorkRan) {
    QThread* ranOn = nullptr;
    std::atomic<bool> returned = false;
    std::thread worker([&] {
        RunOnUiThreadAndWait([&] { ranOn = QThread::currentThread(); });
        // The write above happened before the call returned.
        EXPECT_EQ(ranOn, QApplication::instance()->thread());
        returned = true;
    });
    // The test thread turns its event loop before joining. Joining first would leave the worker
    // blocked on work that the UI thread never runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return returned.load(); }, 30000));
    worker.join();

    // On the UI thread it simply runs.
    bool ran = false;
    RunOnUiThreadAndWait([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(UiThreadTest, WorkerWaitsForItsMessageBoxToBeClosed) {
    const Text message = Text(texts::kEmptyKeyword);
    std::atomic<bool> returned = false;
    std::thread worker([&] {
        ShowMessageFromWorker(message, true);
        returned = true;
    });

    // Looked at from a timer, the way a user's click would arrive: a box
    // with a loop of its own would still be reached this way, and fail.
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    qsizetype buttons = 0;
    // These start at the failing values, so a timer that never finds the box leaves the
    // expectations below failing.
    bool returnedWhileShown = true;
    bool blockedOthers = true;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        QMessageBox* box = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<QMessageBox*>(top); found != nullptr && found->isVisible())
                box = found;
        // The timer fires every 10 ms until the box posted by the worker is visible and has its OK
        // button.
        if (box == nullptr || box->button(QMessageBox::Ok) == nullptr) return;
        look.stop();
        // This is read while the box is still open, when the worker must still be blocked inside
        // ShowMessageFromWorker.
        returnedWhileShown = returned.load();
        blockedOthers =
            QGuiApplication::modalWindow() != nullptr || QApplication::activeModalWidget() != nullptr;
        text = box->text();
        title = box->windowTitle();
        icon = box->icon();
        buttons = box->buttons().size();
        // Closing the box is what lets the worker's wait end, so returned becomes true only after
        // this click.
        box->button(QMessageBox::Ok)->click();
    });
    look.start(10);

    ASSERT_TRUE(QTest::qWaitFor([&] { return returned.load(); }, 30000));
    worker.join();
    EXPECT_FALSE(returnedWhileShown);
    EXPECT_FALSE(blockedOthers);
    EXPECT_EQ(text, ToDisplay(message));
    EXPECT_TRUE(text.startsWith(QString(7, QChar(u' '))));  // the blanks are part of the message
    EXPECT_EQ(title, ToDisplay(texts::kProgramCaption));
    EXPECT_EQ(icon, QMessageBox::Information);
    EXPECT_EQ(buttons, 1);
}

// The box of ShowMessage leaves every other window taking input, returns at
// once, and runs its continuation only when closed, then goes away.
TEST(UiThreadTest, MessageBoxBlocksNoWindowAndTellsWhenClosed) {
    QWidget owner;
    owner.resize(200, 100);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    int closedCount = 0;
    const QPointer<QMessageBox> box =
        ShowMessage(texts::kSearchTooSoon, false, &owner, [&] { ++closedCount; });
    ASSERT_FALSE(box.isNull());
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->parentWidget(), &owner);
    // No modal window exists, so the box does not take input away from other windows.
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
    // Events run for 50 ms without calling the continuation, which shows that it does not fire
    // when the box is shown.
    QTest::qWait(50);
    EXPECT_EQ(closedCount, 0);

    // Another window still takes a click through the window system.
    QWidget other;
    other.resize(100, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    struct Clicks : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            count += event->type() == QEvent::MouseButtonPress ? 1 : 0;
            return false;
        }
    } clicks;
    other.installEventFilter(&clicks);
    // The click goes through the window handle, the path a real click takes. The filter counts
    // presses and returns false, so the widget still receives them.
    QTest::mouseClick(other.windowHandle(), Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(clicks.count, 1);

    box->button(QMessageBox::Ok)->click();
    // The continuation has already run by the time click() returns.
    EXPECT_EQ(closedCount, 1);
    // The QPointer becomes null once the box is deleted, and the test waits for that while events
    // run. The count stays 1 after the deletion.
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.isNull(); }, 30000));
    EXPECT_EQ(closedCount, 1);
}

// However long the text, the box and its OK button stay on the screen; a
// short text is shown exactly.
TEST(UiThreadTest, MessageBoxFitsOnTheScreen) {
    const Text zhong = "\xD6\xD0";  // 中
    struct Case {
        const char* what;
        Text text;
        bool cut;
    };
    // cut says whether the shown text must be shortened and end in U+2026, or be shown exactly as
    // ToDisplay gives it.
    const Case cases[] = {
        {"short", Text(texts::kSearchTooSoon), false},
        {"one megabyte of ASCII", Text(1 << 20, 'x'), true},
        {"one long Chinese line",
         [&] {
             Text t;
             for (int i = 0; i < 200000; ++i) t += zhong;
             return t;
         }(),
         true},
        {"many short lines",
         [] {
             Text t;
             for (int i = 0; i < 100000; ++i) t += "line\n";
             return t;
         }(),
         true},
    };
    // The available geometry is the area the box and its button must stay inside.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QMessageBox> box = MakeMessageBox(c.text, false);
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        EXPECT_LE(box->frameGeometry().height(), screen.height());
        EXPECT_LE(box->frameGeometry().width(), screen.width());
        const QAbstractButton* ok = box->button(QMessageBox::Ok);
        ASSERT_NE(ok, nullptr);
        // The OK button's rectangle in global coordinates, to compare with the available screen
        // area.
        const QRect okOnScreen(ok->mapToGlobal(QPoint(0, 0)), ok->size());
        EXPECT_TRUE(screen.contains(okOnScreen)) << okOnScreen.y() << " of " << screen.height();
        if (c.cut)
            EXPECT_TRUE(box->text().endsWith(QChar(0x2026)));
        else
            EXPECT_EQ(box->text(), ToDisplay(c.text));
    }
}

TEST(UiThreadTest, ScreenSizeIsKnown) {
    const QSize size = ScreenSize();
    EXPECT_GT(size.width(), 0);
    EXPECT_GT(size.height(), 0);
}

}  // namespace
}  // namespace novel::gui
