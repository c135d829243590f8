#include "app/MainWindow.h"
#include "runtime/gui/PictureBox.h"
#include "tests/app/MainWindowFixture.h"

// The main window's job strip on the real skinned window: rows over the
// bottom line, the list and the text ad strip making room for them.
namespace novel::app::maintest {
namespace {

TEST_F(MainWindowTest, TheJobStripStacksItsRowsOverTheBottomLineAndTheListMakesRoom) {
    Start(true);
    ASSERT_FALSE(HasFatalFailure());
    MainWindow& window = *P().mainWindow;
    const auto& rows = window.skin.jobRows;
    const int height = Window().height();

    // Home: the rows stand where the text ad strip was, which steps aside.
    window.EnterHomeMode(RemoteNotice());
    ASSERT_TRUE(window.controls.textAdStrip->Visible());
    window.ShowJobs({{"one", 0.5}, {"two", -1}});
    ASSERT_TRUE(rows[0].band->IsVisible());
    EXPECT_EQ(rows[0].band->GetTop(), height - 20 - 2 * main_window::kJobRowHeight);
    EXPECT_EQ(rows[1].band->GetTop(), height - 20 - main_window::kJobRowHeight);
    EXPECT_EQ(rows[0].line->GetText(), "one");
    EXPECT_EQ(rows[0].fill->GetWidth(), rows[0].track->GetWidth() / 2);
    EXPECT_TRUE(rows[0].track->IsVisible());
    EXPECT_FALSE(rows[1].track->IsVisible());  // no measure yet: no bar
    EXPECT_FALSE(rows[2].band->IsAlive());
    EXPECT_FALSE(window.controls.textAdStrip->Visible());
    window.EnterHomeMode(RemoteNotice());
    EXPECT_FALSE(window.controls.textAdStrip->Visible());

    // The list face: the list ends where the rows begin.
    window.EnterListMode();
    window.PlaceList();
    EXPECT_EQ(List().geometry().bottom() + 1, rows[0].band->GetTop());

    // All ended: the rows go, the list has its height back, and home shows
    // its text ad strip again.
    window.ShowJobs({});
    EXPECT_FALSE(rows[0].band->IsVisible());
    EXPECT_FALSE(rows[1].band->IsVisible());
    EXPECT_EQ(List().height(), main_window::kListHeight);
    // A paused site's row follows the jobs' rows, with nothing to cancel.
    window.ShowJobs({{"job", 0.5}});
    window.ShowPauses({{"site", -1}});
    ASSERT_TRUE(rows[1].band->IsVisible());
    EXPECT_EQ(rows[1].line->GetText(), "site");
    EXPECT_TRUE(rows[0].cancel->IsVisible());
    EXPECT_FALSE(rows[1].cancel->IsVisible());
    window.ShowPauses({});
    EXPECT_FALSE(rows[1].band->IsVisible());
    window.ShowJobs({{"three", 0}});
    window.EnterHomeMode(RemoteNotice());
    window.ShowJobs({});
    EXPECT_TRUE(window.controls.textAdStrip->Visible());
}

}  // namespace
}  // namespace novel::app::maintest
