#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QSpinBox>

#include "app/ReadingSettingsPanel.h"
#include "runtime/core/Gbk.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/DisplayText.h"
#include "tests/app/ReaderFixture.h"

// Reading page by page in the reader window: the page turns into the
// neighbouring chapters, the ends of the book, F5 and the settings panel,
// against a loopback book of three long chapters, with no store.
namespace novel::app::testing {
namespace {

constexpr int kChapters = 3;

class PagedBookSite : public test::CountingSite {
public:
    PagedBookSite() {
        Server().Get("/paged/index.html",
                     [this](const httplib::Request& request, httplib::Response& response) {
                         Count(request.path);
                         response.set_content(TestSite::ContentsPage(kChapters), "text/html");
                     });
        Server().Get(R"(/paged/(\d+)\.html)", [this](const httplib::Request& request,
                                                     httplib::Response& response) {
            Count(request.path);
            response.set_content(TestSite::LongChapterPage(std::stoi(request.matches[1]), 120), "text/html");
        });
        Listen();
    }
};

class ReaderPagingTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        if (HasFatalFailure()) return;
        // The chapter page's own style sheet, as the program installs it.
        QFile sheet(QStringLiteral(":/installed/html/page.css"));
        ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
        ASSERT_TRUE(WriteWholeFile(JoinPath(HtmlFolder(folder_), "page.css"), sheet.readAll().toStdString()));
        reader_ = OpenBook("Paged", book_.Base() + "/paged/index.html");
        ASSERT_NE(reader_, nullptr);
        reader_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(reader_));
    }

    // Waits until chapter `i`'s page is shown and loaded.
    bool ShowsChapter(int i) {
        const QString title = QString::fromStdString(TestSite::ChapterTitle(i));
        return QTest::qWaitFor(
            [&] {
                return reader_->windowTitle() == title && Shown(*reader_) == "xs_zj.html" &&
                       !reader_->Pane()->IsLoading() &&
                       PageFile(kChapterPageName).find(TestSite::LineMarker(i)) != Text::npos;
            },
            kDeadlineMs);
    }
    void Open(int i) {
        reader_->Pane()->Navigate(gui::LocalFolderAddress() + "12345678id:" + Text(std::to_string(i)));
        ASSERT_TRUE(ShowsChapter(i));
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(reader_, key, modifiers);
    }

    // The page's scroll offset and how far it can scroll, read from the page.
    std::pair<double, double> Scroll() {
        const QVariantList list =
            AskPage(*reader_->Pane(),
                    QStringLiteral(
                        "[window.scrollY, document.documentElement.scrollHeight - window.innerHeight]"))
                .toList();
        return list.size() == 2 ? std::pair(list[0].toDouble(), list[1].toDouble()) : std::pair(-1.0, -1.0);
    }
    bool ScrollsTo(const std::function<bool(double offset, double room)>& where) {
        return QTest::qWaitFor(
            [&] {
                const auto [offset, room] = Scroll();
                return room > 0 && where(offset, room);
            },
            kDeadlineMs);
    }
    bool AtTop() {
        return ScrollsTo([](double offset, double) { return offset == 0; });
    }
    bool AtEnd() {
        return ScrollsTo([](double offset, double room) { return offset >= room - 1; });
    }
    bool Told(std::string_view text) {
        return QTest::qWaitFor([&] { return reader_->Notice() == gui::ToDisplay(text); }, kDeadlineMs);
    }

    PagedBookSite book_;
    ReaderWindow* reader_ = nullptr;
};

TEST_F(ReaderPagingTest, SpaceTurnsAScreenLessTwoLinesAndAtTheEndOpensTheNextChapterAtItsTop) {
    Open(2);
    const double screen = reader_->Pane()->height();
    Key(Qt::Key_Space);
    // 19 px text at 1.9: two lines are about 72 px.
    ASSERT_TRUE(ScrollsTo([&](double offset, double) { return offset > 0; }));
    const double turned = Scroll().first;
    EXPECT_NEAR(turned, screen - 2 * 19 * 1.9, 4) << "screen " << screen;
    Key(Qt::Key_PageDown);
    ASSERT_TRUE(ScrollsTo([&](double offset, double) { return offset > turned + 100; }));

    // At the chapter's end the next chapter opens at its top.
    Key(Qt::Key_End);
    ASSERT_TRUE(AtEnd());
    const int served = book_.ServedTotal();
    Key(Qt::Key_Space);
    ASSERT_TRUE(ShowsChapter(3));
    EXPECT_TRUE(AtTop());
    EXPECT_EQ(book_.Served("/paged/3.html"), 1);
    EXPECT_EQ(book_.ServedTotal(), served + 1);
    EXPECT_EQ(program_.state.currentChapter, 3);
}

TEST_F(ReaderPagingTest, PageUpAtTheTopOpensThePreviousChapterAtItsEnd) {
    Open(3);
    ASSERT_TRUE(AtTop());
    Key(Qt::Key_PageUp);
    ASSERT_TRUE(ShowsChapter(2));
    EXPECT_TRUE(AtEnd());
    // Shift+Space turns back within the chapter first.
    Key(Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_TRUE(ScrollsTo([](double offset, double room) { return offset > 0 && offset < room - 100; }));
    EXPECT_EQ(program_.state.currentChapter, 2);
}

// At either end of the book the keys say so and the chapter stays; the
// page's own links still go back to the contents, as they always have.
TEST_F(ReaderPagingTest, TheLastChapterIsToldInTheWindow) {
    Open(3);
    const int served = book_.ServedTotal();
    Key(Qt::Key_Right);
    ASSERT_TRUE(Told(texts::kLastChapterNotice));
    Key(Qt::Key_End);
    ASSERT_TRUE(AtEnd());
    Key(Qt::Key_Space);
    ASSERT_TRUE(Told(texts::kLastChapterNotice));
    EXPECT_EQ(Shown(*reader_), "xs_zj.html");
    EXPECT_EQ(program_.state.currentChapter, 3);
    EXPECT_EQ(book_.ServedTotal(), served);
    // The notice goes by itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return reader_->Notice().isEmpty(); }, kDeadlineMs));
}

TEST_F(ReaderPagingTest, TheFirstChapterIsToldInTheWindow) {
    Open(1);
    Key(Qt::Key_Left);
    ASSERT_TRUE(Told(texts::kFirstChapterNotice));
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader_->Notice().isEmpty(); }, kDeadlineMs));
    Key(Qt::Key_PageUp);
    ASSERT_TRUE(Told(texts::kFirstChapterNotice));
    EXPECT_EQ(program_.state.currentChapter, 1);
    EXPECT_EQ(Shown(*reader_), "xs_zj.html");
}

TEST_F(ReaderPagingTest, F5FetchesTheChapterAgainAndKeepsThePlace) {
    Open(2);
    reader_->Pane()->ScrollToFraction(0.6);
    ASSERT_TRUE(ScrollsTo([](double offset, double room) { return std::abs(offset / room - 0.6) < 0.005; }));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::abs(reader_->Pane()->ScrollState().fraction - 0.6) < 0.005; }, kDeadlineMs));
    Key(Qt::Key_F5);
    ASSERT_TRUE(QTest::qWaitFor([&] { return book_.Served("/paged/2.html") == 2; }, kDeadlineMs));
    ASSERT_TRUE(ShowsChapter(2));
    EXPECT_TRUE(ScrollsTo([](double offset, double room) { return std::abs(offset / room - 0.6) < 0.005; }));
}

// F2 opens the panel; a theme chosen there dresses the page shown at once,
// without loading it again, and is kept; the text size keys show in it.
TEST_F(ReaderPagingTest, TheSettingsPanelAppliesAThemeAtOnceAndKeepsIt) {
    Open(2);
    Key(Qt::Key_F2);
    ReadingSettingsPanel* panel = reader_->SettingsPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    const int served = book_.ServedTotal();
    panel->Themes()->button(static_cast<int>(ReadingTheme::Night))->click();
    EXPECT_EQ(reader_->Presentation().theme, ReadingTheme::Night);
    auto ask = [&](const char* script) {
        return AskPage(*reader_->Pane(), QString::fromLatin1(script)).toString();
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ask("getComputedStyle(document.body).backgroundColor") == "rgb(26, 28, 31)"; },
        kDeadlineMs));
    EXPECT_EQ(ask("document.getElementById('lz-head').textContent"),
              QString::fromStdString(TestSite::ChapterTitle(2)));
    EXPECT_TRUE(ask("document.getElementById('lz-progress').textContent")
                    .startsWith(QString::fromUtf8("第 2 / 3 章 · 本章 0% · 全书 33%")));
    EXPECT_EQ(book_.ServedTotal(), served);
    EXPECT_TRUE(ReadWholeFile(JoinPath(folder_, kSettingsFileName)).value_or("").find("theme=night") !=
                Text::npos);

    Key(Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(panel->SizeBox()->value(), 110);
    panel->SizeBox()->setValue(150);
    EXPECT_DOUBLE_EQ(reader_->Pane()->Zoom(), 1.5);

    // The next chapter comes in the theme too, with its own place.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    Key(Qt::Key_Right);
    ASSERT_TRUE(ShowsChapter(3));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return ask("document.getElementById('lz-progress').textContent")
                .startsWith(QString::fromUtf8("第 3 / 3 章"));
        },
        kDeadlineMs));
}

TEST_F(ReaderPagingTest, F11AndThePanelsSwitchGoFullScreenAndEscReturns) {
    Key(Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader_->isFullScreen(); }, kDeadlineMs));
    Key(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !reader_->isFullScreen(); }, kDeadlineMs));
    reader_->ToggleSettings();
    reader_->SettingsPanel()->FullScreenBox()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return reader_->isFullScreen(); }, kDeadlineMs));
}

}  // namespace
}  // namespace novel::app::testing
