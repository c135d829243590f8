/*
 * Describes the main window as constant tables and turns them into live controls. The tables hold
 * the list's two column sets, the popup menu's items, and each control's kind, name, place,
 * visibility, font and browser options. CreateMainWindowControls builds every control from
 * MainWindowResource on the given window and looks each one up by its name. It then sets the ad
 * placeholders and the loading animation and hands back typed pointers. SetListColumns later swaps
 * the list between its two column sets.
 */
#include "app/MainWindowResource.h"

#include "runtime/core/Texts.h"
#include "runtime/gui/BrowserPane.h"
#include "runtime/gui/EditBox.h"
#include "runtime/gui/ListView.h"
#include "runtime/gui/PictureBox.h"
#include "runtime/gui/PopupMenu.h"

// The tables name only the members a control sets; the rest keep their
// defaults, which is what designated initializers are for.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace novel::app {
namespace {

using namespace main_window;
using gui::BrowserOptions;
using gui::ControlKind;
using gui::ControlResource;
using gui::FontSpec;
using gui::ListColumn;
using gui::WindowResource;

// 680 pixels in all; the list is 710 wide, and its last column takes the rest.
constexpr ListColumn kColumns[] = {
    {texts::kColumnNumber, 50}, {texts::kColumnName, 140}, {texts::kColumnLatest, 180},
    {texts::kColumnAuthor, 90}, {texts::kColumnWords, 60}, {texts::kColumnUpdated, 100},
    {texts::kColumnStatus, 60},
};

// Used for chapters found in the kept books' text: 50 + 130 + 170 + 340 = 690 of the list's 710
// pixels.
constexpr ListColumn kHitColumns[] = {
    {texts::kColumnNumber, 50},
    {texts::kColumnBook, 130},
    {texts::kColumnChapter, 170},
    {texts::kColumnSnippet, 340},
};

// The menu numbers its items by position, so this order must stay in step with the kMenuItem
// constants, Read as 0 through ShelfGroup as 9.
constexpr std::string_view kMenuItems[] = {
    texts::kMenuRead,         texts::kMenuAddToShelf, texts::kMenuContinue,     texts::kMenuDownload,
    texts::kMenuExportEpub,   texts::kMenuExportTxt,  texts::kMenuCheckUpdates, texts::kMenuRemoveFromShelf,
    texts::kMenuChangeSource, texts::kMenuShelfGroup};

// The ad panes take their addresses from the downloaded notice: web
// addresses only, and no context menu.
constexpr BrowserOptions kAdOptions{.javaScript = true, .contextMenu = false, .webAddressesOnly = true};

// Only the search box starts visible; the list, the ad panes, the text ad strip and the loading
// indicator start hidden. Each browser pane names a picture box as its parent and is larger than
// it, starting at a negative offset. For example, 273 x 89 from -2, -2 against a 224 x 56 pane, so
// the browser overhangs the pane on every side.
constexpr ControlResource kControls[] = {
    {.kind = ControlKind::ListView,
     .name = kResultList,
     .left = 50,
     .top = 282,
     .width = 206,
     .height = 118,
     .visible = false,
     .font = FontSpec{gui::kFontYaHei, 12, false},
     .columns = kColumns},
    {.kind = ControlKind::EditBox,
     .name = kSearchBox,
     .left = kSearchLeft,
     .top = kSearchTop,
     .width = kSearchWidth,
     .height = kSearchHeight,
     .visible = true,
     .text = texts::kSearchHint,
     .textColour = kHintColour,
     .font = FontSpec{gui::kFontNSimSun, 14, true}},
    {.kind = ControlKind::PictureBox,
     .name = kAdPane[0],
     .left = 8,
     .top = 88,
     .width = 224,
     .height = 56,
     .visible = false},
    {.kind = ControlKind::BrowserPane,
     .name = kAdBrowser[0],
     .left = -2,
     .top = -2,
     .width = 273,
     .height = 89,
     .parent = kAdPane[0],
     .browser = kAdOptions},
    {.kind = ControlKind::PictureBox,
     .name = kAdPane[1],
     .left = 244,
     .top = 88,
     .width = 224,
     .height = 56,
     .visible = false},
    {.kind = ControlKind::BrowserPane,
     .name = kAdBrowser[1],
     .left = -2,
     .top = -2,
     .width = 273,
     .height = 89,
     .parent = kAdPane[1],
     .browser = kAdOptions},
    {.kind = ControlKind::PictureBox,
     .name = kAdPane[2],
     .left = 481,
     .top = 88,
     .width = 224,
     .height = 56,
     .visible = false},
    {.kind = ControlKind::BrowserPane,
     .name = kAdBrowser[2],
     .left = -2,
     .top = -2,
     .width = 273,
     .height = 89,
     .parent = kAdPane[2],
     .browser = kAdOptions},
    {.kind = ControlKind::PictureBox,
     .name = kTextAdStrip,
     .left = 1,
     .top = 480,
     .width = 712,
     .height = 27,
     .visible = false},
    {.kind = ControlKind::BrowserPane,
     .name = kTextAdBrowser,
     .left = -5,
     .top = -3,
     .width = 760,
     .height = 77,
     .parent = kTextAdStrip,
     .browser = kAdOptions},
    {.kind = ControlKind::PictureBox,
     .name = kLoadingIndicator,
     .left = 312,
     .top = 256,
     .width = 40,
     .height = 40,
     .visible = false},
    {.kind = ControlKind::PopupMenu, .name = kMenu, .items = kMenuItems},
};

constexpr WindowResource kMainWindow{.left = 50,
                                     .top = 50,
                                     .width = 714,
                                     .height = 527,
                                     .caption = texts::kProgramCaption,
                                     .controls = kControls};

}  // namespace

// Returns the one constexpr table, so every caller gets the same object for the whole run.
const gui::WindowResource& MainWindowResource() { return kMainWindow; }

MainWindowControls CreateMainWindowControls(QWidget& window, const MainWindowPictures& pictures) {
    // Builds every control in kControls on `window`, and each one is then fetched back by the name
    // it has in the table.
    const gui::WindowControls made(MainWindowResource(), window);
    MainWindowControls controls;
    controls.resultList = made.Get<gui::ListView>(kResultList);
    controls.searchBox = made.Get<gui::EditBox>(kSearchBox);
    for (std::size_t i = 0; i < 3; ++i) {
        controls.adPanes[i] = made.Get<gui::PictureBox>(kAdPane[i]);
        controls.adBrowsers[i] = made.Get<gui::BrowserPane>(kAdBrowser[i]);
        // A placeholder is set only when the pane was found and its encoded image is non-empty; an
        // empty string leaves the pane without a picture.
        if (controls.adPanes[i] && !pictures.adPlaceholders[i].empty())
            controls.adPanes[i]->SetPicture(pictures.adPlaceholders[i]);
    }
    controls.textAdStrip = made.Get<gui::PictureBox>(kTextAdStrip);
    controls.textAdBrowser = made.Get<gui::BrowserPane>(kTextAdBrowser);
    controls.loadingIndicator = made.Get<gui::PictureBox>(kLoadingIndicator);
    // With no frames, no animation is set; otherwise each frame lasts loadingFrameDelayMs, which
    // is 20 by default.
    if (controls.loadingIndicator && !pictures.loadingFrames.empty())
        controls.loadingIndicator->SetAnimation(pictures.loadingFrames, pictures.loadingFrameDelayMs);
    controls.menu = made.Get<gui::PopupMenu>(kMenu);
    return controls;
}

void SetListColumns(gui::ListView& list, bool textHits) {
    if (textHits)
        list.SetColumns(kHitColumns);
    else
        list.SetColumns(kColumns);
}

}  // namespace novel::app
