#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "gdiplus/GpTypes.h"
#include "library/RemoteNotice.h"
#include "runtime/core/Random.h"
#include "runtime/core/Settings.h"
#include "runtime/core/TextTable.h"
#include "runtime/core/Texts.h"
#include "skin/SkinWindow.h"
#include "skin/controls/ImageButton.h"
#include "skin/controls/LinkLabel.h"
#include "skin/controls/SkinButton.h"
#include "skin/controls/SkinLabel.h"
#include "skin/controls/SkinPanel.h"

namespace novel::app {

// The skin objects of the main window, built in this order at start and
// released in this order at exit (ReleaseSkin).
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

    // Releases the objects in their fixed order: the window first, then each
    // tab, the tab faces, the panel, the labels, the button and the links.
    void Release();

private:
    static std::array<std::unique_ptr<skin::ImageButton>, 9> MakeTabs();
};

// The program-wide state, in the order it is built. Only the UI thread reads
// or writes it: workers hand their results over in one queued call.
struct ProgramState {
    TextTable ResultRows;   // the rows the main list shows, NovelRow columns
    TextTable ChapterList;  // the open book: absolute address, title
    std::array<Text, 9> categoryCaptions;
    MainWindowSkin skin;
    RemoteNotice notice;
    std::optional<std::uint32_t> lastSearchTime;  // tick count when the last search finished
    std::int32_t gdiplusToken = 0;
    std::int32_t currentChapter = 0;

    // Beyond the state the window flows share: what the program was started
    // with, and its random numbers (contents-page link numbers).
    Settings settings;
    std::string siteBase;      // the configured site, or the demo library's address
    std::string noticeServer;  // "http://host:port"
    Random random;
    // List workers (categories, search) still fetching: the loading
    // indicator stays up until the last of them has handed its rows over.
    int listWorkersInFlight = 0;
    // What the status strip shows when nothing has failed, and whether it
    // shows a failure instead (Problems.h).
    Text versionStatus = Text(texts::kStatusChecking);
    std::optional<Text> problem;
    // What the status strip shows.
    const Text& StatusText() const { return problem ? *problem : versionStatus; }

    // Releases the state at exit: the tables, the skin objects in their
    // order, the notice.
    void Release();
};

}  // namespace novel::app
