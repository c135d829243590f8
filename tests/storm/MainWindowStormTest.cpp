#include <algorithm>
#include <optional>

#include "demo/DemoRng.h"
#include "library/Bookshelf.h"
#include "runtime/core/Gbk.h"
#include "runtime/core/Texts.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/storm/SlowDemo.h"

namespace novel::app::maintest {
namespace {

// The bookshelf link on the home panel.
constexpr int kShelfLinkX = 1 + 450 + 30;
constexpr int kShelfLinkY = 83 + 130 + 10;

class MainWindowStorm : public MainWindowTest {
protected:
    void SetUp() override {
        Start();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(slow_.Ok()) << slow_.Error();
        P().state.siteBase = slow_.BaseAddress();
        const auto& books = slow_.Site().Catalog().Books();
        // Two characters of a title (three UTF-8 bytes each) find books; the
        // Latin word finds none.
        keywords_ = {Utf8ToGbk(books[0].title.substr(0, 6)), Utf8ToGbk(books[5].title.substr(0, 6)), "zz"};
    }

    void Search(const Text& keyword) {
        now_ += 31000;  // the previous search is always long enough ago
        SearchBox().SetText(keyword);
        RequestSearch(P(), P().mainWindow->skin.searchButton->GetControlIndex());
    }

    // The first row is added through the list's menu when the list has one;
    // what the message and the shelf must then show is recorded: a book
    // already on the shelf is said to be there and not added again.
    void AddFirstRow() {
        if (List().RowCount() == 0 || P().state.ResultRows.IsEmpty()) return;
        List().SetSelectedRow(0);
        NovelRow record = P().state.ResultRows.Row(1);
        const bool already = std::any_of(shelved_.begin(), shelved_.end(), [&](const NovelRow& shelved) {
            return shelved.address == record.address;
        });
        expectedMessages_.push_back(
            {"     " + record.name + Text(already ? texts::kAlreadyOnShelfTail : texts::kAddedToShelfTail),
             true});
        if (!already) shelved_.push_back(std::move(record));
        P().mainWindow->controls.menu->onItemClicked(main_window::kMenuItemAddToShelf);
    }

    demo::DemoServer slow_{storm::SlowDemoOptions()};
    std::vector<Text> keywords_;
    std::vector<Message> expectedMessages_;
    std::vector<NovelRow> shelved_;
};

TEST_F(MainWindowStorm, TabsSearchesAndTheShelfEndWithTheListShowingResultRows) {
    demo::DemoRng dice(7);
    for (int click = 0; click < 400; ++click) {
        const int what = dice.Below(20);
        if (what < 12) {
            ClickTab(dice.Between(1, 9));
        } else if (what < 16) {
            Search(dice.Pick(keywords_));
        } else if (what < 18) {
            ClickTab(1);
            ClickAt(kShelfLinkX, kShelfLinkY);
        } else {
            AddFirstRow();
        }
        // Now and then let some answers in before the next click.
        if (dice.Below(4) == 0) QTest::qWait(dice.Between(0, 5));
        QCoreApplication::processEvents();
        // Between a click and its answer the list is empty; otherwise it
        // shows ResultRows.
        ASSERT_TRUE(List().RowCount() == 0 || ListShowsResultRows()) << "click " << click;
    }
    ClickTab(3);  // the storm ends on a list, so the list is shown at the end
    ASSERT_TRUE(WaitForWorkers());
    QCoreApplication::processEvents();

    EXPECT_TRUE(InListMode());
    EXPECT_TRUE(ListShowsResultRows());
    EXPECT_FALSE(P().mainWindow->controls.loadingIndicator->Visible());
    EXPECT_EQ(messages_, expectedMessages_);
    const std::optional<NovelRows> shelf = ReadBookshelf(JoinPath(Folder(), kBookshelfFileName));
    ASSERT_EQ(shelf.has_value(), !shelved_.empty());
    std::vector<NovelRow> records;
    for (std::size_t r = 1; shelf && r <= shelf->Rows(); ++r) records.push_back(shelf->Row(r));
    EXPECT_EQ(records, shelved_);
}

}  // namespace
}  // namespace novel::app::maintest
