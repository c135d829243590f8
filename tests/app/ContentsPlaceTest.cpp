#include <QFile>
#include <QLabel>
#include <QLineEdit>

#include "app/ContentsBar.h"
#include "app/ReadingMemory.h"
#include "store/ChapterStore.h"
#include "store/ReadingStore.h"
#include "tests/app/ReaderFixture.h"

// The contents page with the store on knows where the reader is: the
// chapters read, the one being read and the new ones marked, the page
// opened at the place, keys and a link to jump, a filter box and a link
// that turns the order. A loopback book of 150 chapters (the page scrolls).
namespace novel::app::testing {
namespace {

constexpr int kChapters = 150;

class ManySite : public test::CountingSite {
public:
    ManySite() {
        Server().Get("/many/index.html", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(TestSite::ContentsPage(kChapters), "text/html");
        });
        Server().Get(
            R"(/many/(\d+)\.html)", [](const httplib::Request& request, httplib::Response& response) {
                response.set_content(TestSite::ChapterSitePage(std::stoi(request.matches[1])), "text/html");
            });
        Listen();
    }
};

class ContentsPlaceTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        if (HasFatalFailure()) return;
        // The contents page's own style sheet, as the program installs it.
        QFile sheet(QStringLiteral(":/installed/html/mulu.css"));
        ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
        ASSERT_TRUE(WriteWholeFile(JoinPath(HtmlFolder(folder_), "mulu.css"), sheet.readAll().toStdString()));
    }

    void StartStore() {
        Settings& settings = program_.state.settings;
        settings.storeEnabled = true;
        settings.storeFile = JoinPath(folder_, kStoreFileName);
        settings.prefetch = 0;
        settings.requestGapLowMs = settings.requestGapHighMs = 0;
        StartReadingStore(program_);
    }
    std::string Book() const { return many_.Base() + "/many/index.html"; }
    std::string Chapter(int i) const { return many_.Base() + "/many/" + std::to_string(i) + ".html"; }

    bool OpenContents() {
        reader_ = OpenBook("Many", Book());
        return reader_ != nullptr && ContentsLoaded();
    }
    bool ContentsLoaded() {
        return QTest::qWaitFor(
            [&] { return Shown(*reader_) == "zebko.html" && !reader_->Pane()->IsLoading(); }, kDeadlineMs);
    }
    // Opens chapter `i` as its link on the contents page does, and waits
    // until it is shown.
    bool Read(int i) {
        reader_->Pane()->Navigate(gui::LocalFolderAddress() + Text("12345678id:" + std::to_string(i)));
        const QString title = QString::fromStdString(TestSite::ChapterTitle(i));
        return QTest::qWaitFor(
            [&] {
                return reader_->windowTitle() == title && Shown(*reader_) == "xs_zj.html" &&
                       !reader_->Pane()->IsLoading();
            },
            kDeadlineMs);
    }

    QString Ask(const QString& script) { return AskPage(*reader_->Pane(), script).toString(); }
    // The chapters (by index) whose list item has `mark`, in the page's order.
    QString Marked(const char* mark) {
        return Ask(QStringLiteral("Array.from(document.querySelectorAll('li.%1 a')).map(function(a){"
                                  "return /id:(\\d+)$/.exec(a.getAttribute('href'))[1];}).join(',')")
                       .arg(QLatin1String(mark)));
    }
    // The chapters shown, in the page's order: "first..last (count)".
    QString Listed() {
        return Ask(
            QStringLiteral("(function(){var l=Array.from(document.querySelectorAll('li a')).map(function(a){"
                           "return /id:(\\d+)$/.exec(a.getAttribute('href'))[1];});"
                           "return l.length?l[0]+'..'+l[l.length-1]+' ('+l.length+')':'none';})()"));
    }
    // The chapter whose link has the keyboard (0: none).
    int Focused() {
        return Ask(QStringLiteral("(function(){var a=document.activeElement;var m=a&&a.getAttribute&&"
                                  "/id:(\\d+)$/.exec(a.getAttribute('href')||'');return m?m[1]:'0';})()"))
            .toInt();
    }
    // Whether chapter `i`'s item lies wholly within the window.
    bool InView(int i) {
        return Ask(QStringLiteral("(function(){var a=document.querySelector('a[href$=\"id:%1\"]');"
                                  "if(!a)return 'no';var r=a.getBoundingClientRect();"
                                  "return r.top>=0&&r.bottom<=window.innerHeight?'yes':'no';})()")
                       .arg(i)) == "yes";
    }
    double ScrollY() { return Ask(QStringLiteral("String(window.scrollY)")).toDouble(); }
    static QString Range(int first, int last) {
        QStringList list;
        for (int i = first; i <= last; ++i) list << QString::number(i);
        return list.join(QLatin1Char(','));
    }

    ManySite many_;
    ReaderWindow* reader_ = nullptr;
};

TEST_F(ContentsPlaceTest, ReadChaptersThePlaceAndNewChaptersAreMarkedAndThePageOpensAtThePlace) {
    StartStore();
    ASSERT_TRUE(OpenContents());
    EXPECT_EQ(Marked("lz-here"), "");  // nothing read yet
    EXPECT_EQ(Marked("lz-read"), "");
    ASSERT_NE(reader_->ContentsFilterBar(), nullptr);
    EXPECT_TRUE(reader_->ContentsFilterBar()->isVisible());

    // Chapter 120 read, then chapter 3 opened and the contents shown again:
    // the place is chapter 3, and 120 stays read.
    ASSERT_TRUE(Read(120));
    EXPECT_FALSE(reader_->ContentsFilterBar()->isVisible());
    ASSERT_TRUE(Read(3));
    reader_->ShowPage(kTocPageName);
    ASSERT_TRUE(ContentsLoaded());
    EXPECT_EQ(Marked("lz-here"), "3");
    EXPECT_EQ(Marked("lz-read"), "1,2,3,120");
    EXPECT_TRUE(reader_->ContentsFilterBar()->isVisible());

    // Chapter 120 is the place when the window closes; a check for updates
    // then finds two new chapters.
    ASSERT_TRUE(Read(120));
    reader_->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program_.readerWindow.isNull(); }, kDeadlineMs));
    {
        auto store = std::move(ChapterStore::Open(JoinPath(folder_, kStoreFileName)).store);
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto place = store->Position(Book());
                return place && place->chapter == Chapter(120);
            },
            kDeadlineMs));
        ASSERT_TRUE(store->AddNewChapters(Book(), 2).Ok());
    }

    // Opened again, from the store: read up to the place, the place marked
    // and in view, the last two chapters new.
    ASSERT_TRUE(OpenContents());
    EXPECT_EQ(Marked("lz-here"), "120");
    EXPECT_EQ(Marked("lz-read"), Range(1, 120));
    EXPECT_EQ(Marked("lz-new"), "149,150");
    EXPECT_TRUE(QTest::qWaitFor([&] { return InView(120); }, kDeadlineMs));
    EXPECT_GT(ScrollY(), 0);
    // The generated page file holds none of it.
    EXPECT_EQ(PageFile(kTocPageName).find("lz-"), Text::npos);
}

TEST_F(ContentsPlaceTest, KeysJumpTheFilterNarrowsAndTheOrderLinkReverses) {
    StartStore();
    ASSERT_TRUE(OpenContents());
    ASSERT_TRUE(Read(60));
    reader_->ShowPage(kTocPageName);
    ASSERT_TRUE(ContentsLoaded());
    reader_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(reader_));

    // End, Home, C: the latest, the first and the current chapter, in view
    // and with the keyboard (Enter opens it).
    const struct {
        Qt::Key key;
        int chapter;
    } jumps[] = {{Qt::Key_End, kChapters}, {Qt::Key_Home, 1}, {Qt::Key_C, 60}, {Qt::Key_End, kChapters}};
    for (const auto& jump : jumps) {
        QTest::keyClick(reader_, jump.key);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return Focused() == jump.chapter && InView(jump.chapter); }, kDeadlineMs))
            << jump.chapter;
    }
    EXPECT_GT(ScrollY(), 0);
    // The window's link to the current chapter does what C does.
    auto links = reader_->ContentsFilterBar()->findChildren<QLabel*>();
    ASSERT_EQ(links.size(), 2);
    emit links[0]->linkActivated(QStringLiteral("current"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Focused() == 60 && InView(60); }, kDeadlineMs));

    // Words typed into the filter box (C and Space among them: they are the
    // box's, not the window's keys) keep the chapters whose title holds every one.
    QLineEdit* box = reader_->ContentsFilterBar()->FilterBox();
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("7 Chapter"));
    EXPECT_EQ(box->text(), "7 Chapter");
    int holding = 0;
    for (int i = 1; i <= kChapters; ++i) holding += std::to_string(i).find('7') != std::string::npos;
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Listed() == QStringLiteral("7..147 (%1)").arg(holding); }, kDeadlineMs))
        << Listed().toStdString();
    box->setText(QStringLiteral("no such words"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Listed() == "none"; }, kDeadlineMs));
    EXPECT_EQ(Ask("document.getElementById('lz-none').textContent"),
              QString::fromUtf8("没有标题含这些字的章节"));

    // The order link: latest first, the marks kept; the filter still applies.
    box->setText(QStringLiteral("chapter 5"));
    emit links[1]->linkActivated(QStringLiteral("order"));
    int fives = 0;
    for (int i = 1; i <= kChapters; ++i) fives += std::to_string(i).find('5') != std::string::npos;
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Listed() == QStringLiteral("150..5 (%1)").arg(fives); }, kDeadlineMs))
        << Listed().toStdString();
    box->clear();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Listed() == "150..1 (150)"; }, kDeadlineMs))
        << Listed().toStdString();
    EXPECT_EQ(Marked("lz-here"), "60");
    // Home still goes to chapter 1, now at the end of the list.
    reader_->Pane()->setFocus();
    QTest::keyClick(reader_, Qt::Key_Home);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Focused() == 1 && InView(1); }, kDeadlineMs));
    // A chapter opened and the contents shown again: still latest first.
    ASSERT_TRUE(Read(61));
    reader_->ShowPage(kTocPageName);
    ASSERT_TRUE(ContentsLoaded());
    EXPECT_EQ(Listed(), "150..1 (150)");
    emit links[1]->linkActivated(QStringLiteral("order"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Listed() == "1..150 (150)"; }, kDeadlineMs));
    EXPECT_EQ(Marked("lz-read"), Range(1, 61));
}

// With the store off the contents page is the page file alone.
TEST_F(ContentsPlaceTest, WithTheStoreOffNothingIsLaidOverTheContents) {
    ASSERT_TRUE(OpenContents());
    EXPECT_EQ(reader_->ContentsFilterBar(), nullptr);
    EXPECT_EQ(Ask("String(document.querySelectorAll('#lz-toc,.lz-read,.lz-here,.lz-new').length)"), "0");
}

}  // namespace
}  // namespace novel::app::testing
