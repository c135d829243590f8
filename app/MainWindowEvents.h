#pragma once

#include <QPoint>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace novel::app {

// What the main window tells when the reader acts on it: the program wires
// each to a flow (Startup.cpp). An event left empty does nothing.
struct MainWindowEvents {
    // Tab `n` (1 to 9) was clicked; the window has selected it and shown its
    // face (ShowCategoryFace).
    std::function<void(int n)> tabClicked;
    // The search button (its control index) was clicked; a key was typed in
    // the search box.
    std::function<void(std::int32_t index)> searchClicked;
    std::function<void(std::int32_t code)> searchBoxKey;
    // The bookshelf link, the source link (where the pointer is, global) and
    // the cancel link of job strip row `row` were clicked.
    std::function<void()> bookshelfClicked;
    std::function<void(QPoint at)> sourceClicked;
    // The ">全部书源" link beside the search box was clicked.
    std::function<void()> allSourcesClicked;
    std::function<void(std::size_t row)> cancelJob;
    // A list row was double-clicked.
    std::function<void()> rowOpened;
    // Item `item` of the list's pop-up menu (main_window::kMenuItem...).
    std::function<void(int item)> menuItem;
    // Delete on a row of the bookshelf.
    std::function<void()> removeSelected;
    // The bookshelf's view link (">封面"/">列表") was clicked.
    std::function<void()> shelfViewClicked;
    // What the cover view's head was set to: an order and a group (CoverGrid.h).
    std::function<void(int order, int group)> shelfChoiceChanged;
    // Whether the selected book has a place to go back to (the menu offers
    // "继续阅读" only then).
    std::function<bool()> selectedHasPlace;
};

}  // namespace novel::app
