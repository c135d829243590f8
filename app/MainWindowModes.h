#pragma once

#include <functional>

#include "net/HttpFetch.h"
#include "reader/SiteReader.h"
#include "runtime/core/TextTable.h"

namespace novel::app {

struct Program;

// The two faces of the main window. Home: the search box, the home panel and
// every ad pane whose notice slot is not "flase"; the list hidden. List: the
// list shown and emptied; the search box, the home panel and the ad panes
// hidden.
void EnterHomeMode(Program& program);
void EnterListMode(Program& program);

// What a list worker is given.
struct ListWork {
    // Runs on the worker thread; its fetches end when the program closes.
    std::function<RowsResult(const FetchOptions&)> fetchRows;
    // Runs on the UI thread once the rows are stored.
    std::function<void()> stored;
    // Said in the list when the site answered with no row (GBK; may be empty).
    Text nothingFound;
};

// A list worker: the rows come back in one call that stores them in
// ResultRows, runs `stored`, and fills the list, so the list always shows
// exactly ResultRows whichever worker finishes last. A fetch that failed is
// reported in the status strip and the list's empty area. The loading
// indicator is up while any list worker is fetching.
void StartListWorker(Program& program, ListWork work);

}  // namespace novel::app
