/*
 * Sets the scheduler's per-host limits for the host of `address` from the source's pace, when a
 * source is given and has one.
 */
#include "store/SourcePace.h"

namespace novel {

void FollowSourcePace(HostScheduler& scheduler, const Source* source, std::string_view address) {
    if (source == nullptr || !source->pace.given) return;
    const SourcePace& pace = source->pace;
    scheduler.SetPace(HostScheduler::HostKey(address),
                      HostPace{pace.perHost, std::chrono::milliseconds(pace.gapLow),
                               std::chrono::milliseconds(pace.gapHigh)});
}

}  // namespace novel
