// The main and reader windows' resources: the controls as laid out, made
// through the GUI run time's window resource tables.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QHeaderView>
#include <QTest>

#include "app/MainWindowResource.h"
#include "app/ReaderWindowResource.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/BrowserPane.h"
#include "runtime/gui/DisplayText.h"
#include "runtime/gui/EditBox.h"
#include "runtime/gui/ListView.h"
#include "runtime/gui/PictureBox.h"
#include "runtime/gui/PopupMenu.h"

namespace novel::app {
namespace {

using gui::ApplyWindowFrame;
using gui::Control;
using gui::Rgb;
using gui::ToDisplay;

// Packs a control's left, top, width and height into one QRect, so each layout check is a single
// comparison.
QRect Geometry(const Control& control) {
    return {control.Left(), control.Top(), control.Width(), control.Height()};
}

// Encodes a solid 224 by 56 image, the size of an ad pane, as PNG bytes; three colours give three
// distinct placeholder pictures.
std::string PngOf(QColor colour) {
    QImage image(224, 56, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

TEST(WindowResourceTest, MainWindowControlsAsLaidOut) {
    QWidget window;
    // The frame is applied first: it sizes and titles the window, and the controls made below are
    // placed inside it.
    ApplyWindowFrame(window, MainWindowResource());
    EXPECT_EQ(window.size(), QSize(714, 527));
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("澜舟小说阅读器 2013 Bate版"));

    MainWindowPictures pictures;
    pictures.adPlaceholders = {PngOf(Qt::red), PngOf(Qt::green), PngOf(Qt::blue)};
    // Two blank 40 by 40 frames; the loading indicator's FrameCount of 2 below depends on this
    // count.
    pictures.loadingFrames = {QImage(40, 40, QImage::Format_ARGB32_Premultiplied),
                              QImage(40, 40, QImage::Format_ARGB32_Premultiplied)};
    const MainWindowControls c = CreateMainWindowControls(window, pictures);

    ASSERT_NE(c.resultList, nullptr);
    EXPECT_EQ(Geometry(*c.resultList), QRect(50, 282, 206, 118));
    EXPECT_FALSE(c.resultList->Visible());
    // The column count is asserted before the width loop, so no index past the header is ever
    // read.
    ASSERT_EQ(c.resultList->model()->columnCount(), 7);
    const int widths[] = {50, 140, 180, 90, 60, 100, 60};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(c.resultList->header()->sectionSize(i), widths[i]) << i;
    EXPECT_EQ(c.resultList->model()->headerData(6, Qt::Horizontal).toString(), QString::fromUtf8("状态"));
    EXPECT_EQ(c.resultList->font().pixelSize(), 12);
    EXPECT_EQ(c.resultList->font().family(), gui::ResolveFontFamily(gui::kFontYaHei));

    ASSERT_NE(c.searchBox, nullptr);
    EXPECT_EQ(Geometry(*c.searchBox), QRect(144, 268, 328, 24));
    EXPECT_TRUE(c.searchBox->Visible());
    EXPECT_EQ(c.searchBox->GetText(), Text(texts::kSearchHint));
    EXPECT_EQ(c.searchBox->TextColour(), Rgb(128, 128, 128));
    EXPECT_TRUE(c.searchBox->Italic());
    EXPECT_EQ(c.searchBox->font().pixelSize(), 14);

    const QPoint adCorners[] = {{8, 88}, {244, 88}, {481, 88}};
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_NE(c.adPanes[i], nullptr);
        ASSERT_NE(c.adBrowsers[i], nullptr);
        EXPECT_EQ(Geometry(*c.adPanes[i]), QRect(adCorners[i], QSize(224, 56)));
        EXPECT_FALSE(c.adPanes[i]->Visible());
        // Each pane reports one frame, while the loading indicator reports both frames it was
        // given.
        EXPECT_EQ(c.adPanes[i]->FrameCount(), 1);
        EXPECT_EQ(c.adBrowsers[i]->parentWidget(), c.adPanes[i]);
        // At -2,-2 and 273 by 89, each browser is larger than its 224 by 56 pane and overhangs it;
        // the pane, as parent, clips what lies outside.
        EXPECT_EQ(Geometry(*c.adBrowsers[i]), QRect(-2, -2, 273, 89));
        EXPECT_TRUE(c.adBrowsers[i]->Options().webAddressesOnly);
        EXPECT_FALSE(c.adBrowsers[i]->HasView());
    }
    ASSERT_NE(c.textAdStrip, nullptr);
    EXPECT_EQ(Geometry(*c.textAdStrip), QRect(1, 480, 712, 27));
    EXPECT_EQ(c.textAdBrowser->parentWidget(), c.textAdStrip);
    // The same overhang for the text ad: -5,-3 and 760 by 77 against a 712 by 27 strip.
    EXPECT_EQ(Geometry(*c.textAdBrowser), QRect(-5, -3, 760, 77));
    ASSERT_NE(c.loadingIndicator, nullptr);
    EXPECT_EQ(Geometry(*c.loadingIndicator), QRect(312, 256, 40, 40));
    EXPECT_FALSE(c.loadingIndicator->Visible());
    EXPECT_EQ(c.loadingIndicator->FrameCount(), 2);

    ASSERT_NE(c.menu, nullptr);
    ASSERT_EQ(c.menu->ItemCount(), 10);
    // Each item is looked up by its index constant and compared with its text after ToDisplay, so
    // a change of order or a missing conversion fails here.
    EXPECT_EQ(c.menu->actions().at(main_window::kMenuItemRead)->text(), ToDisplay(texts::kMenuRead));
    EXPECT_EQ(c.menu->actions().at(main_window::kMenuItemAddToShelf)->text(),
              ToDisplay(texts::kMenuAddToShelf));
    EXPECT_EQ(c.menu->actions().at(main_window::kMenuItemContinue)->text(), ToDisplay(texts::kMenuContinue));
    EXPECT_EQ(c.menu->actions().at(main_window::kMenuItemDownload)->text(), ToDisplay(texts::kMenuDownload));
    EXPECT_EQ(c.menu->actions().at(main_window::kMenuItemExportEpub)->text(),
              ToDisplay(texts::kMenuExportEpub));
    EXPECT_EQ(c.menu->actions().at(main_window::kMenuItemExportTxt)->text(),
              ToDisplay(texts::kMenuExportTxt));
    EXPECT_EQ(c.menu->actions().at(main_window::kMenuItemCheckUpdates)->text(),
              ToDisplay(texts::kMenuCheckUpdates));
    EXPECT_EQ(c.menu->actions().at(main_window::kMenuItemRemoveFromShelf)->text(),
              ToDisplay(texts::kMenuRemoveFromShelf));
    EXPECT_EQ(c.menu->actions().at(main_window::kMenuItemChangeSource)->text(),
              ToDisplay(texts::kMenuChangeSource));
    EXPECT_EQ(c.menu->actions().at(main_window::kMenuItemShelfGroup)->text(),
              ToDisplay(texts::kMenuShelfGroup));
    EXPECT_FALSE(c.menu->isVisible());

    // Shown, the window shows the search box and none of the hidden controls.
    window.show();
    // isVisible also needs every ancestor shown, so these checks hold only once window.show() has
    // exposed the window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(c.searchBox->isVisible());
    EXPECT_FALSE(c.resultList->isVisible());
    EXPECT_FALSE(c.adBrowsers[0]->isVisible());
}

TEST(WindowResourceTest, ReaderWindowIsOneQuietPane) {
    QWidget window;
    ApplyWindowFrame(window, ReaderWindowResource());
    // The reader resource places the window at 50,50, 852 by 623, with an empty title.
    EXPECT_EQ(window.geometry(), QRect(50, 50, 852, 623));
    EXPECT_TRUE(window.windowTitle().isEmpty());
    const ReaderWindowControls c = CreateReaderWindowControls(window);
    ASSERT_NE(c.pane, nullptr);
    // The pane fills the whole window, at the origin and the same 852 by 623.
    EXPECT_EQ(Geometry(*c.pane), QRect(0, 0, 852, 623));
    // JavaScript and the context menu are both off, and, as with the ad browsers, no view exists
    // yet.
    EXPECT_FALSE(c.pane->Options().javaScript);
    EXPECT_FALSE(c.pane->Options().contextMenu);
    EXPECT_FALSE(c.pane->HasView());
}

}  // namespace
}  // namespace novel::app
