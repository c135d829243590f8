#include <QAction>

#include "demo/DemoServer.h"
#include "library/Bookshelf.h"
#include "reader/SiteReader.h"
#include "runtime/core/Files.h"
#include "runtime/core/Gbk.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/DisplayText.h"
#include "tests/app/MainWindowFixture.h"

namespace novel::app::maintest {
namespace {

const std::vector<std::vector<std::string>> kHandMadeRows = {
    {"Alpha", "/book/1/index.html", "Chapter 9", "Ann", "12000", "2013-01-02", "done"},
    {"Beta", "/book/2/index.html", "Chapter 3", "Bob", "800", "2013-02-03", "going"},
};

TEST_F(MainWindowTest, AClickOnATabFillsTheListWithThePageRowsNumberedFromOne) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    ClickTab(2);
    EXPECT_TRUE(InListMode());
    EXPECT_EQ(P().mainWindow->skin.categoryTabs[1]->GetControlIndex(), 2);
    ASSERT_TRUE(WaitForWorkers());
    const NovelRows expected = FetchCategoryRows(P().state.siteBase, 2).rows;
    ASSERT_GT(expected.Rows(), 1u);
    EXPECT_EQ(P().state.ResultRows, expected);
    EXPECT_TRUE(ListShowsResultRows());
    EXPECT_EQ(List().CellText(0, 0), "1");
    EXPECT_EQ(List().CellText(static_cast<int>(expected.Rows()) - 1, 0), std::to_string(expected.Rows()));
    EXPECT_FALSE(P().mainWindow->controls.loadingIndicator->Visible());
    EXPECT_TRUE(messages_.empty());
}

TEST_F(MainWindowTest, EachTabFetchesItsOwnAddress) {
    Start(true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForWorkers());  // the notice request
    site_.Serve("/modules/article/articlelist.php?fullflag=1", CategoryPage(kHandMadeRows));
    for (int tab = 2; tab <= 9; ++tab) {
        ClickTab(tab);
        ASSERT_TRUE(WaitForWorkers());
        const std::string expected = tab == 9 ? "/modules/article/articlelist.php?fullflag=1"
                                              : "/book/sort" + std::to_string(tab - 1) + "/0/1.htm";
        EXPECT_EQ(site_.Log().back(), expected);
    }
    // The full list's rows, as the page gives them.
    ASSERT_EQ(List().RowCount(), 2);
    EXPECT_EQ(ListCells()[1],
              (std::vector<Text>{"2", "Beta", "Chapter 3", "Bob", "800", "2013-02-03", "going"}));
    EXPECT_EQ(P().state.ResultRows.Row(1).address, "/book/1/index.html");
}

TEST_F(MainWindowTest, HomeShowsEveryPaneBeforeTheNoticeAndKeepsTheRows) {
    Start(true);
    ASSERT_FALSE(HasFatalFailure());
    site_.Serve("/book/sort3/0/1.htm", CategoryPage(kHandMadeRows));
    ClickTab(4);
    ASSERT_TRUE(WaitForWorkers());
    const NovelRows rows = P().state.ResultRows;
    ASSERT_EQ(rows.Rows(), 2u);

    ClickTab(1);
    EXPECT_FALSE(List().Visible());
    EXPECT_TRUE(SearchBox().Visible());
    EXPECT_TRUE(P().mainWindow->skin.homePanel->IsVisible());
    for (auto* pane : P().mainWindow->controls.adPanes) EXPECT_TRUE(pane->Visible());
    EXPECT_TRUE(P().mainWindow->controls.textAdStrip->Visible());
    // Shown with nothing loaded into them.
    for (auto* browser : P().mainWindow->controls.adBrowsers) EXPECT_FALSE(browser->HasView());
    EXPECT_EQ(P().state.ResultRows, rows);
    EXPECT_TRUE(P().mainWindow->skin.categoryTabs[0]->IsAlive());

    // Back to the list: fetched anew.
    const auto asked = site_.Log().size();
    ClickTab(4);
    ASSERT_TRUE(WaitForWorkers());
    EXPECT_EQ(site_.Log().size(), asked + 1);
    EXPECT_TRUE(ListShowsResultRows());
}

// A page the site does not give is reported in the status strip and in the
// list's empty area, with no message box; a page without rows is an empty
// list, and the strip returns to the version verdict.
TEST_F(MainWindowTest, AFailedFetchLeavesAnEmptyListThatSaysWhy) {
    Start(true);
    ASSERT_FALSE(HasFatalFailure());
    site_.Serve("/book/sort1/0/1.htm", CategoryPage(kHandMadeRows));
    ClickTab(2);
    ASSERT_TRUE(WaitForWorkers());
    ASSERT_EQ(List().RowCount(), 2);
    for (const char* page : {"/book/sort5/0/1.htm", "/book/sort6/0/1.htm"}) {
        // 5: not served at all; 6: a page whose rows no longer match.
        if (std::string(page) == "/book/sort6/0/1.htm") site_.Serve(page, "<html><td>changed</td></html>");
        ClickTab(std::string(page) == "/book/sort5/0/1.htm" ? 6 : 7);
        ASSERT_TRUE(WaitForWorkers());
        EXPECT_EQ(List().RowCount(), 0) << page;
        EXPECT_TRUE(P().state.ResultRows.IsEmpty()) << page;
        EXPECT_FALSE(P().mainWindow->controls.loadingIndicator->Visible());
        const bool missing = std::string(page) == "/book/sort5/0/1.htm";
        const Text why = Text(texts::kFetchHttpErrorPrefix) + "404";
        EXPECT_EQ(P().mainWindow->skin.statusLabel->GetText(),
                  missing ? Text(texts::kListFailedPrefix) + why : P().state.versionStatus);
        EXPECT_EQ(List().EmptyText(), missing ? gui::ToDisplay(why) : QString());
    }
    EXPECT_TRUE(messages_.empty());
}

TEST_F(MainWindowTest, TheLoadingIndicatorShowsWhileAListIsFetched) {
    Start(true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForWorkers());
    site_.Serve("/book/sort2/0/1.htm", CategoryPage(kHandMadeRows));
    site_.Hold(true);
    ClickTab(3);
    EXPECT_TRUE(P().mainWindow->controls.loadingIndicator->Visible());
    EXPECT_EQ(List().RowCount(), 0);
    site_.Hold(false);
    ASSERT_TRUE(WaitForWorkers());
    EXPECT_FALSE(P().mainWindow->controls.loadingIndicator->Visible());
    EXPECT_EQ(List().RowCount(), 2);
}

TEST_F(MainWindowTest, AStormOfTabsAndSearchesEndsWithTheListShowingResultRows) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    SearchBox().SetText("a");
    const std::int32_t button = P().mainWindow->skin.searchButton->GetControlIndex();
    for (int round = 0; round < 3; ++round) {
        for (int tab = 2; tab <= 9; ++tab) {
            ClickTab(tab);
            if (tab % 3 == 0) {
                now_ += 60000;  // every search is allowed
                SelectCategory(P(), 1);
                SearchBox().SetText(round % 2 ? "a" : "b");
                RequestSearch(P(), button);
            }
            QCoreApplication::processEvents();
        }
    }
    ASSERT_TRUE(WaitForWorkers());
    QCoreApplication::processEvents();
    EXPECT_TRUE(ListShowsResultRows());
    EXPECT_FALSE(P().mainWindow->controls.loadingIndicator->Visible());
    EXPECT_TRUE(messages_.empty());
}

// A list still loading when the reader moves on (to another tab, home, the
// shelf, a search, or another source's tab) never fills the list: its rows
// arrive last here, from a site that holds its answer, and change nothing.
TEST_F(MainWindowTest, AListStillLoadingWhenTheReaderMovesOnNeverFillsTheList) {
    Start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WaitForWorkers());  // the notice request
    const std::string demoBase = P().state.siteBase;
    site_.Serve("/book/sort1/0/1.htm", CategoryPage(kHandMadeRows));
    ASSERT_TRUE(AppendBookRecord(JoinPath(Folder(), kBookshelfFileName),
                                 {"Shelved", "/book/9/index.html", "c", "a", "1", "d", "s"}));
    const auto secondSite = [&] {
        const auto& sources = P().state.sources.sources;
        for (std::size_t i = 0; i < sources.size(); ++i)
            if (sources[i].demoSite == 2) return static_cast<qsizetype>(i);
        return qsizetype{-1};
    };
    struct Case {
        const char* name;
        std::function<void()> moveOn;
    };
    const std::vector<Case> cases = {
        {"another tab",
         [&] {
             P().state.siteBase = demoBase;
             ClickTab(3);
         }},
        {"home", [&] { ClickTab(1); }},
        {"the shelf",
         [&] {
             ClickTab(1);
             ClickAt(1 + 450 + 30, 83 + 130 + 10);
         }},
        {"a search",
         [&] {
             P().state.siteBase = demoBase;
             ClickTab(1);
             // Two characters of a title (three UTF-8 bytes each) find books.
             SearchBox().SetText(Utf8ToGbk(P().demo->Site().Catalog().Books()[0].title.substr(0, 6)));
             now_ += 60000;
             RequestSearch(P(), P().mainWindow->skin.searchButton->GetControlIndex());
         }},
        // Through the source link's menu, which home shows.
        {"another source's tab",
         [&] {
             ClickTab(1);
             ClickAt(1 + 450 + 30, 83 + 152 + 10);
             auto* menu = Window().findChild<gui::PopupMenu*>(QStringLiteral("sourceMenu"));
             ASSERT_NE(menu, nullptr);
             ASSERT_GE(secondSite(), 0);
             menu->actions().at(secondSite())->trigger();
             menu->hide();
             ClickTab(2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Tab 2 of the built-in source, from the site that holds its answer.
        P().state.siteBase = site_.Base();
        site_.Hold(true);
        const std::size_t asked = site_.Log().size();
        ClickTab(2);
        ASSERT_TRUE(WaitFor([&] { return site_.Log().size() > asked; }));
        c.moveOn();
        ASSERT_FALSE(HasFatalFailure());
        // Whatever the reader moved on to has arrived; only the held list is out.
        ASSERT_TRUE(
            WaitFor([&] { return P().state.listWorkersInFlight == 1 && P().workers.Running() == 1; }));
        const NovelRows rows = P().state.ResultRows;
        const auto cells = ListCells();
        const Text status = P().mainWindow->skin.statusLabel->GetText();
        EXPECT_TRUE(List().RowCount() == 0 || ListShowsResultRows());

        site_.Hold(false);
        ASSERT_TRUE(WaitForWorkers());
        QCoreApplication::processEvents();
        EXPECT_EQ(P().state.ResultRows, rows);
        EXPECT_EQ(ListCells(), cells);
        EXPECT_EQ(P().mainWindow->skin.statusLabel->GetText(), status);
        EXPECT_FALSE(P().mainWindow->controls.loadingIndicator->Visible());
    }
    // The last case ends on the second site's list.
    EXPECT_GT(List().RowCount(), 1);
    EXPECT_NE(P().state.ResultRows.Row(1).address.find(P().demo->SecondBaseAddress()), std::string::npos);
}

}  // namespace
}  // namespace novel::app::maintest
