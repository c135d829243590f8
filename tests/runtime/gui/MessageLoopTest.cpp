/*
 * Tests that exit routines each run once, in the order they were added, including routines added
 * while they run. Also tests that the test runtime's message loop keeps running until its start-up
 * window is closed for good or destroyed.
 */
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QTimer>
#include <QWidget>
#include <string>
#include <vector>

#include "runtime/gui/ExitRoutines.h"
#include "runtime/gui/GuiRuntime.h"
#include "tests/runtime/gui/GuiTestEnvironment.h"

namespace novel::gui {
namespace {

TEST(ExitRoutinesTest, RunOnceInOrder) {
    ExitRoutines routines;
    std::vector<std::string> ran;
    routines.Add([&] { ran.push_back("first"); });
    routines.Add([&] {
        ran.push_back("second");
        // A routine added during the run is appended and still runs in the same pass, after
        // "third".
        routines.Add([&] { ran.push_back("added late"); });
    });
    routines.Add({});  // an empty routine is ignored
    routines.Add([&] { ran.push_back("third"); });

    EXPECT_FALSE(routines.HaveRun());
    routines.RunOnce();
    // The second call does nothing, so each routine runs only once.
    routines.RunOnce();
    EXPECT_TRUE(routines.HaveRun());
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "third", "added late"}));
}

TEST(MessageLoopTest, EndsWhenTheStartupWindowCloses) {
    QWidget window;
    QWidget other;
    window.show();
    other.show();
    bool hiddenWhileRunning = false;
    // Hiding the start-up window (as while a book is read) and closing
    // another window do not end the loop; closing the start-up window does.
    QTimer::singleShot(0, &window, [&] {
        // These steps are posted with a zero timer because RunMessageLoop blocks; they must run
        // inside the loop under test.
        window.hide();
        other.close();
        QTimer::singleShot(20, &window, [&] {
            // The flag shows the loop outlived the hide and the other window's close, since this
            // timer can only fire while the loop still runs.
            hiddenWhileRunning = true;
            window.show();
            window.close();
        });
    });
    TestRuntime().RunMessageLoop(window);
    EXPECT_TRUE(hiddenWhileRunning);
}

TEST(MessageLoopTest, ARefusedCloseKeepsTheLoopRunning) {
    class Stubborn : public QWidget {
    public:
        int refusals = 0;

    protected:
        void closeEvent(QCloseEvent* event) override {
            // Only the first close is refused, so the loop must survive a refused close and end on
            // the second one.
            if (refusals++ == 0) event->ignore();
        }
    };
    Stubborn window;
    window.show();
    QTimer::singleShot(0, &window, [&] {
        window.close();  // refused
        QTimer::singleShot(20, &window, [&] { window.close(); });
    });
    TestRuntime().RunMessageLoop(window);
    EXPECT_EQ(window.refusals, 2);
}

TEST(MessageLoopTest, EndsWhenTheStartupWindowIsDestroyed) {
    auto* window = new QWidget;
    window->show();
    // deleteLater frees the window from inside the loop; the test passes simply by RunMessageLoop
    // returning.
    QTimer::singleShot(0, window, [window] { window->deleteLater(); });
    TestRuntime().RunMessageLoop(*window);
    SUCCEED();
}

}  // namespace
}  // namespace novel::gui
