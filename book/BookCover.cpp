/*
 * Asks for a book's cover once through the scheduler and records the outcome in the store: the
 * picture, or an empty image with its address and the time asked, so any stored entry stops later
 * asks.
 */
#include "book/BookCover.h"

#include <ctime>

#include "book/BookContents.h"
#include "net/HttpFetch.h"
#include "store/CoverImage.h"

namespace novel {

CoverFetch FetchCoverOnce(HostScheduler& scheduler, ChapterStore& store, std::string_view book,
                          std::string_view coverAddress, const Source* source,
                          const std::atomic<bool>* cancel) {
    // An empty address, or any stored entry (including one kept empty after a failure), returns
    // before any fetch.
    if (coverAddress.empty() || store.Cover(book)) return CoverFetch::AlreadyAsked;
    const FetchResult picture = FetchQueued(
        scheduler, "cover\n" + std::string(book), coverAddress,
        source != nullptr ? SiteHeadersFor(source->headers, source->base, coverAddress) : Text(), cancel);
    // A cancel stores nothing, so the cover is asked for again later.
    if (cancel != nullptr && cancel->load()) return CoverFetch::Cancelled;
    StoredCover cover{Text(coverAddress), {}, static_cast<std::int64_t>(std::time(nullptr))};
    CoverFetch outcome = CoverFetch::Failed;
    if (picture.Succeeded()) {
        // Only a body whose format CoverFormatOf recognises is kept; otherwise the image stays
        // empty.
        const bool whole = CoverFormatOf(picture.body) != CoverFormat::None;
        if (whole) cover.image = picture.body;
        outcome = whole ? CoverFetch::Kept : CoverFetch::Refused;
    }
    // A failure is kept too, so the site is not asked at every opening.
    if (!store.PutCover(book, cover).Ok()) return CoverFetch::Failed;
    return outcome;
}

}  // namespace novel
