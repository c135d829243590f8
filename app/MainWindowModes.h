#pragma once

#include <functional>

#include "net/HttpFetch.h"
#include "runtime/core/TextTable.h"

namespace novel::app {

struct Program;

// The two faces of the main window. Home: the search box, the home panel and
// every ad pane whose notice slot is not "flase"; the list hidden. List: the
// list shown and emptied; the search box, the home panel and the ad panes
// hidden.
void EnterHomeMode(Program& program);
void EnterListMode(Program& program);

// A list worker: `fetchRows` runs on a worker thread (its fetches end when
// the program closes) and its rows come back in one call that stores them in
// ResultRows, runs `stored`, and fills the list, so the list always shows
// exactly ResultRows whichever worker finishes last. The loading indicator
// is up while any list worker is fetching.
void StartListWorker(Program& program, std::function<TextTable(const FetchOptions&)> fetchRows,
                     std::function<void()> stored = {});

}  // namespace novel::app
