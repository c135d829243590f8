#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <filesystem>

#include "app/BookWork.h"
#include "app/BookshelfFlows.h"
#include "app/QtTranslations.h"
#include "app/ReadingMemory.h"
#include "library/Bookshelf.h"
#include "runtime/core/Gbk.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/PopupMenu.h"
#include "store/ChapterStore.h"
#include "store/ReadingStore.h"
#include "tests/app/ReaderFixture.h"

// Whole books from the main window's list: downloads, exports and the
// bookshelf's check for updates, with real widgets off-screen, a real store
// file and a loopback site.
namespace novel::app::testing {
namespace {

constexpr int kChapters = 6;

// Books of long chapters: "whole" has all six; "gap" answers its third with
// a stand-in page; "slow" holds every chapter back until released; "grow"
// has as many chapters as the test says.
class BookSite : public test::CountingSite {
public:
    BookSite() {
        Server().Get(R"(/(\w+)/index.html)",
                     [this](const httplib::Request& request, httplib::Response& response) {
                         Count(request.path);
                         const int count = request.matches[1] == "grow" ? growTo_.load() : kChapters;
                         response.set_content(TestSite::ContentsPage(count), "text/html");
                     });
        Server().Get(
            R"(/(\w+)/(\d+)\.html)", [this](const httplib::Request& request, httplib::Response& response) {
                Count(request.path);
                const int i = std::stoi(request.matches[2]);
                if (std::string(request.matches[1]).starts_with("slow")) WaitForRelease();
                if (request.matches[1] == "deny" && denying_) {
                    response.status = 403;
                    return;
                }
                const bool standIn = request.matches[1] == "gap" && i == 3;
                response.set_content(
                    standIn ? TestSite::ChapterSitePage(i) : TestSite::LongChapterPage(i, 40), "text/html");
            });
        Listen();
    }
    ~BookSite() { Stop(); }  // before growTo_ goes

    std::string Book(const std::string& name) const { return Base() + "/" + name + "/index.html"; }
    std::string Chapter(const std::string& name, int i) const {
        return Base() + "/" + name + "/" + std::to_string(i) + ".html";
    }
    void GrowTo(int count) { growTo_ = count; }
    void Deny(bool deny) { denying_ = deny; }

private:
    std::atomic<int> growTo_{4};
    std::atomic<bool> denying_{false};
};

class BookWorkTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        if (HasFatalFailure()) return;
        storeFile_ = JoinPath(folder_, kStoreFileName);
    }
    void TearDown() override {
        site_.Release();
        ReaderTest::TearDown();
    }

    void StartStore() {
        StartStoreIn(storeFile_);
        ASSERT_TRUE(program_.store->HasStore());
    }
    void Menu(int item) { program_.mainWindow->controls.menu->onItemClicked(item); }

    // Waits for the next message box not read yet and gives its text.
    Text NextMessage() {
        if (!QTest::qWaitFor([&] { return seenMessages_ < messages_.size(); }, kDeadlineMs))
            return "(no message)";
        return messages_[seenMessages_++];
    }
    bool Idle() {
        return QTest::qWaitFor(
            [&] { return program_.bookWork.jobs.empty() && program_.workers.Running() == 0; }, kDeadlineMs);
    }
    std::unique_ptr<ChapterStore> OpenStoreFile() { return std::move(ChapterStore::Open(storeFile_).store); }
    int StoredOf(const std::string& book) {
        auto store = OpenStoreFile();
        int stored = 0;
        for (int i = 1; i <= kChapters; ++i) stored += store->HasChapter(books_.Chapter(book, i)) ? 1 : 0;
        return stored;
    }
    static bool Holds(const Text& text, std::string_view part) { return text.find(part) != Text::npos; }
    // Waits for a message box that holds `part`, passing over the others.
    bool MessageHolding(std::string_view part) {
        for (Text said = NextMessage(); said != "(no message)"; said = NextMessage())
            if (Holds(said, part)) return true;
        return false;
    }
    static Text Titled(const Text& name) { return Text(texts::kBookOpen) + name + Text(texts::kBookClose); }

    BookSite books_;
    Path storeFile_;
    std::size_t seenMessages_ = 0;
};

TEST_F(BookWorkTest, TheListMenuOffersTheBookItemsAndTheShelfAloneItsCheck) {
    gui::PopupMenu& menu = *program_.mainWindow->controls.menu;
    for (int item :
         {main_window::kMenuItemDownload, main_window::kMenuItemExportEpub, main_window::kMenuItemExportTxt})
        EXPECT_TRUE(menu.actions().at(item)->isVisible());
    auto checkShown = [&] {
        program_.mainWindow->controls.resultList->onItemRightClicked(0, QPoint(100, 100));
        const bool shown = menu.actions().at(main_window::kMenuItemCheckUpdates)->isVisible();
        menu.close();
        return shown;
    };
    // A category or search list.
    ListBook("Whole", books_.Book("whole"));
    EXPECT_FALSE(checkShown());
    // The bookshelf.
    ASSERT_TRUE(AppendBookRecord(JoinPath(folder_, kBookshelfFileName),
                                 {"Whole", books_.Book("whole"), "", "", "", "", ""}));
    LoadBookshelf(program_);
    program_.mainWindow->controls.resultList->SetSelectedRow(0);
    EXPECT_TRUE(checkShown());
}

TEST_F(BookWorkTest, WithoutAStoreEveryItemSaysWhyItCannotWork) {
    // store=off (the fixture's settings).
    ListBook("Whole", books_.Book("whole"));
    for (int item : {main_window::kMenuItemDownload, main_window::kMenuItemExportEpub,
                     main_window::kMenuItemCheckUpdates}) {
        Menu(item);
        ASSERT_FALSE(messages_.empty());
        EXPECT_EQ(messages_.back(), Text(texts::kBookWorkStoreOff));
        messages_.clear();
    }
    EXPECT_TRUE(program_.bookWork.jobs.empty());
    EXPECT_EQ(books_.Served("/whole/index.html"), 0);
}

TEST_F(BookWorkTest, ADownloadStoresEveryChapterShowsItsProgressAndSaysWhatItStored) {
    StartStore();
    program_.mainWindow->PlaceList();
    const int fullList = program_.mainWindow->controls.resultList->height();
    ASSERT_EQ(fullList, main_window::kListHeight);
    ListBook("Whole", books_.Book("whole"));
    Menu(main_window::kMenuItemDownload);
    // The strip shows the job at once, and the list makes room for it.
    ASSERT_EQ(program_.mainWindow->JobLines().size(), 1u);
    EXPECT_TRUE(Holds(program_.mainWindow->JobLines()[0].text, "Whole"));
    EXPECT_EQ(program_.mainWindow->controls.resultList->height(), fullList - main_window::kJobRowHeight);

    const Text said = NextMessage();
    EXPECT_TRUE(Holds(said, texts::kDownloadDone)) << said;
    EXPECT_TRUE(Holds(said, Text(texts::kDownloadStoredPrefix) + "6")) << said;
    ASSERT_TRUE(Idle());
    EXPECT_EQ(StoredOf("whole"), kChapters);
    EXPECT_TRUE(program_.mainWindow->JobLines().empty());
    EXPECT_EQ(program_.mainWindow->controls.resultList->height(), fullList);
}

// A download whose own connection to the store cannot be opened says so, and
// gives no counts (none were read): nothing is fetched, nothing called done.
TEST_F(BookWorkTest, ADownloadThatCannotOpenTheStoreSaysSoWithoutCounts) {
    StartStore();
    // The program's own connection stays open; a new one finds a folder there.
    std::filesystem::rename(storeFile_, storeFile_ + ".moved");
    std::filesystem::create_directory(storeFile_);
    ListBook("Whole", books_.Book("whole"));
    Menu(main_window::kMenuItemDownload);
    const Text said = NextMessage();
    EXPECT_TRUE(Holds(said, Titled("Whole") + Text(texts::kDownloadStoreUnopened))) << said;
    EXPECT_FALSE(Holds(said, texts::kDownloadAllPrefix)) << said;
    EXPECT_FALSE(Holds(said, texts::kDownloadDone)) << said;
    ASSERT_TRUE(Idle());
    EXPECT_EQ(books_.Served("/whole/index.html"), 0);
}

TEST_F(BookWorkTest, AStandInPageIsNotStoredIsListedWithItsReasonAndTheNextRunFetchesOnlyIt) {
    StartStore();
    ListBook("Gap", books_.Book("gap"));
    Menu(main_window::kMenuItemDownload);
    Text said = NextMessage();
    EXPECT_TRUE(Holds(said, texts::kDownloadIncomplete)) << said;
    EXPECT_TRUE(Holds(said, Text(texts::kChapterNumberPrefix) + "3" + Text(texts::kChapterNumberSuffix) +
                                TestSite::ChapterTitle(3) + Text(texts::kExportMissingReasonSeparator) +
                                Text(texts::kReasonStandIn)))
        << said;
    ASSERT_TRUE(Idle());
    EXPECT_EQ(StoredOf("gap"), kChapters - 1);

    // Run again: only the missing chapter is asked for.
    Menu(main_window::kMenuItemDownload);
    said = NextMessage();
    EXPECT_TRUE(Holds(said, Text(texts::kDownloadBeforePrefix) + "5")) << said;
    ASSERT_TRUE(Idle());
    EXPECT_EQ(books_.Served("/gap/3.html"), 2);
    EXPECT_EQ(books_.Served("/gap/2.html"), 1);
}

// A site that refuses is paused, its time left shown in the strip; once it
// answers again, "下载全书" again goes to it at once and completes.
TEST_F(BookWorkTest, APausedSiteShowsItsTimeLeftAndADownloadAgainTriesItAtOnce) {
    StartStore();
    books_.Deny(true);
    ListBook("Deny", books_.Book("deny"));
    Menu(main_window::kMenuItemDownload);
    EXPECT_TRUE(MessageHolding(texts::kDownloadIncomplete));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(StoredOf("deny"), 0);
    const MainWindow& window = *program_.mainWindow;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.PauseLines().empty(); }, kDeadlineMs));
    const Text line = window.PauseLines()[0].text;
    EXPECT_TRUE(Holds(line, HostScheduler::HostKey(books_.Base()) + Text(texts::kSitePausedLeftPrefix)))
        << line;
    EXPECT_TRUE(Holds(line, texts::kSitePausedLeftSuffix)) << line;

    books_.Deny(false);
    Menu(main_window::kMenuItemDownload);
    EXPECT_TRUE(MessageHolding(texts::kDownloadDone));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(StoredOf("deny"), kChapters);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.PauseLines().empty(); }, kDeadlineMs));
}

TEST_F(BookWorkTest, TheCancelLinkStopsADownloadAndClosingTheProgramStopsTheRest) {
    StartStore();
    ListBook("Slow", books_.Book("slow"));
    Menu(main_window::kMenuItemDownload);
    // Two books at once; the same book twice is refused.
    ListBook("Whole", books_.Book("slow2"));
    Menu(main_window::kMenuItemDownload);
    ASSERT_EQ(program_.bookWork.jobs.size(), 2u);
    ListBook("Slow", books_.Book("slow"));
    Menu(main_window::kMenuItemDownload);
    ASSERT_FALSE(messages_.empty());
    EXPECT_EQ(messages_.back(), Text(texts::kBookWorkAlreadyRunning));
    seenMessages_ = messages_.size();

    // Both are under way; the site's two connections may go to either book
    // (the per-host limit holds across both), so the first may still be queued.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return books_.Served("/slow/1.html") + books_.Served("/slow2/1.html") > 0; }, kDeadlineMs));
    // Whether the first job's contents count as read depends on whether its
    // worker's hand-over has run yet; the words follow what it knows.
    const bool contentsRead = program_.bookWork.jobs.front().contentsRead;
    CancelBookJob(program_, 0);
    // Told at once; the row goes at once, the job once its worker has ended.
    ASSERT_EQ(messages_.size(), seenMessages_ + 1);
    const Text said = NextMessage();
    EXPECT_TRUE(
        Holds(said, contentsRead ? texts::kDownloadCancelled : texts::kDownloadCancelledBeforeContents))
        << said;
    EXPECT_EQ(program_.mainWindow->JobLines().size(), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return program_.bookWork.jobs.size() == 1u; }, kDeadlineMs));
    EXPECT_EQ(messages_.size(), seenMessages_);  // and nothing more when it ends

    // The other download is still held by the site: closing ends it.
    EXPECT_TRUE(program_.workers.StopAll(std::chrono::seconds(10)));
}

TEST_F(BookWorkTest, TheUpdateCheckMarksAShelfBookAndOpeningItClearsTheMark) {
    StartStore();
    const Path shelf = JoinPath(folder_, kBookshelfFileName);
    ASSERT_TRUE(AppendBookRecord(shelf, {"Grow", books_.Book("grow"), "", "", "", "", ""}));
    ASSERT_TRUE(AppendBookRecord(shelf, {"Whole", books_.Book("whole"), "", "", "", "", ""}));
    const Text shelfBytes = ReadWholeFile(shelf).value_or("");
    LoadBookshelf(program_);
    program_.mainWindow->controls.resultList->SetSelectedRow(0);

    // The first check keeps the contents; nothing is new yet.
    Menu(main_window::kMenuItemCheckUpdates);
    EXPECT_EQ(NextMessage(), Text(texts::kShelfCheckNone));
    ASSERT_TRUE(Idle());
    // Two chapters appear: the second check finds them.
    books_.GrowTo(6);
    Menu(main_window::kMenuItemCheckUpdates);
    const Text said = NextMessage();
    EXPECT_EQ(said, Text(texts::kShelfCheckDonePrefix) + "1" + Text(texts::kShelfCheckDoneMiddle) + "2" +
                        Text(texts::kExportUntitledSuffix));
    ASSERT_TRUE(Idle());
    gui::ListView& list = *program_.mainWindow->controls.resultList;
    const Text marked = "Grow" + Text(texts::kNewChaptersPrefix) + "2" + Text(texts::kNewChaptersSuffix);
    EXPECT_EQ(list.CellText(0, 1), marked);
    EXPECT_EQ(list.CellText(1, 1), "Whole");
    // Shown again from the file, the mark is still there; the file is as it
    // was but for each book's latest chapter.
    LoadBookshelf(program_);
    EXPECT_EQ(list.CellText(0, 1), marked);
    EXPECT_EQ(ReadWholeFile(shelf).value_or(""),
              BookRecordLine({"Grow", books_.Book("grow"), TestSite::ChapterTitle(6), "", "", "", ""}) +
                  "\r\n" +
                  BookRecordLine({"Whole", books_.Book("whole"), TestSite::ChapterTitle(6), "", "", "", ""}) +
                  "\r\n");
    EXPECT_NE(shelfBytes, ReadWholeFile(shelf).value_or(""));

    // Opened, the book loses its mark, in the list and in the store.
    list.SetSelectedRow(0);
    Menu(main_window::kMenuItemRead);
    ASSERT_NE(program_.readerWindow.data(), nullptr);
    EXPECT_EQ(list.CellText(0, 1), "Grow");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return program_.store->NewChapters(books_.Book("grow")) == 0; }, kDeadlineMs));
    delete program_.readerWindow.data();

    // Marked again, then downloaded whole: the mark goes as well.
    books_.GrowTo(8);
    Menu(main_window::kMenuItemCheckUpdates);
    NextMessage();
    ASSERT_TRUE(Idle());
    ASSERT_EQ(list.CellText(0, 1),
              "Grow" + Text(texts::kNewChaptersPrefix) + "2" + Text(texts::kNewChaptersSuffix));
    list.SetSelectedRow(0);
    Menu(main_window::kMenuItemDownload);
    EXPECT_TRUE(Holds(NextMessage(), texts::kDownloadDone));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(list.CellText(0, 1), "Grow");
}

// After a check, the shelf's 最新章节 shows each book's newest chapter: in
// the list at once, and in its record, rewritten in place; a book that could
// not be checked keeps what it had.
TEST_F(BookWorkTest, TheUpdateCheckShowsEachBooksNewestChapterInTheListAndTheFile) {
    StartStore();
    const Path shelf = JoinPath(folder_, kBookshelfFileName);
    const NovelRow grow = {"Grow", books_.Book("grow"), "old", "A", "1", "2", "3"};
    const NovelRow gone = {"Gone", site_.Base() + "/gone/index.html", "kept", "B", "4", "5", "6"};
    ASSERT_TRUE(WriteWholeFile(shelf, BookRecordLine(grow) + "\r\n-- " + BookRecordLine(gone) + "\r\n"));
    LoadBookshelf(program_);
    gui::ListView& list = *program_.mainWindow->controls.resultList;
    list.SetSelectedRow(1);
    books_.GrowTo(5);
    Menu(main_window::kMenuItemCheckUpdates);
    NextMessage();
    ASSERT_TRUE(Idle());
    EXPECT_EQ(list.CellText(0, 2), TestSite::ChapterTitle(5));
    EXPECT_EQ(list.CellText(1, 2), "kept");
    EXPECT_EQ(list.SelectedRow(), 1);
    NovelRow newest = grow;
    newest.latestChapter = TestSite::ChapterTitle(5);
    EXPECT_EQ(ReadWholeFile(shelf).value_or(""),
              BookRecordLine(newest) + "\r\n-- " + BookRecordLine(gone) + "\r\n");
}

// The first of two downloads from one site holds the site's turns: the
// second says it is waiting. A cancel is answered at once, with what the
// download had: nothing stored in this run, the chapters stored before,
// the book's chapters in all.
TEST_F(BookWorkTest, AJobBehindAnotherSaysItWaitsAndACancelIsToldAtOnceWithItsCounts) {
    StartStore();
    {
        auto store = OpenStoreFile();
        for (int i : {1, 2})
            ASSERT_TRUE(
                store->PutChapter({books_.Chapter("slow", i), books_.Book("slow"), "t", "text", 1}).Ok());
    }
    ListBook("Slow", books_.Book("slow"));
    Menu(main_window::kMenuItemDownload);
    ListBook("Other", books_.Book("slow2"));
    Menu(main_window::kMenuItemDownload);
    const auto& lines = program_.mainWindow->JobLines();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program_.bookWork.jobs[0].contentsRead; }, kDeadlineMs));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FALSE(Holds(lines[0].text, texts::kJobQueued)) << lines[0].text;
    EXPECT_TRUE(Holds(lines[1].text, texts::kJobQueued)) << lines[1].text;

    CancelBookJob(program_, 0);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], Titled("Slow") + Text(texts::kDownloadCancelled) + "\n" +
                                Text(texts::kDownloadStoredPrefix) + "0" +
                                Text(texts::kDownloadStoredSuffix) + Text(texts::kDownloadBeforePrefix) +
                                "2" + Text(texts::kDownloadStoredSuffix) + Text(texts::kDownloadAllPrefix) +
                                "6" + Text(texts::kDownloadStoredSuffix));
    // The other one now has the site to itself; cancelled before its
    // contents were read, it says just that.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FALSE(Holds(lines[0].text, texts::kJobQueued)) << lines[0].text;
    if (!program_.bookWork.jobs.back().contentsRead) {
        CancelBookJob(program_, 0);
        EXPECT_EQ(messages_.back(), Titled("Other") + Text(texts::kDownloadCancelledBeforeContents));
    }
    books_.Release();
    EXPECT_TRUE(program_.workers.StopAll(std::chrono::seconds(10)));
}

// "继续阅读" is offered for a book the reader has a place in, only.
TEST_F(BookWorkTest, ContinueIsOfferedOnlyForABookWithAPlace) {
    StartStore();
    ListBook("Whole", books_.Book("whole"));
    gui::PopupMenu& menu = *program_.mainWindow->controls.menu;
    const auto continueOffered = [&] {
        program_.mainWindow->controls.resultList->onItemRightClicked(0, QPoint(100, 100));
        const bool shown = menu.actions().at(main_window::kMenuItemContinue)->isVisible();
        menu.close();
        return shown;
    };
    EXPECT_FALSE(continueOffered());
    program_.store->SavePosition(books_.Book("whole"), ReadingPosition{books_.Chapter("whole", 2), 0.5, 10});
    EXPECT_TRUE(QTest::qWaitFor([&] { return continueOffered(); }, kDeadlineMs));
}

// Taking a book off the shelf with its chapters: the store forgets them,
// and the reader is told.
TEST_F(BookWorkTest, ABookTakenOffTheShelfWithItsChaptersLeavesTheStoreToo) {
    StartStore();
    ListBook("Whole", books_.Book("whole"));
    Menu(main_window::kMenuItemDownload);
    ASSERT_TRUE(Holds(NextMessage(), texts::kDownloadDone));
    ASSERT_TRUE(Idle());
    ASSERT_EQ(StoredOf("whole"), kChapters);
    const Path shelf = JoinPath(folder_, kBookshelfFileName);
    ASSERT_TRUE(AppendBookRecord(shelf, {"Whole", books_.Book("whole"), "", "", "", "", ""}));
    ASSERT_TRUE(AppendBookRecord(shelf, {"Gap", books_.Book("gap"), "", "", "", "", ""}));
    LoadBookshelf(program_);
    program_.mainWindow->controls.resultList->SetSelectedRow(0);
    bool offered = false;
    program_.confirmShelfRemoval = [&](const Text&, bool canDeleteChapters) {
        offered = canDeleteChapters;
        return ShelfRemoval::DeleteChapters;
    };
    Menu(main_window::kMenuItemRemoveFromShelf);
    EXPECT_TRUE(offered);
    EXPECT_EQ(NextMessage(), Titled("Whole") + Text(texts::kChaptersDeletedSuffix));
    ASSERT_TRUE(Idle());
    EXPECT_EQ(StoredOf("whole"), 0);
    EXPECT_EQ(OpenStoreFile()->Contents(books_.Book("whole")).Rows(), 0u);
    EXPECT_EQ(ReadBookshelf(shelf)->Rows(), 1u);
    EXPECT_EQ(program_.mainWindow->controls.resultList->CellText(0, 1), "Gap");
}

TEST_F(BookWorkTest, AnExportFetchesWhatIsMissingWritesTheFileAndListsTheChaptersItLacks) {
    StartStore();
    const Path out = JoinPath(folder_, "Gap.txt");
    std::vector<ExportFormat> asked;
    program_.chooseExportFile = [&](const Text& name, ExportFormat format) {
        EXPECT_EQ(name, "Gap");
        asked.push_back(format);
        return ExportTarget{out};
    };
    ListBook("Gap", books_.Book("gap"));
    Menu(main_window::kMenuItemExportTxt);
    const Text said = NextMessage();
    ASSERT_EQ(asked, std::vector{ExportFormat::Txt});
    EXPECT_TRUE(Holds(said, texts::kExportDonePrefix)) << said;
    EXPECT_TRUE(Holds(said, Text(texts::kExportMissingHeadPrefix) + "1")) << said;
    EXPECT_TRUE(Holds(said, texts::kReasonStandIn)) << said;
    ASSERT_TRUE(Idle());
    const Text file = ReadWholeFile(out).value_or("");
    EXPECT_TRUE(Holds(file, TestSite::LineMarker(6))) << file.substr(0, 200);
    EXPECT_FALSE(Holds(file, TestSite::LineMarker(3)));
    EXPECT_EQ(StoredOf("gap"), kChapters - 1);  // fetched first, into the store

    // The dialog cancelled: nothing happens.
    program_.chooseExportFile = [](const Text&, ExportFormat) { return ExportTarget{}; };
    Menu(main_window::kMenuItemExportEpub);
    EXPECT_TRUE(program_.bookWork.jobs.empty());
}

// Qt's own words come in Chinese, in the system's Chinese when it has one.
TEST(QtTranslations, ChineseForTheProgramsDialogsAndTheSystemsFormOfIt) {
    const struct {
        QLocale system;
        bool chineseTexts;
        QLocale chosen;
    } cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), true, QLocale(QLocale::Chinese, QLocale::China)},
        {QLocale(QLocale::Chinese, QLocale::Taiwan), true, QLocale(QLocale::Chinese, QLocale::Taiwan)},
        {QLocale(QLocale::German, QLocale::Germany), false, QLocale(QLocale::German, QLocale::Germany)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QtTranslationLocale(c.system, c.chineseTexts), c.chosen) << c.system.name().toStdString();
}

// The export's file dialog speaks Chinese on an English system, and opens
// in the folder the last export went to (the home folder at first).
TEST_F(BookWorkTest, TheExportDialogSpeaksChineseAndOpensWhereTheLastExportWent) {
    QTranslator* translator = InstallQtTranslations(QLocale(QLocale::English, QLocale::UnitedStates));
    ASSERT_NE(translator, nullptr) << "Qt's translations are not installed (qt6-translations-l10n)";
    StartStore();
    const QString folder = QString::fromStdString(folder_);
    QStringList opened, cancelCaptions, unasked;
    QString next = folder + QStringLiteral("/first.txt");
    // Answers each dialog as the reader would: the file `next`, saved.
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        // A question the dialog asks (a file to replace, a folder missing) is
        // one the reader was not meant to see: noted, and answered no.
        if (auto* question = qobject_cast<QMessageBox*>(modal)) {
            unasked << question->text();
            question->reject();
            return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr) return;
        if (!dialog->property("seen").toBool()) {
            dialog->setProperty("seen", true);
            opened << dialog->directory().absolutePath();
            if (auto* buttons = dialog->findChild<QDialogButtonBox*>())
                cancelCaptions << buttons->button(QDialogButtonBox::Cancel)->text();
        }
        // The name is typed where the reader types it, then accepted from
        // the event loop, so that this timer's next turn can answer a
        // question the accept may ask (a timer never fires again while its
        // own slot still runs).
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name == nullptr) return;
        name->setText(next);
        QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
    });
    reader.start(50);
    ListBook("Whole", books_.Book("whole"));
    Menu(main_window::kMenuItemExportTxt);
    EXPECT_TRUE(Holds(NextMessage(), texts::kExportDonePrefix));
    ASSERT_TRUE(Idle());
    next = folder + QStringLiteral("/second.txt");
    Menu(main_window::kMenuItemExportTxt);
    EXPECT_TRUE(Holds(NextMessage(), texts::kExportDonePrefix));
    ASSERT_TRUE(Idle());
    QCoreApplication::removeTranslator(translator);
    delete translator;

    EXPECT_TRUE(unasked.isEmpty()) << unasked.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(opened, (QStringList{QDir::homePath(), QDir(folder).absolutePath()}));
    EXPECT_EQ(cancelCaptions, (QStringList{QStringLiteral("取消"), QStringLiteral("取消")}));
    EXPECT_TRUE(FileExists(JoinPath(folder_, "second.txt")));
}

// The dialog's TXT filters choose the encoding: the title line is the
// book's name in the bytes asked for.
TEST_F(BookWorkTest, ATxtExportIsWrittenInTheEncodingTheDialogChose) {
    StartStore();
    const Text name = Utf8ToGbk("全书");
    for (const TxtEncoding encoding : {TxtEncoding::Utf8, TxtEncoding::Gbk}) {
        const Path out = JoinPath(folder_, encoding == TxtEncoding::Gbk ? "gbk.txt" : "utf8.txt");
        program_.chooseExportFile = [&](const Text&, ExportFormat) { return ExportTarget{out, encoding}; };
        ListBook(name, books_.Book("whole"));
        Menu(main_window::kMenuItemExportTxt);
        const Text said = NextMessage();
        EXPECT_TRUE(Holds(said, texts::kExportDonePrefix)) << said;
        ASSERT_TRUE(Idle());
        const Text file = ReadWholeFile(out).value_or("");
        const Text title = encoding == TxtEncoding::Gbk ? name : Text("全书");
        EXPECT_EQ(file.find(title), 0u) << file.substr(0, 40);
        EXPECT_TRUE(Holds(file, TestSite::LineMarker(6)));
    }
}

// With 简繁转换 on, the export is written in the characters the reader reads.
TEST_F(BookWorkTest, AnExportFollowsTheCharactersTheReaderChose) {
    StartStore();
    program_.state.shownScript = ShownScript::Traditional;
    const Path out = JoinPath(folder_, "converted.txt");
    program_.chooseExportFile = [&](const Text&, ExportFormat) {
        return ExportTarget{out, TxtEncoding::Utf8};
    };
    ListBook(Utf8ToGbk("全书"), books_.Book("whole"));
    Menu(main_window::kMenuItemExportTxt);
    const Text said = NextMessage();
    EXPECT_TRUE(Holds(said, texts::kExportDonePrefix)) << said;
    ASSERT_TRUE(Idle());
    const Text file = ReadWholeFile(out).value_or("");
    EXPECT_EQ(file.find("全書"), 0u) << file.substr(0, 40);
    EXPECT_TRUE(Holds(file, TestSite::LineMarker(6)));
}

TEST_F(BookWorkTest, AnExportThatCannotWriteLeavesNoFileAndSaysWhy) {
    StartStore();
    const Path out = JoinPath(JoinPath(folder_, "no-such-folder"), "Whole.epub");
    program_.chooseExportFile = [&](const Text&, ExportFormat) { return ExportTarget{out}; };
    ListBook("Whole", books_.Book("whole"));
    Menu(main_window::kMenuItemExportEpub);
    const Text said = NextMessage();
    EXPECT_TRUE(Holds(said, texts::kExportNoFolder)) << said;
    ASSERT_TRUE(Idle());
    EXPECT_FALSE(ReadWholeFile(out).has_value());
}

TEST(DownloadReasonText, GivesTheWindowsWordsForTheBookLayersReasons) {
    const std::pair<std::string, Text> cases[] = {
        {"a stand-in page (not stored)", Text(texts::kReasonStandIn)},
        {"the site is paused: it refused the requests or kept failing", Text(texts::kReasonHostPaused)},
        {"HTTP 404 Not Found", Text(texts::kFetchHttpErrorPrefix) + "404"},
        {"connection refused: no one listens", Text(texts::kFetchRefused)},
        {"timed out", Text(texts::kFetchTimedOut)},
        {"network error", Text(texts::kFetchFailed)},
        {"disk I/O error", "disk I/O error"},
    };
    for (const auto& [reason, text] : cases) EXPECT_EQ(DownloadReasonText(reason), text) << reason;
}

}  // namespace
}  // namespace novel::app::testing
