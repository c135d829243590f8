#include <sys/mount.h>
#include <sys/stat.h>

#include <QKeySequence>
#include <filesystem>

#include "app/BookshelfFlows.h"
#include "app/ReadingMemory.h"
#include "library/Bookshelf.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/DisplayText.h"
#include "runtime/gui/EditBox.h"
#include "runtime/gui/PopupMenu.h"
#include "runtime/gui/UiThread.h"
#include "store/ChapterStore.h"
#include "store/ReadingStore.h"
#include "tests/app/ReaderFixture.h"

// Reading through the chapter store in the reader window: real widgets
// off-screen, a real SQLite file in the test's folder and a loopback site
// that counts what it served.
namespace novel::app::testing {
namespace {

constexpr int kChapters = 8;

// A book of long chapters (they scroll), one whose third chapter is
// forbidden, and a count of every request.
class LongSite : public test::CountingSite {
public:
    LongSite() {
        for (const char* book : {"/long/", "/shut/", "/slow/"})
            Server().Get(std::string(book) + "index.html",
                         [this](const httplib::Request& request, httplib::Response& response) {
                             Count(request.path);
                             response.set_content(TestSite::ContentsPage(kChapters), "text/html");
                         });
        Server().Get(R"(/(long|shut|slow)/(\d+)\.html)",
                     [this](const httplib::Request& request, httplib::Response& response) {
                         Count(request.path);
                         const int i = std::stoi(request.matches[2]);
                         // The slow book's chapters after the first are held
                         // until the site goes.
                         if (request.matches[1] == "slow" && i > 1) WaitForRelease();
                         if (request.matches[1] == "shut" && i == 3) {
                             response.status = 403;
                             return;
                         }
                         response.set_content(TestSite::LongChapterPage(i, 150), "text/html");
                     });
        Listen();
    }
};

class ReadingStoreTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        if (HasFatalFailure()) return;
        storeFile_ = JoinPath(folder_, kStoreFileName);
    }

    // The store on, as the program makes it at start.
    void StartStore(int prefetch) { StartStoreIn(storeFile_, prefetch); }

    ReaderWindow* Open(const std::string& book = "/long/") {
        reader_ = OpenBook("Long", Book(book));
        return reader_;
    }
    std::string Book(const std::string& book = "/long/") const { return long_.Base() + book + "index.html"; }

    // Waits until the reader shows chapter `i`'s page, written whole.
    bool ShowsChapter(int i) {
        const QString title = QString::fromStdString(TestSite::ChapterTitle(i));
        return QTest::qWaitFor(
            [&] {
                return reader_->windowTitle() == title && Shown(*reader_) == "xs_zj.html" &&
                       PageFile(kChapterPageName).find(TestSite::LineMarker(i)) != Text::npos;
            },
            kDeadlineMs);
    }
    void Click(const std::string& href) { reader_->Pane()->Navigate(gui::LocalFolderAddress() + Text(href)); }
    // Chapter 2, the next page, the previous page: chapter 2 shown twice.
    void ReadTwoThreeTwo() {
        Click("12345678id:2");
        ASSERT_TRUE(ShowsChapter(2));
        Click(Text(texts::kNextPage));
        ASSERT_TRUE(ShowsChapter(3));
        Click(Text(texts::kPreviousPage));
        ASSERT_TRUE(ShowsChapter(2));
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(reader_, static_cast<Qt::Key>(key), modifiers);
    }

    // A second connection on the file, as another run would open it.
    std::unique_ptr<ChapterStore> OpenStoreFile() {
        StoreOpenResult opened = ChapterStore::Open(storeFile_);
        EXPECT_TRUE(opened.status.Ok()) << opened.status.message;
        return std::move(opened.store);
    }

    // Waits until nothing more can be told: the store's background work
    // ended and its queued writes written (Stop), then everything handed
    // over to the UI thread before a marker delivered ahead of it.
    bool Quiet() {
        program_.store->Stop();
        auto delivered = std::make_shared<bool>(false);
        if (!program_.workers.ToUi().Post([delivered] { *delivered = true; })) return false;
        return QTest::qWaitFor([&] { return *delivered; }, kDeadlineMs);
    }

    std::size_t Told(std::string_view text) const {
        return static_cast<std::size_t>(std::count(messages_.begin(), messages_.end(), Text(text)));
    }

    LongSite long_;
    Path storeFile_;
    ReaderWindow* reader_ = nullptr;
};

TEST_F(ReadingStoreTest, AStoredChapterMakesNoRequestAndWritesTheSamePageAndF5FetchesItAgain) {
    StartStore(0);
    ASSERT_NE(Open(), nullptr);
    Click("12345678id:2");
    ASSERT_TRUE(ShowsChapter(2));
    const Text fetched = PageFile(kChapterPageName);
    EXPECT_EQ(long_.Served("/long/2.html"), 1);

    // Away and back: the chapter comes from the store, the page is the same bytes.
    Click(std::string(kTocPageName));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(*reader_) == "zebko.html"; }, kDeadlineMs));
    ASSERT_TRUE(WriteWholeFile(JoinPath(HtmlFolder(folder_), kChapterPageName), "stale"));
    Click("12345678id:2");
    ASSERT_TRUE(ShowsChapter(2));
    EXPECT_EQ(PageFile(kChapterPageName), fetched);
    EXPECT_EQ(long_.Served("/long/2.html"), 1);

    // F5, and the window's refetch link, fetch it anew.
    reader_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(reader_));
    Key(Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return long_.Served("/long/2.html") == 2; }, kDeadlineMs));
    ASSERT_TRUE(ShowsChapter(2));
    reader_->RefetchChapter();
    ASSERT_TRUE(QTest::qWaitFor([&] { return long_.Served("/long/2.html") == 3; }, kDeadlineMs));
    ASSERT_TRUE(ShowsChapter(2));
    EXPECT_EQ(PageFile(kChapterPageName), fetched);
}

TEST_F(ReadingStoreTest, TheNextChaptersAreFetchedAheadAndStored) {
    StartStore(3);
    ASSERT_NE(Open(), nullptr);
    Click("12345678id:4");
    ASSERT_TRUE(ShowsChapter(4));
    auto store = OpenStoreFile();
    ASSERT_NE(store, nullptr);
    auto stored = [&](int i) {
        return store->HasChapter(long_.Base() + "/long/" + std::to_string(i) + ".html");
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return stored(5) && stored(6) && stored(7); }, kDeadlineMs));
    EXPECT_FALSE(stored(8));
    EXPECT_FALSE(stored(3));
    EXPECT_EQ(long_.Served("/long/8.html"), 0);

    // The next chapter is then shown without a request.
    Click(Text(texts::kNextPage));
    ASSERT_TRUE(ShowsChapter(5));
    EXPECT_EQ(long_.Served("/long/5.html"), 1);
}

TEST_F(ReadingStoreTest, ThePositionIsKeptOnEachStepAndOnCloseAndContinueReadingGoesBackToIt) {
    StartStore(0);
    ASSERT_NE(Open(), nullptr);
    auto position = [&] { return program_.store->Position(Book()); };
    const std::string third = long_.Base() + "/long/3.html";

    Click("12345678id:2");
    ASSERT_TRUE(ShowsChapter(2));
    Click(Text(texts::kNextPage));
    ASSERT_TRUE(ShowsChapter(3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return position() && position()->chapter == third; }, kDeadlineMs));

    // Closed: the place is kept (with the pane's scroll state).
    reader_->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program_.readerWindow.isNull(); }, kDeadlineMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return position() && position()->chapter == third; }, kDeadlineMs));

    // "继续阅读" opens the book at that chapter.
    ListBook("Long", Book());
    program_.mainWindow->controls.menu->onItemClicked(main_window::kMenuItemContinue);
    reader_ = program_.readerWindow.data();
    ASSERT_NE(reader_, nullptr);
    ASSERT_TRUE(ShowsChapter(3));
    EXPECT_EQ(program_.state.currentChapter, 3);
    EXPECT_EQ(long_.Served("/long/3.html"), 1);  // from the store
}

// How far down the chapter page is, as the page itself measures it: its
// scroll offset as a share of how far it can scroll.
double PageFraction(ReaderWindow& reader) {
    double fraction = -1;
    bool answered = false;
    reader.Pane()->RunScript(
        QStringLiteral(
            "(function(){var e=document.scrollingElement||document.documentElement;"
            "var room=e.scrollHeight-window.innerHeight;return room>0?window.scrollY/room:-1;})()"),
        [&](const QVariant& value) {
            fraction = value.toDouble();
            answered = true;
        });
    return QTest::qWaitFor([&] { return answered; }, kDeadlineMs) ? fraction : -1;
}

// Scrolled down a chapter at a text size other than 100% (the view reports
// its offset with the zoom applied), the place is kept when the window
// closes and at exit, and "继续阅读" brings the page back there: in 经典, and
// in another theme (a title and a progress line added to the page) at
// another width, margin and line height.
class ScrollPlaceTest : public ReadingStoreTest, public ::testing::WithParamInterface<const char*> {};
INSTANTIATE_TEST_SUITE_P(Looks, ScrollPlaceTest,
                         ::testing::Values("", "theme=sepia\ntext-width=28\nmargins=60\nline-height=22\n"));

TEST_P(ScrollPlaceTest, TheScrollPositionIsKeptOnCloseAndAtExitAndContinueReadingScrollsBackToIt) {
    ASSERT_TRUE(WriteWholeFile(JoinPath(folder_, kSettingsFileName), GetParam()));
    program_.state.settings.textSize = 150;
    StartStore(0);
    ASSERT_NE(Open(), nullptr);
    auto position = [&] { return program_.store->Position(Book()); };
    auto loaded = [&] { return QTest::qWaitFor([&] { return !reader_->Pane()->IsLoading(); }, kDeadlineMs); };
    auto near = [](double a, double b) { return std::abs(a - b) < 0.005; };

    Click("12345678id:3");
    ASSERT_TRUE(ShowsChapter(3));
    ASSERT_TRUE(loaded());
    ASSERT_DOUBLE_EQ(reader_->Pane()->Zoom(), 1.5);
    reader_->Pane()->ScrollToFraction(0.6);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return near(reader_->Pane()->ScrollState().fraction, 0.6); }, kDeadlineMs))
        << reader_->Pane()->ScrollState().fraction;
    EXPECT_NEAR(PageFraction(*reader_), 0.6, 0.005);

    reader_->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program_.readerWindow.isNull(); }, kDeadlineMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return position() && position()->fraction > 0; }, kDeadlineMs));
    EXPECT_EQ(position()->chapter, long_.Base() + "/long/3.html");
    EXPECT_NEAR(position()->fraction, 0.6, 0.005);

    ListBook("Long", Book());
    program_.mainWindow->controls.menu->onItemClicked(main_window::kMenuItemContinue);
    reader_ = program_.readerWindow.data();
    ASSERT_NE(reader_, nullptr);
    ASSERT_TRUE(ShowsChapter(3));
    ASSERT_TRUE(loaded());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return near(reader_->Pane()->ScrollState().fraction, 0.6); }, kDeadlineMs))
        << reader_->Pane()->ScrollState().fraction;
    EXPECT_NEAR(PageFraction(*reader_), 0.6, 0.005);

    // At exit with the window open, the place it shows is kept.
    reader_->Pane()->ScrollToFraction(0.25);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return near(reader_->Pane()->ScrollState().fraction, 0.25); }, kDeadlineMs));
    program_.workers.StopAll();
    StopReadingStore(program_);
    auto store = OpenStoreFile();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->Position(Book()));
    EXPECT_NEAR(store->Position(Book())->fraction, 0.25, 0.005);
}

// "继续阅读" on a chapter that cannot be fetched now: the page says why, and
// the next chapter the reader picks opens at its top, not at the saved place.
TEST_F(ReadingStoreTest, ASavedPlaceIsNotCarriedToAnotherChapterWhenItsOwnCannotBeFetched) {
    StartStore(0);
    ASSERT_NE(Open("/shut/"), nullptr);
    reader_->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program_.readerWindow.isNull(); }, kDeadlineMs));
    program_.store->SavePosition(Book("/shut/"), {long_.Base() + "/shut/3.html", 0.6, 0});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return program_.store->Position(Book("/shut/")).has_value(); }, kDeadlineMs));

    ListBook("Long", Book("/shut/"));
    program_.mainWindow->controls.menu->onItemClicked(main_window::kMenuItemContinue);
    reader_ = program_.readerWindow.data();
    ASSERT_NE(reader_, nullptr);
    const QString errorPage = QString::fromLatin1(kChapterErrorPageName.data(), kChapterErrorPageName.size());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(*reader_) == errorPage; }, kDeadlineMs));
    Click("12345678id:4");
    ASSERT_TRUE(ShowsChapter(4));
    // The page stays at its top (a wrong restore comes within a second or so
    // of the load).
    EXPECT_FALSE(QTest::qWaitFor([&] { return PageFraction(*reader_) > 0.01; }, 5000));
}

// A book read once, its site gone since: it opens from the store at once,
// the strip says quietly that the site did not answer, stored chapters are
// read, and one never stored gets the chapter error page.
TEST_F(ReadingStoreTest, AKeptBookOpensFromTheStoreWhenItsSiteIsGone) {
    StartStore(0);
    ASSERT_NE(Open(), nullptr);
    Click("12345678id:2");
    ASSERT_TRUE(ShowsChapter(2));
    reader_->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program_.readerWindow.isNull(); }, kDeadlineMs));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return program_.store->Contents(Book()).Rows() == kChapters; }, kDeadlineMs));
    long_.Stop();
    ASSERT_TRUE(WriteWholeFile(JoinPath(HtmlFolder(folder_), kTocPageName), "stale"));

    ASSERT_NE(Open(), nullptr);
    EXPECT_EQ(program_.state.ChapterList.Rows(), static_cast<std::size_t>(kChapters));
    const Text page = PageFile(kTocPageName);
    EXPECT_NE(page.find(TestSite::ChapterTitle(kChapters)), Text::npos) << page;
    const Text told = Text(texts::kKeptContentsPrefix);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return program_.state.problem && program_.state.problem->rfind(told, 0) == 0; }, kDeadlineMs));
    Click("12345678id:2");
    ASSERT_TRUE(ShowsChapter(2));
    Click("12345678id:5");
    const QString errorPage = QString::fromLatin1(kChapterErrorPageName.data(), kChapterErrorPageName.size());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(*reader_) == errorPage; }, kDeadlineMs));
    EXPECT_TRUE(messages_.empty());  // quietly: no message box
}

// A site whose book grows: a kept book opens from the store while the site
// holds its answer; once it answers, the new chapters join the contents,
// marked on the contents page, and are kept.
TEST_F(ReadingStoreTest, NewChaptersOfAKeptBookJoinItsContentsWhenTheSiteAnswers) {
    class GrowingSite : public test::CountingSite {
    public:
        GrowingSite() {
            Server().Get("/grow/index.html", [this](const httplib::Request&, httplib::Response& response) {
                WaitWhile([this] { return held.load(); });
                response.set_content(TestSite::ContentsPage(chapters.load()), "text/html");
            });
            Server().Get(R"(/grow/(\d+)\.html)", [](const httplib::Request& request,
                                                    httplib::Response& response) {
                response.set_content(TestSite::ChapterSitePage(std::stoi(request.matches[1])), "text/html");
            });
            Listen();
        }
        ~GrowingSite() { Stop(); }
        std::atomic<int> chapters{3};
        std::atomic<bool> held{false};
    } site;
    StartStore(0);
    const std::string book = site.Base() + "/grow/index.html";
    reader_ = OpenBook("Grow", book);
    ASSERT_NE(reader_, nullptr);
    reader_->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program_.readerWindow.isNull(); }, kDeadlineMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return program_.store->Contents(book).Rows() == 3; }, kDeadlineMs));

    site.chapters = 5;
    site.held = true;
    reader_ = OpenBook("Grow", book);
    ASSERT_NE(reader_, nullptr);
    EXPECT_EQ(program_.state.ChapterList.Rows(), 3u);  // at once, from the store
    Click("12345678id:2");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(*reader_) == "xs_zj.html"; }, kDeadlineMs));
    site.held = false;
    ASSERT_TRUE(QTest::qWaitFor([&] { return program_.state.ChapterList.Rows() == 5; }, kDeadlineMs));
    EXPECT_EQ(program_.state.currentChapter, 2);
    EXPECT_EQ(program_.state.ChapterList.Row(5).title, TestSite::ChapterTitle(5));
    const Text page = PageFile(kTocPageName);
    const Text mark = Text(texts::kNewChapterMark);
    EXPECT_NE(page.find(TestSite::ChapterTitle(4) + mark), Text::npos);
    EXPECT_NE(page.find(TestSite::ChapterTitle(5) + mark), Text::npos);
    EXPECT_EQ(page.find(TestSite::ChapterTitle(3) + mark), Text::npos);
    ASSERT_TRUE(QTest::qWaitFor([&] { return program_.store->Contents(book).Rows() == 5; }, kDeadlineMs));
    Click(Text(texts::kNextPage));
    ASSERT_TRUE(QTest::qWaitFor([&] { return program_.state.currentChapter == 3; }, kDeadlineMs));
}

// The list is refilled while a book's contents arrive (the fetch lets
// events through): the book keeps the author its own row named.
TEST_F(ReadingStoreTest, AnOpenedBookKeepsItsRowsAuthorWhenTheListIsRefilledMeanwhile) {
    StartStore(0);
    const auto rows = [&](const Text& second) {
        NovelRows table(2);
        table.Row(1).name = "Other";
        table.Row(1).address = site_.Base() + "/b3/index.html";
        table.Row(1).author = "Other author";
        table.Row(2).name = second;
        table.Row(2).address = site_.Base() + "/heldbook/index.html";
        table.Row(2).author = second + " author";
        return table;
    };
    program_.state.ResultRows = rows("Slow");
    auto& list = *program_.mainWindow->controls.resultList;
    program_.mainWindow->ShowRows(program_.state.ResultRows);
    list.SetSelectedRow(1);
    gui::PostToUiThread([&] {
        program_.state.ResultRows = rows("Refilled");
        site_.Release();
    });
    ASSERT_NE(OpenSelectedBook(program_), nullptr);
    const std::string book = site_.Base() + "/heldbook/index.html";
    ASSERT_TRUE(QTest::qWaitFor([&] { return program_.store->Book(book).has_value(); }, kDeadlineMs));
    EXPECT_EQ(program_.store->Book(book)->author, "Slow author");
    EXPECT_EQ(program_.store->Book(book)->name, "Slow");
}

TEST_F(ReadingStoreTest, KeysStepGoBackAndSizeTheTextAsTheLinksDo) {
    StartStore(0);
    ASSERT_NE(Open(), nullptr);
    reader_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(reader_));
    // On the contents page the steps do nothing.
    Key(Qt::Key_Right);
    EXPECT_EQ(program_.state.currentChapter, 0);

    Click("12345678id:4");
    ASSERT_TRUE(ShowsChapter(4));
    Key(Qt::Key_Right);
    ASSERT_TRUE(ShowsChapter(5));
    Key(Qt::Key_Left);
    ASSERT_TRUE(ShowsChapter(4));
    EXPECT_EQ(program_.state.currentChapter, 4);

    // The text size: larger twice, smaller once, kept in settings.ini.
    auto saved = [&] {
        const Text file = ReadWholeFile(JoinPath(folder_, kSettingsFileName)).value_or("");
        const auto at = file.find("text-size=");
        return at == Text::npos ? Text() : file.substr(at + 10, file.find('\n', at) - at - 10);
    };
    Key(Qt::Key_Equal, Qt::ControlModifier);
    Key(Qt::Key_Plus, Qt::ControlModifier);
    Key(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(reader_->Pane()->Zoom(), 1.1);
    EXPECT_EQ(saved(), "110");
    Key(Qt::Key_0, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(reader_->Pane()->Zoom(), 1.0);
    EXPECT_EQ(saved(), "100");

    // Backspace goes back to the contents, fetching nothing.
    const int served = long_.Served("/long/index.html");
    Key(Qt::Key_Backspace);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shown(*reader_) == "zebko.html"; }, kDeadlineMs));
    EXPECT_EQ(program_.state.currentChapter, 4);
    EXPECT_EQ(long_.Served("/long/index.html"), served);
}

// Chapters fetched ahead from a site that holds every answer: closing the
// book ends them, and so does the end of the program, without waiting for
// the site. (Within about a second; the bound here is only against hanging.)
TEST_F(ReadingStoreTest, ClosingTheBookOrExitingEndsFetchingAheadFromASiteThatHoldsItsAnswers) {
    StartStore(3);
    auto pending = [&] { return program_.store->Scheduler().Pending(); };
    auto heldTwoAndQueuedOne = [&] {
        return QTest::qWaitFor(
            [&] {
                return pending() == 3 && long_.Served("/slow/2.html") >= 1 &&
                       long_.Served("/slow/3.html") >= 1;
            },
            kDeadlineMs);
    };
    ASSERT_NE(Open("/slow/"), nullptr);
    Click("12345678id:1");
    ASSERT_TRUE(ShowsChapter(1));
    ASSERT_TRUE(heldTwoAndQueuedOne());

    reader_->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program_.readerWindow.isNull(); }, kDeadlineMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pending() == 0; }, 10000));
    EXPECT_EQ(long_.Served("/slow/4.html"), 0);

    // Back at chapter 1, fetching ahead again, and the program ends.
    ListBook("Long", Book("/slow/"));
    program_.mainWindow->controls.menu->onItemClicked(main_window::kMenuItemContinue);
    reader_ = program_.readerWindow.data();
    ASSERT_NE(reader_, nullptr);
    ASSERT_TRUE(ShowsChapter(1));
    ASSERT_TRUE(heldTwoAndQueuedOne());
    ASSERT_TRUE(program_.workers.StopAll(std::chrono::milliseconds(10000)));
    StopReadingStore(program_);  // returns once the held fetches have ended
    EXPECT_EQ(pending(), 0u);
    EXPECT_EQ(long_.Served("/slow/4.html"), 0);
}

// A store that cannot be written, as a file or as a folder: the reader is
// told once, reading goes on with every chapter fetched, and nothing is
// written there.
TEST_F(ReadingStoreTest, AReadOnlyStoreIsToldOnceAndReadingGoesOnWithoutStoring) {
    enum class Case { File, Folder };
    for (const Case what : {Case::File, Case::Folder}) {
        SCOPED_TRACE(what == Case::File ? "file" : "folder");
        const Path folder = JoinPath(folder_, what == Case::File ? "file" : "folder");
        ASSERT_TRUE(MakeFolders(folder));
        storeFile_ = JoinPath(folder, kStoreFileName);
        if (what == Case::File) {
            // A store made by an earlier run, then marked read-only.
            ASSERT_TRUE(ChapterStore::Open(storeFile_).store);
            ASSERT_EQ(::chmod(storeFile_.c_str(), 0444), 0);
        } else {
            ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
        }
        const Text before = ReadWholeFile(storeFile_).value_or("(none)");
        messages_.clear();
        program_.toldProblems.clear();
        StartStore(3);
        EXPECT_FALSE(program_.store->HasStore());
        ASSERT_NE(Open(), nullptr);
        const int served = long_.Served("/long/2.html");
        ReadTwoThreeTwo();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(long_.Served("/long/2.html"), served + 2);  // fetched each time it is shown
        // A told problem is handed over to the UI thread: there, and no other.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Told(texts::kStoreUnusable) > 0; }, kDeadlineMs));
        ASSERT_TRUE(Quiet());
        EXPECT_EQ(Told(texts::kStoreUnusable), 1u);
        EXPECT_EQ(messages_.size(), 1u);
        EXPECT_EQ(ReadWholeFile(storeFile_).value_or("(none)"), before);
        EXPECT_FALSE(std::filesystem::exists(storeFile_ + "-wal"));

        reader_->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return program_.readerWindow.isNull(); }, kDeadlineMs));
        program_.store.reset();
        ::chmod(storeFile_.c_str(), 0644);
        ::chmod(folder.c_str(), 0755);
    }
}

// A disk that fills while chapters are fetched ahead (a small file system of
// its own, where the test may mount one): the reader is told once, and
// reading goes on.
TEST_F(ReadingStoreTest, AFullDiskIsToldOnceAndReadingGoesOn) {
    const Path disk = JoinPath(folder_, "disk");
    ASSERT_TRUE(MakeFolders(disk));
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "no rights to mount a small file system";
    struct Unmount {
        Path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};
    storeFile_ = JoinPath(disk, kStoreFileName);
    StartStore(0);
    ASSERT_TRUE(program_.store->HasStore());
    ASSERT_NE(Open(), nullptr);
    // The rest of the disk taken.
    {
        std::FILE* filler = std::fopen(JoinPath(disk, "filler").c_str(), "wb");
        ASSERT_NE(filler, nullptr);
        const std::string block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
               std::fflush(filler) == 0) {
        }
        std::fclose(filler);
    }
    for (int i = 1; i <= kChapters; ++i) {
        Click("12345678id:" + std::to_string(i));
        ASSERT_TRUE(ShowsChapter(i));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return Told(texts::kStoreWriteFailed) > 0; }, kDeadlineMs));
    // Every chapter shown again after the failure: still readable, told once.
    Click("12345678id:1");
    ASSERT_TRUE(ShowsChapter(1));
    ASSERT_TRUE(Quiet());
    EXPECT_EQ(Told(texts::kStoreWriteFailed), 1u);
    EXPECT_EQ(messages_.size(), 1u);
}

TEST_F(ReadingStoreTest, ADamagedStoreIsToldOnceLeftAloneAndReadingGoesOn) {
    const std::string garbage(4096, 'x');
    ASSERT_TRUE(WriteWholeFile(storeFile_, garbage));
    StartStore(3);
    EXPECT_FALSE(program_.store->HasStore());
    ASSERT_NE(Open(), nullptr);
    ReadTwoThreeTwo();
    ASSERT_FALSE(HasFatalFailure());
    // Every chapter fetched as it is shown; nothing fetched ahead.
    EXPECT_EQ(long_.Served("/long/2.html"), 2);
    EXPECT_EQ(long_.Served("/long/4.html"), 0);
    EXPECT_EQ(Told(texts::kStoreUnusable), 1u);
    EXPECT_EQ(ReadWholeFile(storeFile_).value_or(""), garbage);
}

TEST_F(ReadingStoreTest, AForbiddenHostIsPausedAndTheReaderIsTold) {
    StartStore(2);
    ASSERT_NE(Open("/shut/"), nullptr);
    Click("12345678id:1");
    ASSERT_TRUE(ShowsChapter(1));
    const Text told = Text(texts::kHostPausedPrefix);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return program_.state.problem && program_.state.problem->rfind(told, 0) == 0; }, kDeadlineMs));
    EXPECT_EQ(std::count_if(messages_.begin(), messages_.end(),
                            [&](const Text& m) { return m.rfind(told, 0) == 0; }),
              1);
    // The reader's own click still goes through.
    Click("12345678id:5");
    ASSERT_TRUE(ShowsChapter(5));
}

// The bookshelf's search box searches the kept chapters' text (only with a
// store); a chapter found opens scrolled to its first hit, every hit marked,
// and Ctrl+F goes to the next.
TEST_F(ReadingStoreTest, TheShelfSearchesTheKeptTextAndOpensAHitAtItsWords) {
    gui::EditBox& box = *program_.mainWindow->controls.searchBox;
    gui::ListView& list = *program_.mainWindow->controls.resultList;
    ASSERT_TRUE(
        WriteWholeFile(JoinPath(folder_, kBookshelfFileName), BookRecordLine({"Long", Book()}) + "\r\n"));
    LoadBookshelf(program_);
    EXPECT_FALSE(box.isVisible());  // no store: the shelf is as it was
    EXPECT_FALSE(program_.mainWindow->ShelfSearchShown());

    StartStore(0);
    ASSERT_NE(Open(), nullptr);
    Click("12345678id:3");
    ASSERT_TRUE(ShowsChapter(3));
    reader_->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program_.readerWindow.isNull(); }, kDeadlineMs));
    auto store = OpenStoreFile();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return store->Contents(Book()).Rows() == kChapters && store->IndexState().waiting == 0 &&
                   store->IndexState().total == 1;
        },
        kDeadlineMs));

    program_.mainWindow->Window().show();
    LoadBookshelf(program_);
    EXPECT_TRUE(box.isVisible());
    EXPECT_EQ(box.GetText(), texts::kShelfSearchHint);
    EXPECT_LE(box.geometry().bottom(), list.geometry().top());  // over the list, not on it
    // "0 of chapter 3." stands in lines 0, 10, ... 140 of chapter 3 only.
    const Text words = "0 of chapter 3.";
    box.SetText(words);
    box.onCharTyped(13);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.RowCount() == 1; }, kDeadlineMs));
    EXPECT_TRUE(program_.mainWindow->ShowsTextHits());
    EXPECT_EQ(list.CellText(0, 1), "Long");
    EXPECT_EQ(list.CellText(0, 2), TestSite::ChapterTitle(3));
    EXPECT_EQ(list.CellText(0, 3), "Line \xA1\xBE" + words + "\xA1\xBF");

    list.SetSelectedRow(0);
    list.onItemDoubleClicked(0);
    reader_ = program_.readerWindow.data();
    ASSERT_NE(reader_, nullptr);
    ASSERT_TRUE(ShowsChapter(3));
    const auto hits = [&] {
        return AskPage(*reader_->Pane(), "document.querySelectorAll('mark.lanzhou-hit').length");
    };
    const auto current = [&] { return AskPage(*reader_->Pane(), "window.lanzhouHit"); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return hits().toInt() == 15; }, kDeadlineMs));
    EXPECT_EQ(current().toInt(), 0);
    reader_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(reader_));
    Key(Qt::Key_F, Qt::ControlModifier);
    Key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return current().toInt() == 2; }, kDeadlineMs));
    // Nothing found says so.
    reader_->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program_.readerWindow.isNull(); }, kDeadlineMs));
    box.SetText("not in any chapter");
    box.onCharTyped(13);
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.EmptyText() == gui::ToDisplay(texts::kTextNothingFound); },
                                kDeadlineMs));
    EXPECT_EQ(list.RowCount(), 0);
}

}  // namespace
}  // namespace novel::app::testing
