#include <QCoreApplication>
#include <QFile>
#include <QFocusEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>
#include <map>

#include "app/MainWindow.h"
#include "app/ReadingLook.h"
#include "platform/OpenUrl.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/DisplayText.h"
#include "runtime/gui/PopupMenu.h"
#include "tests/app/MainWindowFixture.h"

namespace novel::app::maintest {
namespace {

TEST_F(MainWindowTest, OpensOnTheHomePageWithItsControls) {
    Start(true);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Window().geometry(), QRect(50, 50, 714, 527));
    EXPECT_EQ(Window().windowTitle(), gui::ToDisplay(texts::kProgramCaption));
    const MainWindowSkin& skin = P().mainWindow->skin;
    for (int i = 1; i <= 9; ++i) {
        const auto& tab = *skin.categoryTabs[static_cast<std::size_t>(i - 1)];
        EXPECT_EQ(tab.GetControlIndex(), i);
        EXPECT_EQ(tab.GetLeft(), 79 * i - 78);
        EXPECT_EQ(tab.GetOpacity(), 210);
        EXPECT_EQ(tab.GetCaption(), P().state.categoryCaptions[static_cast<std::size_t>(i - 1)]);
    }
    EXPECT_EQ(P().state.categoryCaptions[8], texts::kCaptionComplete);
    EXPECT_TRUE(skin.homePanel->IsVisible());
    EXPECT_EQ(skin.statusLabel->GetText(), texts::kStatusChecking);
    EXPECT_FALSE(List().Visible());
    EXPECT_TRUE(SearchBox().Visible());
    EXPECT_EQ(SearchBox().GetText(), texts::kSearchHint);
    EXPECT_TRUE(SearchBox().Italic());
    for (auto* pane : P().mainWindow->controls.adPanes) EXPECT_FALSE(pane->Visible());
    EXPECT_FALSE(P().mainWindow->controls.loadingIndicator->Visible());
    // The notice worker asked for the document (which this site lacks).
    EXPECT_TRUE(WaitFor([this] { return P().workers.Running() == 0; }));
    EXPECT_EQ(site_.Log(), std::vector<std::string>{"/1_2.txt"});
    EXPECT_EQ(skin.statusLabel->GetText(), texts::kStatusChecking);
}

TEST_F(MainWindowTest, EverySizeChangePutsTheListBack) {
    Start(true);
    ASSERT_FALSE(HasFatalFailure());
    for (QSize size : {QSize(900, 640), QSize(500, 300), QSize(714, 527)}) {
        Window().resize(size);
        QCoreApplication::processEvents();
        EXPECT_EQ(QRect(List().Left(), List().Top(), List().Width(), List().Height()), QRect(2, 82, 710, 425))
            << size.width() << "x" << size.height();
    }
}

TEST_F(MainWindowTest, TheSearchBoxHintComesAndGoesWithTheFocus) {
    Start(true);
    ASSERT_FALSE(HasFatalFailure());
    auto focus = [this](bool in) {
        QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut);
        QCoreApplication::sendEvent(&SearchBox(), &event);
    };
    const gui::ColourRef black = gui::Rgb(0, 0, 0);
    focus(true);  // the hint goes
    EXPECT_EQ(SearchBox().GetText(), "");
    EXPECT_FALSE(SearchBox().Italic());
    EXPECT_EQ(SearchBox().TextColour(), black);
    focus(false);  // left empty: the hint is back, grey italic
    EXPECT_EQ(SearchBox().GetText(), texts::kSearchHint);
    EXPECT_TRUE(SearchBox().Italic());
    EXPECT_EQ(SearchBox().TextColour(), main_window::kHintColour);
    focus(true);
    SearchBox().SetText("abc");
    focus(false);  // left with text: kept, black and upright
    EXPECT_EQ(SearchBox().GetText(), "abc");
    EXPECT_FALSE(SearchBox().Italic());
    focus(true);
    EXPECT_EQ(SearchBox().GetText(), "abc");
    // The hint typed by hand stays black when left, and goes on the next focus.
    SearchBox().SetText(texts::kSearchHint);
    focus(false);
    EXPECT_EQ(SearchBox().TextColour(), black);
    focus(true);
    EXPECT_EQ(SearchBox().GetText(), "");
}

// The columns of the list take 680 of its 710 pixels; the last one fills the
// rest, so the header leaves no blank notch before the list's right edge,
// with or without a vertical scroll bar.
TEST_F(MainWindowTest, TheListHeaderReachesTheListsRightEdge) {
    Start(true);
    ASSERT_FALSE(HasFatalFailure());
    P().mainWindow->EnterListMode();
    for (const int rows : {0, 200}) {
        SCOPED_TRACE(rows);
        P().state.ResultRows = NovelRows(static_cast<std::size_t>(rows));
        P().mainWindow->ShowRows(P().state.ResultRows);
        ASSERT_TRUE(WaitFor([&] { return List().verticalScrollBar()->isVisible() == (rows > 0); }));
        const QHeaderView& header = *List().header();
        const int last = header.count() - 1;
        EXPECT_EQ(header.sectionViewportPosition(last) + header.sectionSize(last),
                  List().viewport()->width());
        EXPECT_EQ(header.length(), List().viewport()->width());
        EXPECT_EQ(header.sectionSize(0), 50);  // the others keep their widths
    }
}

// The chosen source's name beside ">书库" reads on the pale home panel: its
// letters stand out from the panel under them as a page's text must (4.5:1).
TEST_F(MainWindowTest, TheSourceLinkReadsOnTheHomePanel) {
    Start(true);
    ASSERT_FALSE(HasFatalFailure());
    const MainWindowSkin& skin = P().mainWindow->skin;
    const QImage shown = Window().grab().toImage();
    const QRect link(skin.homePanel->GetLeft() + skin.sourceLink->GetLeft(),
                     skin.homePanel->GetTop() + skin.sourceLink->GetTop(), 120, 20);
    ASSERT_TRUE(shown.rect().contains(link));
    // The panel: the commonest colour in the link's box; the letters: the
    // pixel that differs from it the most.
    std::map<QRgb, int> counts;
    for (int y = link.top(); y <= link.bottom(); ++y)
        for (int x = link.left(); x <= link.right(); ++x) ++counts[shown.pixel(x, y) | 0xFF000000u];
    const QRgb panel = std::max_element(counts.begin(), counts.end(), [](auto a, auto b) {
                           return a.second < b.second;
                       })->first;
    double best = 1;
    for (const auto& [colour, n] : counts) best = std::max(best, ContrastRatio(colour, panel));
    EXPECT_GE(best, 4.5) << std::hex << panel;
}

// The two links at the bottom open the maker's pages as they are, not with a
// second scheme in front ("http://https://...").
TEST_F(MainWindowTest, TheMakersLinksOpenTheirPagesAsWritten) {
    // Stands in for the desktop's opener: appends its one argument to a log.
    const QString log = QString::fromStdString(Folder()) + "/opened.txt";
    const QString opener = QString::fromStdString(Folder()) + "/opener";
    {
        QFile script(opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log.toStdString() + "'\n").c_str());
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv(platform::kUrlOpenerVariable, opener.toLocal8Bit());
    struct Unset {
        ~Unset() { qunsetenv(platform::kUrlOpenerVariable); }
    } unset;
    Start(true);
    ASSERT_FALSE(HasFatalFailure());
    auto opened = [&] {
        QFile file(log);
        return file.open(QIODevice::ReadOnly)
                   ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                   : QStringList();
    };
    const int bottom = Window().height() - 10;
    ClickAt(433 + 20, bottom);  // >Blog
    EXPECT_TRUE(WaitFor([&] { return opened().size() == 1; }));
    ClickAt(475 + 25, bottom);  // >Qzone
    EXPECT_TRUE(WaitFor([&] { return opened().size() == 2; }));
    EXPECT_EQ(opened(),
              (QStringList{"http://lanzhou-reader.example/blog", "http://lanzhou-reader.example/qzone"}));
    EXPECT_EQ(P().mainWindow->skin.blogLink->Url(), "http://lanzhou-reader.example/blog");
    EXPECT_EQ(P().mainWindow->skin.qzoneLink->Url(), "http://lanzhou-reader.example/qzone");
}

TEST_F(MainWindowTest, TheMenuComesOnlyOverASelectedRow) {
    Start(true);
    ASSERT_FALSE(HasFatalFailure());
    NovelRows rows(2);
    for (NovelRow& row : rows) {
        int c = 0;
        ForEachField(row, [&](Text& field) { field = "f" + std::to_string(++c); });
    }
    P().state.ResultRows = rows;
    P().mainWindow->ShowRows(P().state.ResultRows);
    List().SetVisible(true);
    gui::PopupMenu& menu = *P().mainWindow->controls.menu;
    List().onItemRightClicked(-1, QPoint(100, 100));
    EXPECT_FALSE(menu.isVisible());
    List().SetSelectedRow(1);
    List().onItemRightClicked(1, QPoint(100, 100));
    EXPECT_TRUE(WaitFor([&] { return menu.isVisible(); }));
    menu.close();
}

}  // namespace
}  // namespace novel::app::maintest
