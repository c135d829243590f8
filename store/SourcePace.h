#pragma once

#include <string_view>

#include "net/HostScheduler.h"
#include "reader/Source.h"

namespace novel {

// The background work for a book at `address` follows its source's "pace"
// on the book's host (nothing when the source gives none, or when the user
// fixed the pace on the command line).
void FollowSourcePace(HostScheduler& scheduler, const Source* source, std::string_view address);

}  // namespace novel
