#pragma once

#include <QWidget>
#include <functional>
#include <string_view>
#include <vector>

namespace novel::app {

struct Program;

// One step of a scripted flow: once `ready` says so, `act` runs.
struct ScriptStep {
    std::function<bool()> ready;
    std::function<void()> act;
};

// A flow a screenshot is taken of: its steps, and the window it ends in.
struct ScriptedFlow {
    std::vector<ScriptStep> steps;
    std::function<QWidget*()> window;
    // Its workers go on while it is pictured (a download under way): the
    // window counts as settled without waiting for them.
    bool keepsWorking = false;
};

// The flow called `name` (home, category, contents, chapter, bookshelf,
// download: a whole book downloading from the category list;
// reading-settings: a chapter in the night theme with the reading settings
// open; night-contents: back on the contents in the night theme after the
// first chapter; text-search: the first chapter read, then words of it
// searched for from the bookshelf; text-hit: that hit opened; all-search: a
// search of every source for "剑"; and
// second-category, second-contents, second-chapter on the demo library's
// second site, a book whose name holds a character GBK lacks), performed
// through the same functions the clicks run; an empty flow (no window) for
// an unknown name.
ScriptedFlow MakeScriptedFlow(Program& program, std::string_view name);

}  // namespace novel::app
