#pragma once

namespace novel::app {

struct Program;

// The notice worker, once per run: fetches and decodes the notice document
// and hands it to the UI thread, which shows its message first and, once the
// reader has closed that box, keeps the notice and shows the version verdict
// and the ad panes. A notice that cannot be fetched or decoded changes
// nothing.
void StartNoticeWorker(Program& program);

}  // namespace novel::app
