#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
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

namespace novel::gui {
namespace {

TEST(UiThreadTest, PostedWorkRunsOnTheUiThreadInOrder) {
    QThread* const ui = QThread::currentThread();
    EXPECT_TRUE(IsUiThread());

    std::vector<int> order;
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
    EXPECT_TRUE(order.empty());  // nothing runs before the UI thread turns its loop
    QTRY_COMPARE_WITH_TIMEOUT(done.load(), 50, 30000);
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
    QTRY_VERIFY_WITH_TIMEOUT(returned.load(), 30000);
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

    // The box runs its own event loop, so the test looks at it from a timer
    // that fires inside that loop, the way a user's click would arrive.
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    qsizetype buttons = 0;
    bool returnedWhileShown = true;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || box->button(QMessageBox::Ok) == nullptr) return;
        look.stop();
        returnedWhileShown = returned.load();
        text = box->text();
        title = box->windowTitle();
        icon = box->icon();
        buttons = box->buttons().size();
        box->button(QMessageBox::Ok)->click();
    });
    look.start(10);

    QTRY_VERIFY_WITH_TIMEOUT(returned.load(), 30000);
    worker.join();
    EXPECT_FALSE(returnedWhileShown);
    EXPECT_EQ(text, ToDisplay(message));
    EXPECT_TRUE(text.startsWith(QString(7, QChar(u' '))));  // the blanks are part of the message
    EXPECT_EQ(title, ToDisplay(texts::kProgramCaption));
    EXPECT_EQ(icon, QMessageBox::Information);
    EXPECT_EQ(buttons, 1);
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
    const Case cases[] = {
        {"short", Text(texts::kSearchTooSoon), false},
        {"one megabyte of ASCII", Text(1 << 20, 'x'), true},
        {"one long Chinese line", [&] { Text t; for (int i = 0; i < 200000; ++i) t += zhong; return t; }(), true},
        {"many short lines", [] { Text t; for (int i = 0; i < 100000; ++i) t += "line\n"; return t; }(), true},
    };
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
