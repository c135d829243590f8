/*
 * Writes one stderr line for a failed fetch: the address shortened, then the failure's reason.
 */
#include "app/FailureLines.h"

#include <cstdio>

#include "runtime/core/Text.h"

namespace novel::app {

void PrintFetchFailure(std::string_view address, const FetchResult& fetch) {
    const Text shown = Abridged(address);
    std::fprintf(stderr, "novel-reader: %s: %s\n", shown.c_str(), FetchFailureReason(fetch).c_str());
}

}  // namespace novel::app
