#include "app/MainWindowRoutines.h"
#include "app/Program.h"
#include "app/StartupTrace.h"
#include "assets/LoadingAnimation.h"
#include "assets/Pictures.h"
#include "assets/WindowIcon.h"
#include "platform/PlatformWindow.h"
#include "platform/Window.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/EditBox.h"
#include "runtime/gui/ListView.h"
#include "runtime/gui/PopupMenu.h"
#include "skin/TabFaces.h"

namespace novel::app {
namespace {

// The maker's own pages, opened by the two links at the bottom. A link puts
// "http://" before any address that does not start with it, so these are
// given with that prefix and reach the browser as written.
constexpr std::string_view kBlogAddress = "http://lanzhou-reader.example/blog";
constexpr std::string_view kQzoneAddress = "http://lanzhou-reader.example/qzone";

constexpr gdiplus::Argb kWhite = 0xFFFFFFFFu;
constexpr gdiplus::Argb kHomePanelBackground = 0xD2FFFFFFu;
constexpr std::uint8_t kTabOpacity = 210;

gui::MainWindowPictures MainPictures() {
    gui::MainWindowPictures pictures;
    pictures.adPlaceholders = {assets::PictureBytes(assets::PictureId::AdPlaceholder1),
                               assets::PictureBytes(assets::PictureId::AdPlaceholder2),
                               assets::PictureBytes(assets::PictureId::AdPlaceholder3)};
    pictures.loadingFrames = assets::LoadingFrames();
    pictures.loadingFrameDelayMs = assets::kLoadingFrameDelayMs;
    return pictures;
}

skin::RectF Rect(int left, int top, int width, int height) {
    return skin::MakeRectF(static_cast<float>(left), static_cast<float>(top), static_cast<float>(width),
                           static_cast<float>(height));
}

// The wiring of the ordinary controls' events to the flows.
void WireControls(Program& program) {
    gui::MainWindowControls& controls = program.controls;
    if (controls.resultList != nullptr) {
        controls.resultList->onItemDoubleClicked = [&program](int) { OpenSelectedBook(program); };
        controls.resultList->onItemRightClicked = [&program](int, QPoint at) {
            gui::ListView* list = program.controls.resultList;
            if (list->SelectedRow() != -1 && program.controls.menu != nullptr)
                program.controls.menu->PopupAt(at);
        };
    }
    if (controls.menu != nullptr) {
        controls.menu->onItemClicked = [&program](int item) {
            if (item == gui::main_window::kMenuItemRead) OpenSelectedBook(program);
            if (item == gui::main_window::kMenuItemAddToShelf) AddToBookshelf(program);
        };
    }
    if (controls.searchBox != nullptr) {
        // Only a click gives the box the focus. As the only control of the
        // home page that takes keys, it would otherwise get it whenever the
        // window is activated, and its hint would go before the reader has
        // touched it.
        controls.searchBox->setFocusPolicy(Qt::ClickFocus);
        controls.searchBox->onGotFocus = [&program] { SearchBoxFocused(program); };
        controls.searchBox->onLostFocus = [&program] { SearchBoxLeft(program); };
        controls.searchBox->onCharTyped = [&program](int code) { SearchBoxKey(program, code); };
    }
}

}  // namespace

void CreateMainWindow(Program& program) {
    program.mainWindow = std::make_unique<platform::PlatformWindow>();
    platform::PlatformWindow& window = *program.mainWindow;
    gui::ApplyWindowFrame(window, gui::MainWindowResource());
    window.setWindowIcon(assets::WindowIcon());
    program.controls = gui::CreateMainWindowControls(window, MainPictures());
    MarkStartupStage("ordinary controls made");
    WireControls(program);
    // The window's own procedure sits under the skin's, which passes size
    // changes on to it.
    platform::SetWindowProc(&window, reinterpret_cast<platform::WNDPROC>(program.routines->windowProcedure));
    MainWindowCreated(program);
    MarkStartupStage("created handler done");
    MarkFirstPaint(window);
    window.show();
    MarkStartupStage("window shown");
    // Once the window is up: the reader learns why no book will open.
    if (!program.unpreparedHtmlFolder.empty())
        HandOver(program, [&program] { ShowMessage(program, Text(texts::kHtmlFolderNotMade), false); });
}

void MainWindowCreated(Program& program) {
    ProgramState& state = program.state;
    MainWindowSkin& skin = state.skin;
    platform::HWND hwnd = program.mainWindow.get();
    const MainWindowRoutines& routines = *program.routines;

    // 1. The captions of the tabs.
    state.categoryCaptions = {
        Text(texts::kCaptionHome),  Text(texts::kCaptionFantasy), Text(texts::kCaptionWuxia),
        Text(texts::kCaptionUrban), Text(texts::kCaptionHistory), Text(texts::kCaptionGame),
        Text(texts::kCaptionScifi), Text(texts::kCaptionOther),   Text(texts::kCaptionComplete)};
    // 2. The tab faces.
    skin.tabFaces = skin::BuildTabFaces(assets::PictureBytes(assets::PictureId::TabStrip));
    // 3. The skin takes the window over: sky background, close and minimise
    // buttons, no maximise button, frame drawn, edges faded.
    skin.mainSkin->AttachWindow(hwnd, gdiplus::Bytes(),
                                assets::PictureBytes(assets::PictureId::MainBackground), std::nullopt, true,
                                false, true, true, true);
    MarkStartupStage("skin attached (background, frame, title)");
    // 4. The nine tabs: the first controls of the window, so their control
    // indices are their tab numbers.
    const std::int32_t windowIndex = skin.mainSkin->GetRegistryIndex();
    for (int i = 1; i <= 9; ++i) {
        skin::ImageButton& tab = *skin.categoryTabs[static_cast<std::size_t>(i - 1)];
        tab.Create(windowIndex, state.categoryCaptions[static_cast<std::size_t>(i - 1)],
                   Rect(79 * i - 78, 49, 80, 34), skin.tabFaces, 0, routines.tabClick, std::nullopt,
                   std::nullopt, 15, texts::kFontXingkai);
        tab.SetOpacity(kTabOpacity);
    }
    MarkStartupStage("nine tabs made");
    // 5. The home tab starts selected.
    skin.categoryTabs[0]->SetSelected();
    // 6. The home panel.
    int width = hwnd->width();
    int height = hwnd->height();
    skin.homePanel->Create(windowIndex, Rect(1, 83, width - 2, height - 103), kHomePanelBackground);
    // 7. The heading and the search button on the panel.
    const std::int32_t panelIndex = skin.homePanel->GetRegistryIndex();
    skin.searchTitle->Create(panelIndex, texts::kSearchTitle, Rect(230, 99, 250, 70), 1, kWhite, 50,
                             std::nullopt, texts::kFontXingkai, 0x96000000u, 0.5f);
    skin.searchButton->Create(panelIndex, texts::kSearchButton, Rect(490, 184, 80, 25), routines.searchClick);
    // 8. The bottom line: status, footer and the maker's two links.
    height = hwnd->height();
    skin.statusLabel->Create(windowIndex, texts::kStatusChecking, Rect(5, height - 20, 280, 20), 0, kWhite,
                             std::nullopt, std::nullopt, {}, 0x32000000u, 0.5f);
    width = hwnd->width();
    height = hwnd->height();
    skin.footerLabel->Create(windowIndex, texts::kFooterNotice, Rect(width - 180, height - 20, 200, 20), 0,
                             kWhite, 11, std::nullopt, {}, 0x32000000u, 0.5f);
    height = hwnd->height();
    skin.blogLink->Create(windowIndex, ">Blog", Rect(433, height - 20, 40, 20), 0, kBlogAddress, kWhite,
                          std::nullopt, std::nullopt, 11);
    skin.qzoneLink->Create(windowIndex, ">Qzone", Rect(475, height - 20, 50, 20), 0, kQzoneAddress, kWhite,
                           std::nullopt, std::nullopt, 11);
    // 9. The bookshelf link on the panel, with its hook.
    skin.bookshelfLink->Create(panelIndex, texts::kBookshelfLink, Rect(450, 130, 70, 20), 1, {}, kWhite,
                               0x64000000u, kWhite, 13, std::nullopt, {}, 0x50000000u, 0.5f, 2);
    skin.bookshelfLink->SetEventHook(routines.bookshelfHook);
    MarkStartupStage("panel, heading, bottom line, links made");
    // 10. The notice worker.
    StartNoticeWorker(program);
    // 11. The whole window composed.
    skin.mainSkin->Recompose();
}

void SearchBoxFocused(Program& program) {
    gui::EditBox* box = program.controls.searchBox;
    if (box == nullptr || box->GetText() != texts::kSearchHint) return;
    box->SetText({});
    box->SetItalic(false);
    box->SetTextColour(gui::Rgb(0, 0, 0));
}

void SearchBoxLeft(Program& program) {
    gui::EditBox* box = program.controls.searchBox;
    if (box == nullptr || !box->GetText().empty()) return;
    box->SetText(texts::kSearchHint);
    box->SetItalic(true);
    box->SetTextColour(gui::main_window::kHintColour);
}

}  // namespace novel::app
