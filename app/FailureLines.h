#pragma once

#include <string_view>

#include "net/FetchResult.h"

namespace novel::app {

// The stderr line for a fetch that failed: "novel-reader: ADDRESS: REASON".
// Any thread.
void PrintFetchFailure(std::string_view address, const FetchResult& fetch);

}  // namespace novel::app
