/*
 * Tests the main window's search: a keyword typed in the search box is sent by RequestSearch with
 * the search button's control index, or by Enter. The fixture's site answers the request, and the
 * rows land in P().state.ResultRows and the list. SearchTimes, kept in the program folder, stamps
 * each source's last finished search with the fixture clock now_, and a new search less than 30000
 * after it is refused. StartSearching must run first in each test: it starts the program, waits
 * for its workers and serves the "moon" answer. Searches() counts the requests the site logged.
 */
#include <QGuiApplication>
#include <QTest>

#include "reader/SearchTimes.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/DisplayText.h"
#include "tests/app/MainWindowFixture.h"

namespace novel::app::maintest {
namespace {

// The site's search answer: one result-table row.
std::string ResultTablePage(const std::string& name) {
    // Only the name varies; the tests read it back as row 1's name.
    return "<table><tr><td class=\"odd\"><a href=\"/info/7.htm\">" + name +
           "</a></td> <td class=\"even\"><a href=\"/book/7/index.html\" target=\"_blank\">Chapter "
           "70</a></td> "
           "<td class=\"odd\">Cai</td> <td class=\"even\">70000</td> <td class=\"odd\" "
           "align=\"center\">2013-03-04</td> "
           "<td class=\"even\" align=\"center\">done</td></tr></table>";
}

// A served address is kSearchTarget, the keyword unencoded, then kSearchType; Searches() counts
// requests by this prefix alone.
const std::string kSearchTarget = "/modules/article/search.php?searchkey=";
const std::string kSearchType = "&searchtype=articlename";

class SearchTest : public MainWindowTest {
protected:
    void StartSearching() {
        Start(true);
        // An ASSERT inside Start returns only from Start, so this check keeps StartSearching from
        // going on after a fatal failure there.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitForWorkers());
        site_.Serve(kSearchTarget + "moon" + kSearchType, ResultTablePage("Moon"));
    }
    // The index RequestSearch compares against; Button() + 1 stands for any other control.
    std::int32_t Button() { return P().mainWindow->skin.searchButton->GetControlIndex(); }
    // When the chosen source's last search ended, as the program folder keeps it.
    std::optional<std::int64_t> LastSearch() {
        return SearchTimes(P().state.settings.programFolder).Last(P().state.source.name);
    }
    void SetLastSearch(std::int64_t when) {
        ASSERT_TRUE(SearchTimes(P().state.settings.programFolder).Record(P().state.source.name, when));
    }
    int Searches() {
        // rfind(prefix, 0) == 0 is a prefix test, so
        // "/modules/article/search.php?searchkey=moon&searchtype=articlename" counts once whatever
        // the keyword.
        int count = 0;
        for (const auto& target : site_.Log()) count += target.rfind(kSearchTarget, 0) == 0 ? 1 : 0;
        return count;
    }
};

TEST_F(SearchTest, EnterInTheSearchBoxDoesWhatTheButtonDoes) {
    StartSearching();
    SearchBox().SetText("moon");
    RequestSearch(P(), Button());
    EXPECT_TRUE(InListMode());
    ASSERT_TRUE(WaitForWorkers());
    const NovelRows byButton = P().state.ResultRows;
    ASSERT_EQ(byButton.Rows(), 1u);
    EXPECT_EQ(byButton.Row(1).name, "Moon");
    // The stamp is the fixture clock's value at the time of the search.
    EXPECT_EQ(LastSearch(), std::optional<std::int64_t>(now_.load()));

    // Steps the clock a full 30000 past the stamp so the second search is not refused.
    now_ += 30000;
    SelectCategory(P(), 1);
    SearchBox().SetText("moon");
    QTest::keyClick(&SearchBox(), Qt::Key_Return);  // the box reports code 13
    ASSERT_TRUE(WaitForWorkers());
    EXPECT_EQ(P().state.ResultRows, byButton);
    EXPECT_TRUE(ListShowsResultRows());
    // Both the button search and the Enter search reached the site.
    EXPECT_EQ(Searches(), 2);
    EXPECT_EQ(site_.Log().back(), kSearchTarget + "moon" + kSearchType);
    // Another key, or another control's index, starts nothing.
    SearchBoxKey(P(), 'x');
    RequestSearch(P(), Button() + 1);
    // Checked at once: neither call started a worker, and neither gave a message.
    EXPECT_EQ(P().workers.Running(), 0);
    EXPECT_TRUE(messages_.empty());
}

TEST_F(SearchTest, AnEmptyKeywordOrTheHintIsRefusedWithAMessage) {
    StartSearching();
    // A default string_view is empty; the hint is the text the box shows as a prompt.
    for (std::string_view keyword : {std::string_view(), texts::kSearchHint}) {
        SearchBox().SetText(keyword);
        RequestSearch(P(), Button());
    }
    const Message refused{Text(texts::kEmptyKeyword), false};
    // Each refusal gives its own message, and neither sends a request or opens the list.
    EXPECT_EQ(messages_, (std::vector<Message>{refused, refused}));
    EXPECT_EQ(Searches(), 0);
    EXPECT_FALSE(List().Visible());
    EXPECT_TRUE(SearchBox().Visible());
}

TEST_F(SearchTest, ASearchWithinThirtySecondsOfTheLastIsRefused) {
    StartSearching();
    struct Case {
        std::uint32_t finished;
        std::uint32_t now;
        bool refused;
    };
    // Just below and at 30 s; a last search stamped ahead of the clock (the
    // clock was set back) holds nothing back.
    const Case cases[] = {
        {1000, 1000, true},
        {1000, 30999, true},
        {1000, 31000, false},
        {90000, 40000, false},
    };
    // The gap is now minus finished: 30999 − 1000 = 29999 is refused, 31000 − 1000 = 30000 is let
    // through, and 40000 − 90000 is negative and is let through as well.
    for (const Case& c : cases) {
        messages_.clear();
        // Re-seeded in every case, because a search that goes through stamps c.now and would shift
        // the next case.
        SetLastSearch(c.finished);
        now_ = c.now;
        SelectCategory(P(), 1);
        SearchBox().SetText("moon");
        // Counted per case, since earlier cases have already added requests.
        const int before = Searches();
        RequestSearch(P(), Button());
        ASSERT_TRUE(WaitForWorkers());
        if (c.refused) {
            EXPECT_EQ(messages_, (std::vector<Message>{{Text(texts::kSearchTooSoon), false}})) << c.now;
            EXPECT_EQ(Searches(), before);
            EXPECT_EQ(LastSearch(), std::optional<std::int64_t>(c.finished));
            EXPECT_FALSE(List().Visible());  // the window stays as it was
        } else {
            EXPECT_TRUE(messages_.empty()) << c.now;
            EXPECT_EQ(Searches(), before + 1);
            EXPECT_EQ(LastSearch(), std::optional<std::int64_t>(c.now));
        }
    }
}

// The "too soon" box leaves the window usable while it is open: a tab
// answers a real click, and the search box can be used again.
TEST_F(SearchTest, TheTooSoonBoxBlocksNoWindow) {
    recordMessages_ = false;
    StartSearching();
    // A stamp equal to the clock gives a gap of 0, well inside 30 s.
    SetLastSearch(now_.load());
    SearchBox().SetText("moon");
    QMessageBox* box = OpenMessageBox([this] { RequestSearch(P(), Button()); });
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), gui::ToDisplay(texts::kSearchTooSoon));
    // No modal window means the box leaves input to the main window open.
    EXPECT_EQ(QGuiApplication::modalWindow(), nullptr);
    ClickTabAsTheUserWould(2);
    EXPECT_TRUE(WaitFor([this] { return InListMode(); }));
    EXPECT_TRUE(box->isVisible());
    // Neither the refused search nor the tab click sent a search request.
    EXPECT_EQ(Searches(), 0);
}

TEST_F(SearchTest, ANovelPageGivesOneRowAndNeitherShapeAnEmptyList) {
    StartSearching();
    // No result table here, only a read link: the single row takes its name from the title
    // attribute and its address from the href.
    const std::string readLink =
        "<html><a class=\"btn\" href=\"/book/9/index.html\" title=\"Star Sea\" target=\"_blank\">" +
        std::string(texts::kReadLinkWord) + "</a></html>";
    site_.Serve(kSearchTarget + "star" + kSearchType, readLink);
    SearchBox().SetText("star");
    RequestSearch(P(), Button());
    ASSERT_TRUE(WaitForWorkers());
    const Text filler(texts::kUnreadableFiller);
    ASSERT_EQ(List().RowCount(), 1);
    EXPECT_EQ(ListCells()[0], (std::vector<Text>{"1", "Star Sea", filler, filler, filler, filler, filler}));
    EXPECT_EQ(P().state.ResultRows.Row(1).address, "/book/9/index.html");

    now_ += 30000;
    SelectCategory(P(), 1);
    site_.Serve(kSearchTarget + "nothing" + kSearchType, "<html>no such book</html>");
    SearchBox().SetText("nothing");  // neither shape: the list says so
    RequestSearch(P(), Button());
    ASSERT_TRUE(WaitForWorkers());
    EXPECT_EQ(List().RowCount(), 0);
    EXPECT_TRUE(P().state.ResultRows.IsEmpty());
    // A search that finds nothing still stamps its end time.
    EXPECT_EQ(LastSearch(), std::optional<std::int64_t>(now_.load()));
    EXPECT_EQ(List().EmptyText(), gui::ToDisplay(texts::kSearchNothingFound));
    EXPECT_TRUE(messages_.empty());
}

}  // namespace
}  // namespace novel::app::maintest
