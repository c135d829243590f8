#pragma once

#include <atomic>
#include <string_view>

#include "net/HostScheduler.h"
#include "reader/Source.h"
#include "store/ChapterStore.h"

namespace novel {

// How asking for a book's cover went.
enum class CoverFetch {
    AlreadyAsked,  // the store has the book's cover, or knows it could not be had
    Kept,          // fetched whole, a picture of a cover format, and kept
    Refused,       // fetched, but not a whole PNG, JPEG, WebP or GIF: kept as none
    Failed,        // the fetch failed: kept as none, not asked again
    Cancelled,
};

// The book's cover at `coverAddress`, asked for once through the scheduler
// (its per-host limits hold) and kept in the store, the picture or none.
// A book whose cover was asked for before is not asked again. Blocks; on a
// worker or the command-line tool's thread. `source` (null: the built-in
// one) gives the site's extra request lines.
CoverFetch FetchCoverOnce(HostScheduler& scheduler, ChapterStore& store, std::string_view book,
                          std::string_view coverAddress, const Source* source,
                          const std::atomic<bool>* cancel = nullptr);

}  // namespace novel
