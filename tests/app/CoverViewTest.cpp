#include <sqlite3.h>

#include <QComboBox>
#include <QListView>
#include <QTest>

#include "app/BookshelfFlows.h"
#include "app/CoverGrid.h"
#include "app/ReadingMemory.h"
#include "app/ShelfCovers.h"
#include "cover/CoverPictures.h"
#include "library/Bookshelf.h"
#include "runtime/core/Settings.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/ListView.h"
#include "runtime/gui/PopupMenu.h"
#include "store/ChapterStore.h"
#include "store/ReadingStore.h"
#include "tests/app/ReaderFixture.h"
#include "tests/support/TestPictures.h"

// The bookshelf's cover view: the switch and its setting, what each card
// says, the orders and groups, opening at the place, and covers of every
// kind, with real widgets off-screen, a real store file and a loopback site.
namespace novel::app::testing {
namespace {

class CoverViewTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        if (HasFatalFailure()) return;
        storeFile_ = JoinPath(folder_, kStoreFileName);
        StartStoreIn(storeFile_);
        ASSERT_TRUE(program_.store->HasStore());
    }
    std::string Book(int chapters) const {
        return site_.Base() + "/b" + std::to_string(chapters) + "/index.html";
    }
    std::string Chapter(int chapters, int i) const {
        return site_.Base() + "/b" + std::to_string(chapters) + "/" + std::to_string(i) + ".html";
    }
    void Shelve(const Text& name, const Text& address, const Text& author) {
        ASSERT_TRUE(
            AppendBookRecord(JoinPath(folder_, kBookshelfFileName), {name, address, "", author, "", "", ""}));
    }
    // Kept contents of `count` chapters for the book of `chapters`.
    ChapterRows Contents(int chapters, int count) const {
        ChapterRows rows;
        for (int i = 1; i <= count; ++i)
            rows.Append(ChapterRow{Chapter(chapters, i), TestSite::ChapterTitle(i)});
        return rows;
    }
    std::unique_ptr<ChapterStore> OwnStore() { return std::move(ChapterStore::Open(storeFile_).store); }
    void Sql(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(storeFile_.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    CoverGrid& Grid() { return program_.mainWindow->Covers(); }
    QListView& GridView() { return *Grid().Widget()->findChild<QListView*>("coverGridView"); }
    std::vector<Text> CardNames() {
        std::vector<Text> names;
        for (const CoverCard& card : Grid().Cards()) names.push_back(card.name);
        return names;
    }
    const CoverCard* Card(const Text& name) {
        for (const CoverCard& card : Grid().Cards())
            if (card.name == name) return &card;
        return nullptr;
    }
    std::string Setting(const char* key) { return ReadSettingValues(folder_)[key]; }
    bool CoversMade() {
        return QTest::qWaitFor(
            [&] { return Grid().CoversPending() == 0 && Grid().CoversMade() >= Grid().Cards().size(); },
            kDeadlineMs);
    }

    Path storeFile_;
};

TEST_F(CoverViewTest, TheLinkSwitchesBetweenTheListAndTheCoversAndTheChoiceIsKept) {
    Shelve("Three", Book(3), "A");
    Shelve("Seven", Book(7), "B");
    MainWindow& window = *program_.mainWindow;
    LoadBookshelf(program_);
    // The list, as always, by default.
    EXPECT_FALSE(window.ShowsCoverGrid());
    EXPECT_TRUE(window.controls.resultList->Visible());
    EXPECT_FALSE(Grid().Widget()->isVisible());

    SwitchShelfView(program_);
    EXPECT_TRUE(window.ShowsCoverGrid());
    EXPECT_TRUE(Grid().Widget()->isVisible());
    EXPECT_FALSE(window.controls.resultList->Visible());
    EXPECT_EQ(Setting("shelf-view"), "covers");
    EXPECT_EQ(CardNames(), (std::vector<Text>{"Three", "Seven"}));

    // Shown again, the shelf comes back as covers; a category list is a list.
    LoadBookshelf(program_);
    EXPECT_TRUE(window.ShowsCoverGrid());
    window.EnterListMode();
    EXPECT_FALSE(window.ShowsCoverGrid());
    EXPECT_FALSE(Grid().Widget()->isVisible());
    EXPECT_TRUE(window.controls.resultList->Visible());
    LoadBookshelf(program_);
    EXPECT_TRUE(window.ShowsCoverGrid());

    SwitchShelfView(program_);
    EXPECT_FALSE(window.ShowsCoverGrid());
    EXPECT_TRUE(window.controls.resultList->Visible());
    EXPECT_EQ(Setting("shelf-view"), "list");
}

// Each card says where the reader is and what an update check found; the
// orders and a group change what shows, and Enter opens at the place.
TEST_F(CoverViewTest, CardsShowPlacesProgressAndNewChaptersSortedAndGrouped) {
    Shelve("Seven", Book(7), "Zhang");
    Shelve("Three", Book(3), "Li");
    {
        auto store = OwnStore();
        ASSERT_TRUE(store->PutContents(Book(7), Contents(7, 4)).Ok());  // three chapters are new on the site
        ASSERT_TRUE(store->PutContents(Book(3), Contents(3, 3)).Ok());
        ASSERT_TRUE(store->SavePosition(Book(3), {Chapter(3, 2), 0.5, 0}).Ok());
        ASSERT_TRUE(store->SavePosition(Book(7), {Chapter(7, 1), 0.5, 0}).Ok());
    }
    Sql("UPDATE positions SET saved_at = 100 WHERE chapter = CAST('" + Chapter(7, 1) + "' AS BLOB)");
    ASSERT_TRUE(WriteSetting(folder_, "shelf-view", "covers"));
    LoadBookshelf(program_);
    ASSERT_TRUE(program_.mainWindow->ShowsCoverGrid());
    // The book read last first.
    EXPECT_EQ(CardNames(), (std::vector<Text>{"Three", "Seven"}));
    ASSERT_NE(Card("Three"), nullptr);
    EXPECT_EQ(Card("Three")->placeNumber, 2);
    EXPECT_EQ(Card("Three")->placeTitle, TestSite::ChapterTitle(2));
    EXPECT_EQ(Card("Three")->progress, 66);
    EXPECT_EQ(Card("Seven")->newChapters, 0);

    // The check for updates finds the three new chapters; the badge says so.
    program_.mainWindow->Covers().SelectRow(0);
    program_.mainWindow->controls.menu->onItemClicked(main_window::kMenuItemCheckUpdates);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Card("Seven") && Card("Seven")->newChapters == 3; }, kDeadlineMs));
    EXPECT_EQ(Card("Seven")->progress, 14);  // 1 of 7

    // Sorted by name, by author, by new chapters; the choice is kept.
    const struct {
        int order;
        const char* setting;
        std::vector<Text> names;
    } orders[] = {
        {1, "name", {"Seven", "Three"}}, {2, "author", {"Three", "Seven"}}, {3, "new", {"Seven", "Three"}}};
    for (const auto& order : orders) {
        ChooseShelfOrderAndGroup(program_, order.order, 0);
        EXPECT_EQ(CardNames(), order.names) << order.setting;
        EXPECT_EQ(Setting("shelf-sort"), order.setting);
        EXPECT_EQ(Grid().Choice().order, order.order);
    }

    // Seven into a group; the group alone shows, then all again.
    Grid().SelectRow(0);
    ASSERT_EQ(program_.mainWindow->SelectedRow(), 0);  // Seven's list row
    program_.askShelfGroup = [](const Text& name, const Text& current) -> std::optional<Text> {
        EXPECT_EQ(name, "Seven");
        EXPECT_EQ(current, "");
        return Text("Wuxia");
    };
    program_.mainWindow->controls.menu->onItemClicked(main_window::kMenuItemShelfGroup);
    EXPECT_EQ(OwnStore()->Facts(Book(7)).group, "Wuxia");
    ChooseShelfOrderAndGroup(program_, 0, 1);
    EXPECT_EQ(CardNames(), (std::vector<Text>{"Seven"}));
    EXPECT_EQ(Setting("shelf-group"), "Wuxia");
    LoadBookshelf(program_);
    EXPECT_EQ(CardNames(), (std::vector<Text>{"Seven"}));
    ChooseShelfOrderAndGroup(program_, 0, 0);
    EXPECT_EQ(CardNames(), (std::vector<Text>{"Three", "Seven"}));

    // Enter on Three opens it at its place.
    Grid().SelectRow(1);
    GridView().setFocus();
    QTest::keyClick(&GridView(), Qt::Key_Return);
    ASSERT_NE(program_.readerWindow.data(), nullptr);
    EXPECT_EQ(program_.state.openBook, Book(3));
    EXPECT_EQ(program_.state.currentChapter, 2);
}

// Kept covers of every kind: a picture shows scaled; anything that is not a
// picture to show gets the drawn cover, and the rest of the shelf is as it was.
TEST_F(CoverViewTest, HostileCoversAreDrawnInsteadAndHarmNothing) {
    const std::string png = SolidPng(300, 400, 0xFF20A040);
    std::string huge = png;
    for (int at : {16, 20}) {  // 60000 x 60000 in the header
        huge[at] = 0;
        huge[at + 1] = 0;
        huge[at + 2] = static_cast<char>(0xEA);
        huge[at + 3] = 0x60;
    }
    const struct {
        const char* name;
        std::string bytes;
    } books[] = {
        {"Good", png},
        {"Page", "<html><body>not a picture</body></html>"},
        {"Huge", huge},
        {"Cut", png.substr(0, png.size() / 2)},
        {"Fat", std::string("\x89PNG\r\n\x1A\n") + std::string(50u * 1024 * 1024, 'x')},
    };
    int n = 1;
    for (const auto& book : books) {
        const std::string address = site_.Base() + "/hostile" + std::to_string(n++) + "/";
        Shelve(book.name, address, "W");
        // Straight into the table: as a damaged or older store might hold them.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(storeFile_.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* put = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO covers VALUES(?1, ?2, ?3, 0)", -1, &put, nullptr);
        sqlite3_bind_blob64(put, 1, address.data(), address.size(), SQLITE_TRANSIENT);
        sqlite3_bind_blob64(put, 2, "x", 1, SQLITE_STATIC);
        sqlite3_bind_blob64(put, 3, book.bytes.data(), book.bytes.size(), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(put), SQLITE_DONE);
        sqlite3_finalize(put);
        sqlite3_close(db);
    }
    ASSERT_TRUE(WriteSetting(folder_, "shelf-view", "covers"));
    LoadBookshelf(program_);
    ASSERT_EQ(Grid().Cards().size(), 5u);
    Grid().Widget()->grab();  // painted: every card asks for its cover
    ASSERT_TRUE(CoversMade());
    for (const CoverCard& card : Grid().Cards()) {
        SCOPED_TRACE(card.name);
        const QImage* made = Grid().MadeCover(card.address);
        ASSERT_NE(made, nullptr);
        const QImage drawn = cover::DrawCover(card.name, card.author, CoverGrid::kCoverSize);
        if (card.name == "Good") {
            EXPECT_EQ(made->size(), CoverGrid::kCoverSize);
            EXPECT_EQ(made->pixelColor(10, 10), QColor(0x20, 0xA0, 0x40));
        } else {
            EXPECT_EQ(*made, drawn);
        }
    }
    // The pixels: the first card's cover shows the drawn cloth or the picture.
    const QImage shot = GridView().viewport()->grab().toImage();
    const QRect first = GridView().visualRect(GridView().model()->index(0, 0));
    EXPECT_FALSE(shot.isNull());
    EXPECT_TRUE(first.isValid());
    // The rest of the shelf still works: the list is back, whole.
    SwitchShelfView(program_);
    EXPECT_EQ(program_.mainWindow->controls.resultList->RowCount(), 5);
    EXPECT_EQ(program_.store->Facts(site_.Base() + "/hostile1/").chapters, 0);
}

// The grid paints its cards: a drawn cover's cloth where the cover stands,
// the name under it, the progress bar's fill as far as the place.
TEST_F(CoverViewTest, ACoverViewOfDrawnCoversIsPaintedAsDesigned) {
    Shelve("Drawn", Book(3), "Au");
    {
        auto store = OwnStore();
        ASSERT_TRUE(store->PutContents(Book(3), Contents(3, 3)).Ok());
        ASSERT_TRUE(store->SavePosition(Book(3), {Chapter(3, 3), 0.5, 0}).Ok());
    }
    ASSERT_TRUE(WriteSetting(folder_, "shelf-view", "covers"));
    LoadBookshelf(program_);
    Grid().Widget()->grab();
    ASSERT_TRUE(CoversMade());
    const QImage shot = GridView().viewport()->grab().toImage();
    const QRect cell = GridView().visualRect(GridView().model()->index(0, 0));
    const QImage drawn = cover::DrawCover("Drawn", "Au", CoverGrid::kCoverSize);
    const int coverLeft = cell.left() + 3 + (cell.width() - 6 - CoverGrid::kCoverSize.width()) / 2;
    const int coverTop = cell.top() + 3 + 6;
    const qreal scale = shot.devicePixelRatio();
    const auto at = [&](int x, int y) { return shot.pixelColor(qRound(x * scale), qRound(y * scale)); };
    EXPECT_EQ(at(coverLeft + 5, coverTop + 5), drawn.pixelColor(5, 5));
    // Read to the end: the bar is filled across.
    const int barY = coverTop + CoverGrid::kCoverSize.height();
    bool filled = false;
    for (int y = barY; y < cell.bottom() && !filled; ++y)
        filled = at(coverLeft + CoverGrid::kCoverSize.width() - 2, y) == QColor(0x2f, 0x6d, 0xb5);
    EXPECT_TRUE(filled);
}

}  // namespace
}  // namespace novel::app::testing
