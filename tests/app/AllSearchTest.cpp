#include <QTest>
#include <filesystem>
#include <fstream>

#include "app/AllSearch.h"
#include "demo/DemoCatalog.h"
#include "reader/SearchTimes.h"
#include "runtime/core/Gbk.h"
#include "runtime/core/Settings.h"
#include "runtime/core/Texts.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/support/ThirdSearchSite.h"

namespace novel::app::maintest {
namespace {

std::string G(const std::string& utf8) { return Utf8ToGb18030(utf8); }

// The window searching every source: the demo library's two sites, a third
// site on loopback and one that refuses connections, in the program folder's
// sources/.
class AllSearchTest : public MainWindowTest {
protected:
    void StartWithSources() {
        // A title of the demo library that both its sites write alike, and
        // the two characters it starts with, which find a few books.
        for (const demo::DemoBook& book : catalog_.Books()) {
            const auto hits = catalog_.Search(book.title.substr(0, 6), false);
            if (book.id % 3 != 0 && hits.size() >= 2 && hits.size() <= 6) {
                book_ = &book;
                break;
            }
        }
        ASSERT_NE(book_, nullptr);
        third_ = std::make_unique<test::ThirdSearchSite>(std::vector<test::ThirdSearchSite::Book>{
            {" " + book_->title + "　", book_->author, "/book/1/"}, {"别传", book_->author, "/book/2/"}});
        ASSERT_TRUE(third_->Listen());
        const std::string sources = Folder() + "/sources";
        std::filesystem::create_directories(sources);
        std::ofstream(sources + "/third.json") << third_->SourceJson("第三书站");
        {
            // A port that was just served and is no more: connections are refused.
            test::LoopbackSite closed;
            ASSERT_TRUE(closed.Listen());
            refused_ = closed.Base();
        }
        std::string gone = third_->SourceJson("断线书站");
        gone.replace(gone.find(third_->Base()), third_->Base().size(), refused_);
        std::ofstream(sources + "/gone.json") << gone;
        Start();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(WaitForWorkers());
    }
    void Search(const std::string& typedUtf8) {
        SelectCategory(P(), 1);
        SearchBox().SetText(G(typedUtf8));
        RequestSearch(P(), P().mainWindow->skin.searchButton->GetControlIndex());
    }
    bool SearchEnded() {
        return WaitFor([this] { return P().state.listWorkersInFlight == 0; });
    }
    const Text& Status() { return P().state.StatusText(); }

    demo::DemoCatalog catalog_;
    const demo::DemoBook* book_ = nullptr;
    std::unique_ptr<test::ThirdSearchSite> third_;
    std::string refused_;
};

TEST_F(AllSearchTest, TheLinkTurnsTheSearchOfEverySourceOnAndSettingsIniKeepsIt) {
    StartWithSources();
    const MainWindowSkin& skin = P().mainWindow->skin;
    EXPECT_FALSE(P().state.searchAll);
    EXPECT_EQ(skin.allSourcesLink->GetText(), texts::kAllSourcesLink);
    // A real click on the link, right of the search button.
    ClickAt(skin.homePanel->GetLeft() + skin.allSourcesLink->GetLeft() + 10,
            skin.homePanel->GetTop() + skin.allSourcesLink->GetTop() + 10);
    EXPECT_TRUE(P().state.searchAll);
    EXPECT_EQ(skin.allSourcesLink->GetText(), texts::kAllSourcesLinkOn);
    EXPECT_EQ(ReadSettingValues(Folder())["searchAll"], "1");
    EXPECT_TRUE(ReadSearchAll(Folder()));
    ToggleAllSources(P());
    EXPECT_FALSE(ReadSearchAll(Folder()));
    EXPECT_EQ(skin.allSourcesLink->GetText(), texts::kAllSourcesLink);
}

TEST_F(AllSearchTest, RowsOfEverySourceShowOnceEachWithItsSourcesAndAFailingSourceIsNamed) {
    StartWithSources();
    ToggleAllSources(P());
    Search(book_->title.substr(0, 6));
    ASSERT_TRUE(SearchEnded());
    EXPECT_TRUE(InListMode());
    // The book all three sites have: one row, opened with the first source
    // that answered, its status naming that source and the count.
    const auto& books = P().state.foundBooks.Books();
    const auto found =
        std::find_if(books.begin(), books.end(), [&](const FoundBook& b) { return b.offers.size() == 3; });
    ASSERT_NE(found, books.end());
    const std::size_t row = static_cast<std::size_t>(found - books.begin()) + 1;
    ASSERT_EQ(P().state.ResultRows.Rows(), books.size());
    EXPECT_EQ(P().state.ResultRows.Row(row), found->Row());
    const Text status = ListCells()[row - 1][6];
    EXPECT_EQ(status, found->Row().status + Text(texts::kSourceRowSeparator) + found->FirstSource() +
                          Text(texts::kSourceCountHead) + "3" + Text(texts::kSourceCountTail));
    // The source that cannot be reached is named in the strip with why.
    EXPECT_NE(Status().find(G("断线书站")), std::string::npos) << Gb18030ToUtf8(Status());
    EXPECT_EQ(Status().rfind(texts::kSearchSourceFailedPrefix, 0), 0u) << Gb18030ToUtf8(Status());
    EXPECT_TRUE(messages_.empty());
    // The built-in source's interval holds for its next search, the others
    // are asked again.
    now_ += 5000;
    Search(book_->title.substr(0, 6));
    ASSERT_TRUE(SearchEnded());
    EXPECT_EQ(third_->Searches(), 2);
    EXPECT_NE(Status().find(G("演示书库：两次搜索的间隔时间不得少于 30 秒，还需等待 25 秒")),
              std::string::npos)
        << Gb18030ToUtf8(Status());
    for (const FoundBook& book : P().state.foundBooks.Books())
        for (const SourceRow& offer : book.offers) EXPECT_NE(offer.source, G("演示书库"));
}

TEST_F(AllSearchTest, ANewSearchCancelsTheOneRunningAndItsRowsNeverShow) {
    StartWithSources();
    ToggleAllSources(P());
    third_->Hold();
    Search(book_->title.substr(0, 6));
    ASSERT_TRUE(WaitFor([this] { return third_->Searches() == 0 && !P().state.ResultRows.IsEmpty(); }));
    now_ += 60000;
    Search("作者:" + book_->author);
    third_->Release();
    ASSERT_TRUE(SearchEnded());
    ASSERT_TRUE(WaitForWorkers());
    // Only the search by author's rows: every one by that author, none from
    // the second demo site, which cannot search so (the strip says).
    ASSERT_FALSE(P().state.ResultRows.IsEmpty());
    for (const FoundBook& book : P().state.foundBooks.Books())
        for (const SourceRow& offer : book.offers) {
            EXPECT_EQ(offer.row.author, G(book_->author));
            EXPECT_NE(offer.source, G("云阁书苑"));
        }
    EXPECT_NE(Status().find(G("云阁书苑") + Text(texts::kSearchNoAuthorSearch)), std::string::npos)
        << Gb18030ToUtf8(Status());
    EXPECT_EQ(third_->Served("/a"), 1);
}

}  // namespace
}  // namespace novel::app::maintest
