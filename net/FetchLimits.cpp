#include "net/FetchLimits.h"

namespace novel {

FetchLimits FetchLimitsFrom(const Settings& settings) {
    FetchLimits limits;
    limits.maxBodyBytes = static_cast<std::size_t>(settings.maxBodyMiB) << 20;
    limits.deadlineMs = settings.fetchDeadlineSeconds * 1000L;
    return limits;
}

}  // namespace novel
