#include "app/MainWindow.h"

#include <QAction>
#include <QHelpEvent>
#include <QToolTip>
#include <functional>

#include "app/CoverGrid.h"
#include "app/MainWindowRoutines.h"
#include "app/StartupTrace.h"
#include "assets/LoadingAnimation.h"
#include "assets/Pictures.h"
#include "assets/WindowIcon.h"
#include "platform/PlatformWindow.h"
#include "platform/Window.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/DisplayText.h"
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
constexpr gdiplus::Argb kSourceLinkColour = 0xFF1F4A7Au;
constexpr gdiplus::Argb kSourceLinkHover = 0xFF0B2542u;
constexpr std::uint8_t kTabOpacity = 210;

MainWindowPictures MainPictures() {
    MainWindowPictures pictures;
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

}  // namespace

namespace {

// The status strip's whole text, when it shows only part of it, as the
// tooltip over the strip.
class StatusTip : public QObject {
public:
    explicit StatusTip(const MainWindow& window) : window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return QObject::eventFilter(watched, event);
        auto* help = static_cast<QHelpEvent*>(event);
        const platform::PlatformWindow& widget = window_.Window();
        const QRect strip(main_window::kStatusLeft, widget.height() - main_window::kStatusHeight,
                          main_window::kStatusWidth, main_window::kStatusHeight);
        if (strip.contains(help->pos()) && window_.StatusCut())
            QToolTip::showText(help->globalPos(), gui::ToDisplay(window_.StatusText()), &window_.Window(),
                               strip);
        else
            QToolTip::hideText();
        return true;
    }

private:
    const MainWindow& window_;
};

}  // namespace

MainWindow::MainWindow(const RemoteNotice& notice, MainWindowEvents events)
    : notice_(notice),
      events_(std::move(events)),
      routines_(std::make_unique<MainWindowRoutines>(events_,
                                                     std::bind_front(&MainWindow::ShowCategoryFace, this),
                                                     [this] {
                                                         // Not while the window is being closed.
                                                         if (window_) PlaceList();
                                                     })),
      window_(std::make_unique<platform::PlatformWindow>()) {
    statusTip_ = std::make_unique<StatusTip>(*this);
    window_->installEventFilter(statusTip_.get());
    gui::ApplyWindowFrame(*window_, MainWindowResource());
    window_->setWindowIcon(assets::WindowIcon());
    controls = CreateMainWindowControls(*window_, MainPictures());
    coverGrid_ = std::make_unique<CoverGrid>(*window_);
    MarkStartupStage("ordinary controls made");
    WireControls();
}

MainWindow::~MainWindow() {
    coverGrid_.reset();
    window_.reset();
    statusTip_.reset();
}

// The wiring of the ordinary controls' events to the window's events.
void MainWindow::WireControls() {
    // Each event is looked up when it happens: one left empty does nothing.
    auto tell = [](const auto& event, auto... arguments) {
        if (event) event(arguments...);
    };
    if (controls.resultList != nullptr) {
        controls.resultList->onItemDoubleClicked = [this, tell](int) { tell(events_.rowOpened); };
        controls.resultList->onItemRightClicked = [this](int, QPoint at) { PopUpMenu(at); };
        controls.resultList->onKeyPressed = [this, tell](int key) {
            if (key != Qt::Key_Delete || !showsShelf_ || controls.resultList->SelectedRow() == -1)
                return false;
            tell(events_.removeSelected);
            return true;
        };
    }
    coverGrid_->onOpen = [this, tell] {
        // A book with a place opens there, as "继续阅读" does.
        if (events_.selectedHasPlace && events_.selectedHasPlace())
            tell(events_.menuItem, main_window::kMenuItemContinue);
        else
            tell(events_.rowOpened);
    };
    coverGrid_->onRemove = [this, tell] { tell(events_.removeSelected); };
    coverGrid_->onMenu = [this](QPoint at) { PopUpMenu(at); };
    coverGrid_->onChoice = [this, tell](CoverGridChoice choice) {
        tell(events_.shelfChoiceChanged, choice.order, choice.group);
    };
    if (controls.menu != nullptr) {
        controls.menu->actions().at(main_window::kMenuItemShelfGroup)->setVisible(false);
        controls.menu->actions().at(main_window::kMenuItemCheckUpdates)->setVisible(false);
        controls.menu->actions().at(main_window::kMenuItemRemoveFromShelf)->setVisible(false);
        controls.menu->onItemClicked = [this, tell](int item) { tell(events_.menuItem, item); };
    }
    if (controls.searchBox != nullptr) {
        // Only a click gives the box the focus. As the only control of the
        // home page that takes keys, it would otherwise get it whenever the
        // window is activated, and its hint would go before the reader has
        // touched it.
        controls.searchBox->setFocusPolicy(Qt::ClickFocus);
        controls.searchBox->onGotFocus = [this] { SearchBoxFocused(); };
        controls.searchBox->onLostFocus = [this] { SearchBoxLeft(); };
        controls.searchBox->onCharTyped = [this, tell](int code) { tell(events_.searchBoxKey, code); };
    }
}

void MainWindow::PopUpMenu(QPoint at) {
    if (SelectedRow() == -1 || controls.menu == nullptr) return;
    const auto actions = controls.menu->actions();
    // The check for updates, groups and taking a book off are the
    // bookshelf's own items; going back to a place only where the book has one.
    actions.at(main_window::kMenuItemCheckUpdates)->setVisible(showsShelf_);
    actions.at(main_window::kMenuItemRemoveFromShelf)->setVisible(showsShelf_);
    actions.at(main_window::kMenuItemShelfGroup)->setVisible(showsShelf_);
    actions.at(main_window::kMenuItemContinue)
        ->setVisible(events_.selectedHasPlace && events_.selectedHasPlace());
    controls.menu->PopupAt(at);
}

void MainWindow::BuildSkin(const std::array<Text, 9>& captions, const Text& sourceLinkText) {
    platform::HWND hwnd = window_.get();
    // The window's own procedure sits under the skin's, which passes size
    // changes on to it.
    platform::SetWindowProc(hwnd, reinterpret_cast<platform::WNDPROC>(routines_->windowProcedure));
    // The tab faces.
    skin.tabFaces = skin::BuildTabFaces(assets::PictureBytes(assets::PictureId::TabStrip));
    // The skin takes the window over: sky background, close and minimise
    // buttons, no maximise button, frame drawn, edges faded.
    skin.mainSkin->AttachWindow(hwnd, {.background = assets::PictureBytes(assets::PictureId::MainBackground),
                                       .showClose = true,
                                       .showMaximize = false,
                                       .showMinimize = true,
                                       .drawFrame = true,
                                       .fadeEdges = true});
    MarkStartupStage("skin attached (background, frame, title)");
    // The nine tabs: the first controls of the window, so their control
    // indices are their tab numbers.
    const std::int32_t windowIndex = skin.mainSkin->GetRegistryIndex();
    for (int i = 1; i <= 9; ++i) {
        skin::ImageButton& tab = *skin.categoryTabs[static_cast<std::size_t>(i - 1)];
        tab.Create(windowIndex, captions[static_cast<std::size_t>(i - 1)], Rect(79 * i - 78, 49, 80, 34),
                   skin.tabFaces, routines_->tabClick,
                   {.caption = {.fontSize = 15, .fontName = texts::kFontXingkai}});
        tab.SetOpacity(kTabOpacity);
    }
    MarkStartupStage("nine tabs made");
    // The home tab starts selected.
    skin.categoryTabs[0]->SetSelected();
    // The home panel.
    int width = hwnd->width();
    int height = hwnd->height();
    skin.homePanel->Create(windowIndex, Rect(1, 83, width - 2, height - 103), kHomePanelBackground);
    // The heading and the search button on the panel.
    const std::int32_t panelIndex = skin.homePanel->GetRegistryIndex();
    skin.searchTitle->Create(
        panelIndex, texts::kSearchTitle, Rect(230, 99, 250, 70), skin::kGlowingText,
        {.colour = kWhite,
         .letters = {
             .fontSize = 50, .fontName = texts::kFontXingkai, .glowColour = 0x96000000u, .glowWidth = 0.5f}});
    skin.searchButton->Create(panelIndex, texts::kSearchButton, Rect(490, 184, 80, 25),
                              routines_->searchClick);
    // The bottom line: status, footer and the maker's two links.
    height = hwnd->height();
    skin.statusLabel->Create(windowIndex, texts::kStatusChecking,
                             Rect(main_window::kStatusLeft, height - main_window::kStatusHeight,
                                  main_window::kStatusWidth, main_window::kStatusHeight),
                             skin::kPlainText,
                             {.colour = kWhite, .letters = {.glowColour = 0x32000000u, .glowWidth = 0.5f}});
    width = hwnd->width();
    height = hwnd->height();
    skin.footerLabel->Create(
        windowIndex, texts::kFooterNotice, Rect(width - 180, height - 20, 200, 20), skin::kPlainText,
        {.colour = kWhite, .letters = {.fontSize = 11, .glowColour = 0x32000000u, .glowWidth = 0.5f}});
    height = hwnd->height();
    skin.blogLink->Create(windowIndex, ">Blog", Rect(433, height - 20, 40, 20), skin::kPlainText,
                          kBlogAddress, {.normalColour = kWhite, .letters = {.fontSize = 11}});
    skin.qzoneLink->Create(windowIndex, ">Qzone", Rect(475, height - 20, 50, 20), skin::kPlainText,
                           kQzoneAddress, {.normalColour = kWhite, .letters = {.fontSize = 11}});
    // The bookshelf link on the panel, with its hook.
    // The panel's links share one look.
    const skin::LinkStyle panelLinkStyle{
        .normalColour = kWhite,
        .hoverColour = 0x64000000u,
        .visitedColour = kWhite,
        .letters = {.fontSize = 13, .glowColour = 0x50000000u, .glowWidth = 0.5f, .glowScale = 2}};
    skin.bookshelfLink->Create(panelIndex, texts::kBookshelfLink, Rect(450, 130, 70, 20), skin::kGlowingText,
                               skin::kNoAddress, panelLinkStyle);
    skin.bookshelfLink->SetEventHook(routines_->bookshelfHook);
    // Beside it, the chosen source's name, which pops up the sources: dark
    // letters with a light glow, which read on the pale panel as well as the
    // white links of the bottom line read on theirs.
    const skin::LinkStyle sourceLinkStyle{
        .normalColour = kSourceLinkColour,
        .hoverColour = kSourceLinkHover,
        .visitedColour = kSourceLinkColour,
        .letters = {.fontSize = 13, .glowColour = 0xB4FFFFFFu, .glowWidth = 1.0f, .glowScale = 2}};
    skin.sourceLink->Create(panelIndex, sourceLinkText, Rect(450, 152, 200, 20), skin::kGlowingText,
                            skin::kNoAddress, sourceLinkStyle);
    skin.sourceLink->SetEventHook(routines_->sourceHook);
    // The bookshelf's view link on the bottom line, in its links' look;
    // hidden until the shelf shows.
    skin.shelfViewLink->Create(windowIndex, texts::kShelfCoversLink, Rect(372, height - 20, 56, 20),
                               skin::kPlainText, skin::kNoAddress,
                               {.normalColour = kWhite, .letters = {.fontSize = 12}});
    skin.shelfViewLink->SetEventHook(routines_->shelfViewHook);
    skin.shelfViewLink->SetVisible(false);
    // Right of the search button, in the source link's look: whether the
    // search asks every source.
    skin.allSourcesLink->Create(panelIndex, texts::kAllSourcesLink, Rect(575, 186, 120, 20),
                                skin::kGlowingText, skin::kNoAddress, sourceLinkStyle);
    skin.allSourcesLink->SetEventHook(routines_->allSourcesHook);
    MarkStartupStage("panel, heading, bottom line, links made");
}

void MainWindow::Compose() { skin.mainSkin->Recompose(); }

std::optional<std::int32_t> MainWindow::SearchButtonIndex() const {
    const auto& button = skin.searchButton;
    if (!button || !button->IsAlive()) return std::nullopt;
    return button->GetControlIndex();
}

std::optional<Text> MainWindow::SearchBoxText() const {
    if (controls.searchBox == nullptr) return std::nullopt;
    return controls.searchBox->GetText();
}

void MainWindow::SearchBoxFocused() {
    gui::EditBox* box = controls.searchBox;
    if (box == nullptr || (box->GetText() != texts::kSearchHint && box->GetText() != texts::kShelfSearchHint))
        return;
    box->SetText({});
    box->SetItalic(false);
    box->SetTextColour(gui::Rgb(0, 0, 0));
}

void MainWindow::SearchBoxLeft() {
    gui::EditBox* box = controls.searchBox;
    if (box == nullptr || !box->GetText().empty()) return;
    box->SetText(shelfSearch_ ? texts::kShelfSearchHint : texts::kSearchHint);
    box->SetItalic(true);
    box->SetTextColour(main_window::kHintColour);
}

}  // namespace novel::app
