#pragma once

#include <functional>

#include "net/HttpFetch.h"
#include "reader/SiteReader.h"
#include "runtime/core/Text.h"

namespace novel::app {

struct Program;

// What a list worker is given.
struct ListWork {
    // Runs on the worker thread; its fetches end when the program closes.
    std::function<RowsResult(const FetchOptions&)> fetchRows;
    // Runs on the UI thread once the rows are stored.
    std::function<void()> stored;
    // Said in the list when the site answered with no row (GBK; may be empty).
    Text nothingFound;
};

// A list worker (a category or a search): the rows come back in one call
// that stores them in ResultRows, runs `stored`, and fills the main window's
// list, so the list always shows exactly ResultRows whichever worker finishes
// last. A fetch that failed is reported in the status strip and the list's
// empty area. The loading indicator is up while any list worker is fetching.
void StartListWorker(Program& program, ListWork work);

}  // namespace novel::app
