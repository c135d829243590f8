#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "net/HostScheduler.h"
#include "reader/SiteReader.h"
#include "reader/Source.h"
#include "reader/SourcePages.h"

namespace novel {

// A site's pages fetched in the background through the host scheduler, a
// page at a time: the next page of a contents or a chapter is queued only
// once the one before it has been read, so no scheduler thread ever waits
// for another request (a chapter of two pages is two queued requests, each
// within the host's limits).

// `source` (null: the built-in one) as a shared pointer a chain of queued
// requests can hold: a copy of it, or the built-in source itself.
std::shared_ptr<const Source> SharedSource(const Source* source);

// What stops a chain before its next page is queued (a download being
// cancelled); empty: nothing but the scheduler's own cancel.
using ChainStopped = std::function<bool()>;

// Fetches `first` for `group` and follows `next` (a pattern of `*source`)
// as FetchJoinedPages does, the pages together held to the scheduler's body
// cap. `onPage` and `done` are called on scheduler threads, one page after
// the other; `done` exactly once. A chain stopped before its next page ends
// as cancelled; `stop` (when given, it must outlive the chain: the caller
// waits for `done`, or `done` holds it) also ends a scan of its pages.
void EnqueueJoinedPages(HostScheduler& scheduler, std::string group, std::shared_ptr<const Source> source,
                        const SourcePattern& next, PageRequest first, PageCut onPage,
                        std::function<void(PagesResult)> done, ChainStopped stopped = {},
                        const std::atomic<bool>* stop = nullptr);

// A chapter of `source` fetched so, its pages joined and cut as
// FetchSourceChapterText cuts them, `stop` ending a scan; `done` on a
// scheduler thread.
void EnqueueChapter(HostScheduler& scheduler, std::string group, std::shared_ptr<const Source> source,
                    Text address, std::function<void(SourceChapterText)> done, ChainStopped stopped = {},
                    const std::atomic<bool>* stop = nullptr);

}  // namespace novel
