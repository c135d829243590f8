#pragma once

#include <array>
#include <memory>

#include "gdiplus/GpTypes.h"
#include "skin/SkinWindow.h"
#include "skin/controls/ImageButton.h"
#include "skin/controls/LinkLabel.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinLabel.h"
#include "skin/controls/SkinPanel.h"

namespace novel::app {

// The skin objects of the main window, built in this order at start
// (MainWindow::BuildSkin) and released in this order at exit (Release).
struct MainWindowSkin {
    std::unique_ptr<skin::SkinWindow> mainSkin = std::make_unique<skin::SkinWindow>();
    std::array<std::unique_ptr<skin::ImageButton>, 9> categoryTabs = MakeTabs();
    std::array<gdiplus::Bytes, 4> tabFaces;
    std::unique_ptr<skin::SkinPanel> homePanel = std::make_unique<skin::SkinPanel>();
    std::unique_ptr<skin::SkinLabel> searchTitle = std::make_unique<skin::SkinLabel>();
    std::unique_ptr<skin::SkinButton> searchButton = std::make_unique<skin::SkinButton>();
    std::unique_ptr<skin::SkinLabel> statusLabel = std::make_unique<skin::SkinLabel>();
    std::unique_ptr<skin::SkinLabel> footerLabel = std::make_unique<skin::SkinLabel>();
    std::unique_ptr<skin::LinkLabel> blogLink = std::make_unique<skin::LinkLabel>();
    std::unique_ptr<skin::LinkLabel> qzoneLink = std::make_unique<skin::LinkLabel>();
    std::unique_ptr<skin::LinkLabel> bookshelfLink = std::make_unique<skin::LinkLabel>();
    std::unique_ptr<skin::LinkLabel> sourceLink = std::make_unique<skin::LinkLabel>();
    // Over the list's top right while it shows the bookshelf: ">封面" or ">列表".
    std::unique_ptr<skin::LinkLabel> shelfViewLink = std::make_unique<skin::LinkLabel>();
    std::unique_ptr<skin::LinkLabel> allSourcesLink = std::make_unique<skin::LinkLabel>();

    // A strip row of a whole-book job (MainWindowJobs.cpp), made the first
    // time a job runs: a band over the window, the job's line, a progress
    // bar (a track with a fill) and a cancel link.
    struct JobRow {
        std::unique_ptr<skin::SkinPanel> band = std::make_unique<skin::SkinPanel>();
        std::unique_ptr<skin::SkinLabel> line = std::make_unique<skin::SkinLabel>();
        std::unique_ptr<skin::SkinPanel> track = std::make_unique<skin::SkinPanel>();
        std::unique_ptr<skin::SkinPanel> fill = std::make_unique<skin::SkinPanel>();
        std::unique_ptr<skin::LinkLabel> cancel = std::make_unique<skin::LinkLabel>();
    };
    std::array<JobRow, 3> jobRows;

    // Releases the objects in their fixed order: the window first, then each
    // tab, the tab faces, the panel, the labels, the button, the links and
    // the job strip's rows.
    void Release();

private:
    static std::array<std::unique_ptr<skin::ImageButton>, 9> MakeTabs();
};

}  // namespace novel::app
