// The main window's faces and what the flows show in it.
#include <QWidget>
#include <algorithm>

#include "app/CoverGrid.h"
#include "app/MainWindow.h"
#include "app/ShownScript.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/BrowserPane.h"
#include "runtime/gui/EditBox.h"
#include "runtime/gui/ListView.h"
#include "runtime/gui/PictureBox.h"
#include "skin/TextDrawing.h"
#include "skin/controls/LabelFace.h"

namespace novel::app {
namespace {

// The list's columns: the running number, then the book's name, latest
// chapter, author, words, updated and status (its address is not shown).
std::vector<const Text*> ListCells(const NovelRow& book) {
    return {nullptr, &book.name, &book.latestChapter, &book.author, &book.words, &book.updated, &book.status};
}

void SetShown(gui::Control* control, bool shown) {
    if (control != nullptr) control->SetVisible(shown);
}

// Ad panes 1 to 3, then the text-ad strip, each with its notice slot.
template <class Visit>
void ForEachAdPane(const MainWindowControls& controls, const RemoteNotice& notice, Visit visit) {
    for (std::size_t k = 0; k < 3; ++k) visit(controls.adPanes[k], notice.imageAds[k]);
    visit(controls.textAdStrip, notice.textAd);
}

}  // namespace

void MainWindow::EnterHomeMode(const RemoteNotice& notice) {
    ++listRequest_;
    // The shelf's view goes with the list; showsShelf_ stays as the list left it.
    ShowCoverGrid(false);
    if (skin.shelfViewLink) skin.shelfViewLink->SetVisible(false);
    LeaveShelfSearch();
    SetShown(controls.resultList, false);
    SetShown(controls.searchBox, true);
    // Before the notice has arrived its slots are empty texts, which are not
    // "flase": every pane shows, with nothing loaded yet.
    ForEachAdPane(controls, notice, [](gui::PictureBox* pane, const Text& slot) {
        if (SlotFilled(slot)) SetShown(pane, true);
    });
    if (skin.homePanel) skin.homePanel->SetVisible(true);
    // The job strip's rows stand where the text ad strip would.
    if (!jobLines_.empty()) SetShown(controls.textAdStrip, false);
}

void MainWindow::EnterListMode() {
    ++listRequest_;
    SetShowsShelf(false);
    LeaveShelfSearch();
    SetShown(controls.resultList, true);
    SetShown(controls.searchBox, false);
    ForEachAdPane(controls, RemoteNotice(),
                  [](gui::PictureBox* pane, const Text&) { SetShown(pane, false); });
    if (skin.homePanel) skin.homePanel->SetVisible(false);
    if (controls.resultList != nullptr) {
        controls.resultList->SetRows(0, {});
        controls.resultList->SetEmptyText({});
    }
}

void MainWindow::ShowShelfSearch() {
    using namespace main_window;
    gui::EditBox* box = controls.searchBox;
    if (box == nullptr || controls.resultList == nullptr) return;
    shelfSearch_ = true;
    box->Move(kListLeft, kListTop, kSearchWidth, kSearchHeight);
    if (box->GetText().empty() || box->GetText() == texts::kSearchHint) {
        box->SetText(texts::kShelfSearchHint);
        box->SetItalic(true);
        box->SetTextColour(kHintColour);
    }
    box->SetVisible(true);
    PlaceList();
}

void MainWindow::LeaveShelfSearch() {
    using namespace main_window;
    if (showsTextHits_ && controls.resultList != nullptr) SetListColumns(*controls.resultList, false);
    showsTextHits_ = false;
    if (!shelfSearch_) return;
    shelfSearch_ = false;
    if (gui::EditBox* box = controls.searchBox) {
        box->Move(kSearchLeft, kSearchTop, kSearchWidth, kSearchHeight);
        if (box->GetText() == texts::kShelfSearchHint) box->SetText(texts::kSearchHint);
    }
    PlaceList();
}

void MainWindow::BeginTextSearch() {
    ++listRequest_;
    // The hits take the list's place, also when the shelf showed its covers.
    SetShowsShelf(false);
    SetShown(controls.resultList, true);
    if (controls.resultList != nullptr) {
        controls.resultList->SetRows(0, {});
        controls.resultList->SetEmptyText({});
    }
}

void MainWindow::ShowTextHits(const std::vector<TextHit>& hits) {
    if (controls.resultList == nullptr) return;
    if (!showsTextHits_) SetListColumns(*controls.resultList, true);
    showsTextHits_ = true;
    controls.resultList->SetRows(hits.size(), [&hits](std::size_t r) -> std::vector<const Text*> {
        const TextHit& hit = hits[r - 1];
        return {nullptr, hit.bookName.empty() ? &hit.book : &hit.bookName, &hit.title, &hit.snippet};
    });
}

bool MainWindow::OnHomePage() const { return skin.homePanel != nullptr && skin.homePanel->IsVisible(); }

void MainWindow::SelectTab(int n) {
    for (auto& tab : skin.categoryTabs) tab->SetSelected(0);
    skin.categoryTabs[static_cast<std::size_t>(n - 1)]->SetSelected(1);
}

void MainWindow::ShowCategoryFace(int n) {
    SelectTab(n);
    if (n == 1)
        EnterHomeMode(notice_);
    else
        EnterListMode();
}

void MainWindow::ShowSourceCaptions(const std::array<Text, 9>& captions, const Text& sourceLinkText) {
    for (std::size_t i = 0; i < captions.size(); ++i) skin.categoryTabs[i]->SetCaption(captions[i]);
    skin.sourceLink->SetText(sourceLinkText);
}

void MainWindow::UnselectHomeTab() { skin.categoryTabs[0]->SetSelected(0); }

void MainWindow::ShowAllSourcesLink(const Text& text) {
    if (skin.allSourcesLink) skin.allSourcesLink->SetText(text);
}

void MainWindow::ShowRows(const NovelRows& rows) {
    if (controls.resultList == nullptr) return;
    const auto show = [this](const NovelRows& shown) {
        controls.resultList->SetRows(shown.Rows(),
                                     [&shown](std::size_t r) { return ListCells(shown.Row(r)); });
    };
    if (shownScript_ == ShownScript::Off)
        show(rows);
    else
        show(ShownRows(shownScript_, rows));
}

void MainWindow::SetListEmptyText(const Text& text) {
    if (controls.resultList != nullptr) controls.resultList->SetEmptyText(text);
}

int MainWindow::SelectedRow() const {
    if (showsCovers_) return coverGrid_->SelectedRow();
    return controls.resultList != nullptr ? controls.resultList->SelectedRow() : -1;
}

void MainWindow::SetShowsShelf(bool shelf) {
    showsShelf_ = shelf;
    if (!shelf) ShowCoverGrid(false);
    if (skin.shelfViewLink) skin.shelfViewLink->SetVisible(shelf);
}

void MainWindow::ShowCoverGrid(bool shown) {
    showsCovers_ = shown && showsShelf_;
    QWidget* grid = coverGrid_->Widget();
    if (grid != nullptr) {
        grid->setVisible(showsCovers_);
        if (showsCovers_) {
            grid->raise();
            grid->setFocus();
        }
    }
    if (showsShelf_) SetShown(controls.resultList, !showsCovers_);
    if (skin.shelfViewLink && skin.shelfViewLink->IsAlive())
        skin.shelfViewLink->SetText(showsCovers_ ? texts::kShelfListLink : texts::kShelfCoversLink);
    PlaceList();
}

void MainWindow::PlaceList() {
    using namespace main_window;
    // The job strip's rows take their height from the list's foot.
    const int rows = static_cast<int>(std::min(jobLines_.size(), skin.jobRows.size()));
    // The kept text's search box stands over the list on the bookshelf.
    const int search = shelfSearch_ ? kShelfSearchHeight : 0;
    if (controls.resultList != nullptr)
        controls.resultList->Move(kListLeft, kListTop + search, kListWidth,
                                  kListHeight - kJobRowHeight * rows - search);
    if (QWidget* grid = coverGrid_ ? coverGrid_->Widget() : nullptr)
        grid->setGeometry(kListLeft, kListTop + search, kListWidth,
                          kListHeight - kJobRowHeight * rows - search);
}

void MainWindow::ShowLoading(bool shown) { SetShown(controls.loadingIndicator, shown); }

void MainWindow::ShowStatus(const Text& text) {
    statusText_ = text;
    const Text shown = skin::FitOnOneLine(text, static_cast<float>(main_window::kStatusWidth),
                                          skin::LabelFace{}.fontSize, 0, texts::kFontYahei);
    statusCut_ = shown != text;
    if (skin.statusLabel) skin.statusLabel->SetText(shown);
}

// The pane shows only on the home page: the reader may have gone to a list
// before the notice was applied. Home shows it when the reader comes back.
void MainWindow::ShowAd(std::size_t k, const Text& address) {
    if (!SlotFilled(address) || k > 3) return;
    gui::PictureBox* pane = k < 3 ? controls.adPanes[k] : controls.textAdStrip;
    gui::BrowserPane* browser = k < 3 ? controls.adBrowsers[k] : controls.textAdBrowser;
    if (pane != nullptr && OnHomePage() && (k < 3 || jobLines_.empty())) pane->SetVisible(true);
    // The pane refuses anything but http and https addresses: the notice
    // comes from the network and must not open local files or other schemes.
    if (browser != nullptr) browser->Navigate(address);
}

}  // namespace novel::app
