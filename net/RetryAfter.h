#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace novel {

// The wait a "Retry-After" header line in `headers` asks for: a number of
// seconds, or an HTTP date (IMF-fixdate, RFC 850 or asctime form) measured
// against `now`. A date in the past is no wait; nothing when there is no
// such line or it cannot be read.
std::optional<std::chrono::milliseconds> RetryAfterDelay(std::string_view headers,
                                                         std::chrono::system_clock::time_point now);

}  // namespace novel
