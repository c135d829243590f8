#pragma once

#include <cstddef>
#include <string>

#include "runtime/core/Settings.h"

namespace novel {

// Limits of one fetch, in one place so that tests can shorten them.
struct FetchLimits {
    long connectTimeoutMs = 18000;
    long receiveTimeoutMs = 18000;  // no byte for this long ends the transfer
    long sendTimeoutMs = 18000;
    long maxRedirects = 10;
    // A body past this many bytes ends the fetch and is dropped.
    std::size_t maxBodyBytes = static_cast<std::size_t>(kDefaultMaxBodyMiB) << 20;
    // So does a response header block (trailers included) past this many.
    std::size_t maxHeaderBytes = std::size_t{1} << 20;
    // The whole fetch, redirects included, ends after this long however
    // steadily the bytes come.
    long deadlineMs = kDefaultFetchDeadlineSeconds * 1000L;
};

// "8 MiB", "64 KiB" or "100 bytes": a cap as a person reads it.
std::string SizeText(std::size_t bytes);

// The limits the settings ask for (body cap and deadline); the rest default.
FetchLimits FetchLimitsFrom(const Settings& settings);

}  // namespace novel
