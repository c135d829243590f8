#pragma once

namespace novel::app {

struct Program;

// The two faces of the main window. Home: the search box, the home panel and
// every ad pane whose notice slot is not "flase"; the list hidden. List: the
// list shown and emptied; the search box, the home panel and the ad panes
// hidden.
void EnterHomeMode(Program& program);
void EnterListMode(Program& program);

// The loading indicator is up while any list worker is fetching.
void ListWorkerStarted(Program& program);
void ListWorkerFinished(Program& program);

}  // namespace novel::app
