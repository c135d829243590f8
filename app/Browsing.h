#pragma once

#include <cstdint>
#include <functional>

#include "net/HttpFetch.h"
#include "reader/SiteReader.h"
#include "runtime/core/Text.h"

namespace novel::app {

struct Program;

// The main window's list as the site fills it: a category tab, and the list
// worker that fetches the rows of a category or a search.

// Tab `n` (1 to 9) is selected. Home (1) shows the home face and fetches
// nothing; any other tab switches to the list and starts a list worker for
// that category (FillCategoryList).
void SelectCategory(Program& program, std::int32_t n);
// A category tab was clicked and the main window shows its face: for any
// tab but home (1), a list worker fetches its rows into the list.
void FillCategoryList(Program& program, std::int32_t n);

// What a list worker is given.
struct ListWork {
    // Runs on the worker thread; its fetches end when the program closes.
    std::function<RowsResult(const FetchOptions&)> fetchRows;
    // Runs on the UI thread once the fetch has ended, whether or not its
    // rows still fill the list.
    std::function<void()> ended;
    // Said in the list when the site answered with no row (GBK; may be empty).
    Text nothingFound;
};

// A list worker (a category or a search), started after the main window has
// switched to the list it fills; needs the main window. The rows come back in
// one call on the UI thread, which fills ResultRows and the list with them
// only while the window still waits for that list (MainWindow::ListRequest):
// an older list's rows never show. The loading indicator is up while any
// list worker is fetching.
void StartListWorker(Program& program, ListWork work);

}  // namespace novel::app
