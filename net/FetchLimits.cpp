/*
 * Spells a byte cap in the largest unit that divides it exactly, and builds fetch limits from the
 * settings' body cap in MiB and deadline in seconds.
 */
#include "net/FetchLimits.h"

namespace novel {

std::string SizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= 1024 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
    return std::to_string(bytes) + " bytes";
}

FetchLimits FetchLimitsFrom(const Settings& settings) {
    FetchLimits limits;
    limits.maxBodyBytes = static_cast<std::size_t>(settings.maxBodyMiB) << 20;
    limits.deadlineMs = settings.fetchDeadlineSeconds * 1000L;
    return limits;
}

}  // namespace novel
