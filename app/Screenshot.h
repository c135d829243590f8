#pragma once

#include <chrono>
#include <string>

namespace novel::app {

struct Program;

// Once the main window has shown its first complete frame, the notice has
// been applied and the browser panes have finished loading (or a generous
// time has passed), saves a picture of the main window with its child
// controls to `file` (PNG) and ends the message loop: with code 0 when the
// picture was saved, 1 otherwise. Call it before the loop runs.
//
// With NOVEL_SCRIPT naming a flow in the environment (home, category,
// contents, chapter, bookshelf, download), the flow is performed first, through the
// functions the clicks run, and the window it ends in is pictured instead.
// False, and nothing scheduled, when there is no main window, no file name
// or an unknown flow. A flow that has not reached its window after `giveUp`
// ends there: its window is pictured as it is, or, when the flow never
// opened it, the loop ends with code 1.
bool SaveScreenshotWhenSettled(Program& program, const std::string& file,
                               std::chrono::milliseconds giveUp = std::chrono::seconds(90));

}  // namespace novel::app
