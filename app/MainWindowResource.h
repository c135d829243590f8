#pragma once

#include <QImage>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/gui/WindowResource.h"

namespace novel::gui {
class BrowserPane;
class EditBox;
class ListView;
class PictureBox;
class PopupMenu;
}  // namespace novel::gui

namespace novel::app {

// Names of the main window's ordinary controls.
namespace main_window {
inline constexpr std::string_view kResultList = "resultList";
inline constexpr std::string_view kSearchBox = "searchBox";
inline constexpr std::string_view kAdPane[3] = {"adPane1", "adPane2", "adPane3"};
inline constexpr std::string_view kAdBrowser[3] = {"adBrowser1", "adBrowser2", "adBrowser3"};
inline constexpr std::string_view kTextAdStrip = "textAdStrip";
inline constexpr std::string_view kTextAdBrowser = "textAdBrowser";
inline constexpr std::string_view kLoadingIndicator = "loadingIndicator";
inline constexpr std::string_view kMenu = "menu";

// Menu items, numbered as the menu reports them.
inline constexpr int kMenuItemRead = 0;
inline constexpr int kMenuItemAddToShelf = 1;
inline constexpr int kMenuItemContinue = 2;
inline constexpr int kMenuItemDownload = 3;
inline constexpr int kMenuItemExportEpub = 4;
inline constexpr int kMenuItemExportTxt = 5;
// Shown only while the list is the bookshelf.
inline constexpr int kMenuItemCheckUpdates = 6;
inline constexpr int kMenuItemRemoveFromShelf = 7;
// The book on another source (换源), in the list and on the bookshelf.
inline constexpr int kMenuItemChangeSource = 8;
inline constexpr int kMenuItemShelfGroup = 9;

// Where the list goes on every size change of the window.
inline constexpr int kListLeft = 2, kListTop = 82, kListWidth = 710, kListHeight = 425;
// The status strip at the bottom left: one line, 280 pixels wide, 20 high.
inline constexpr int kStatusLeft = 5, kStatusWidth = 280, kStatusHeight = 20;
// The height of a row of the job strip, which the list gives up while it shows.
inline constexpr int kJobRowHeight = 22;

// The grey of the search box's hint.
inline constexpr gui::ColourRef kHintColour = gui::Rgb(128, 128, 128);
// The search box where it stands on the home panel, and over the list on
// the bookshelf (searching the kept books' text), where the list gives up
// kShelfSearchHeight at its top.
inline constexpr int kSearchLeft = 144, kSearchTop = 268, kSearchWidth = 328, kSearchHeight = 24;
inline constexpr int kShelfSearchHeight = 30;
}  // namespace main_window

// The list's columns: a list of books (a category, a search, the
// bookshelf), or of chapters found in the kept books' text (book, chapter,
// the line around the first hit).
void SetListColumns(gui::ListView& list, bool textHits);

// The main window's resource: 714 x 527 at 50, 50, its caption, and its controls.
const gui::WindowResource& MainWindowResource();

// The pictures the main window's picture boxes show (they come from the
// program's assets): the three ad placeholders as encoded images, and the
// loading indicator's frames.
struct MainWindowPictures {
    std::array<std::string, 3> adPlaceholders;
    std::vector<QImage> loadingFrames;
    int loadingFrameDelayMs = 20;
};

// The main window's ordinary controls, made on `window`.
struct MainWindowControls {
    gui::ListView* resultList = nullptr;
    gui::EditBox* searchBox = nullptr;
    std::array<gui::PictureBox*, 3> adPanes{};
    std::array<gui::BrowserPane*, 3> adBrowsers{};
    gui::PictureBox* textAdStrip = nullptr;
    gui::BrowserPane* textAdBrowser = nullptr;
    gui::PictureBox* loadingIndicator = nullptr;
    gui::PopupMenu* menu = nullptr;
};

MainWindowControls CreateMainWindowControls(QWidget& window, const MainWindowPictures& pictures);

}  // namespace novel::app
