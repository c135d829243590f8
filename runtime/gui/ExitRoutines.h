#pragma once

#include <functional>
#include <vector>

namespace novel::gui {

// Routines that run once at the end of the program, in the order they were
// added. A routine added while they run still runs, after the others.
class ExitRoutines {
public:
    void Add(std::function<void()> routine);
    // Runs them the first time it is called; later calls do nothing.
    void RunOnce();
    bool HaveRun() const { return ran_; }

private:
    std::vector<std::function<void()>> routines_;
    bool ran_ = false;
};

}  // namespace novel::gui
