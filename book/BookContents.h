#pragma once

#include <atomic>
#include <string>
#include <string_view>

#include "net/FetchResult.h"
#include "net/HostScheduler.h"
#include "reader/SiteReader.h"
#include "reader/Source.h"
#include "runtime/core/BookRows.h"

namespace novel {

// A background GET through the scheduler, waited for on the caller's
// thread (a worker, or the command-line tool's main thread). `cancel` ends
// the wait within about a fifth of a second and the request with it.
FetchResult FetchQueued(HostScheduler& scheduler, const std::string& group, std::string_view url,
                        const std::atomic<bool>* cancel = nullptr);
// The same with a source's extra request lines.
FetchResult FetchQueued(HostScheduler& scheduler, const std::string& group, std::string_view url,
                        std::string_view headers, const std::atomic<bool>* cancel);

struct FetchedContents {
    ChapterRows chapters;
    FetchResult fetch;  // without its body
    BookFacts facts;    // what the first page says of the book, by the source's patterns
};

// The book's contents fetched again through the scheduler, and cut, as
// `source` says (null: the built-in source): every page of a contents the
// site splits is fetched through the scheduler and the pages joined. A
// contents not cut to its end is empty.
FetchedContents FetchContentsQueued(HostScheduler& scheduler, const std::string& group,
                                    std::string_view bookAddress, const std::atomic<bool>* cancel = nullptr,
                                    const Source* source = nullptr);
// The same as a reader's own request: each page fetched at once on the
// caller's thread (HostScheduler::FetchNow), never behind background work.
FetchedContents FetchContentsNow(HostScheduler& scheduler, std::string_view bookAddress,
                                 const std::atomic<bool>* cancel = nullptr, const Source* source = nullptr);

}  // namespace novel
