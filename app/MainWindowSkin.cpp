/*
 * Builds the nine category tabs and releases every skin object in a fixed order, with the window
 * first and the job strip's rows last.
 */
#include "app/MainWindowSkin.h"

namespace novel::app {

std::array<std::unique_ptr<skin::ImageButton>, 9> MainWindowSkin::MakeTabs() {
    std::array<std::unique_ptr<skin::ImageButton>, 9> tabs;
    for (auto& tab : tabs) tab = std::make_unique<skin::ImageButton>();
    return tabs;
}

void MainWindowSkin::Release() {
    mainSkin.reset();
    for (auto& tab : categoryTabs) tab.reset();
    // Swapping with a default-made Bytes moves the old contents into a temporary that is destroyed
    // at the end of the statement.
    for (auto& face : tabFaces) gdiplus::Bytes().swap(face);
    homePanel.reset();
    searchTitle.reset();
    searchButton.reset();
    statusLabel.reset();
    footerLabel.reset();
    blogLink.reset();
    qzoneLink.reset();
    bookshelfLink.reset();
    sourceLink.reset();
    shelfViewLink.reset();
    allSourcesLink.reset();
    for (JobRow& row : jobRows) {
        row.band.reset();
        row.line.reset();
        row.fill.reset();
        row.track.reset();
        row.cancel.reset();
    }
}

}  // namespace novel::app
