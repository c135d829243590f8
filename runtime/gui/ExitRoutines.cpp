#include "runtime/gui/ExitRoutines.h"

namespace novel::gui {

void ExitRoutines::Add(std::function<void()> routine) {
    if (routine) routines_.push_back(std::move(routine));
}

void ExitRoutines::RunOnce() {
    if (ran_) return;
    ran_ = true;
    // Indexed, because a routine may add another one.
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        const std::function<void()> routine = routines_[i];
        routine();
    }
    routines_.clear();
}

}  // namespace novel::gui
