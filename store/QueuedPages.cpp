/*
 * Fetches a multi-page chapter or contents as a chain of scheduler requests, one page at a time.
 * EnqueueJoinedPages builds a shared Chain holding the source, the PageJoin and the callbacks,
 * then Queue enqueues the first request. Each request's completion callback reads its page into
 * the join, then either hands the result to `done` or queues the next request. The chain lives
 * only through the shared pointer captured by the pending callback, so it ends once a callback
 * returns without queueing another. EnqueueChapter adds a JoinedChapter that collects the cut text
 * and turns the run's result into a SourceChapterText.
 */
#include "store/QueuedPages.h"

namespace novel {
namespace {

struct Chain {
    // `join` is built from the member `source` after the argument was moved into it; this works
    // only because `source` is declared before `join`.
    Chain(HostScheduler& scheduler, std::string group, std::shared_ptr<const Source> source,
          const SourcePattern& next, const std::atomic<bool>* stop)
        : scheduler(scheduler),
          group(std::move(group)),
          source(std::move(source)),
          join(*this->source, next, stop, JoinCaps{scheduler.Limits().maxBodyBytes}) {}

    HostScheduler& scheduler;
    std::string group;
    std::shared_ptr<const Source> source;  // kept alive for `join`
    // Must stay declared after `source`: the constructor reads `*this->source` to build it.
    PageJoin join;
    PageCut onPage;
    std::function<void(PagesResult)> done;
    ChainStopped stopped;
};

void Queue(const std::shared_ptr<Chain>& chain, PageRequest request) {
    Text address = request.address;
    // Headers are worked out again for each page, from the source's headers, its base and that
    // page's address.
    Text headers = SiteHeadersFor(chain->source->headers, chain->source->base, address);
    chain->scheduler.Enqueue(chain->group, std::move(address), std::move(headers),
                             [chain, request = std::move(request)](FetchResult fetched) {
                                 const SitePage page = SitePageOf(*chain->source, std::move(fetched));
                                 std::optional<PageRequest> next =
                                     chain->join.Read(request, page, chain->onPage);
                                 if (!next) {
                                     chain->done(chain->join.Result());
                                     return;
                                 }
                                 // Checked only between pages, so a stop during a fetch takes
                                 // effect after that page has been read. The pages read so far are
                                 // still returned, but as Cancelled with status 0.
                                 if (chain->stopped && chain->stopped()) {
                                     // Half a chapter is not a chapter.
                                     PagesResult result = chain->join.Result();
                                     result.fetch.outcome = FetchOutcome::Cancelled;
                                     result.fetch.status = 0;
                                     chain->done(std::move(result));
                                     return;
                                 }
                                 // Only enqueues and returns, so a long chain does not grow the
                                 // stack; the new callback holds `chain` from here on.
                                 Queue(chain, std::move(*next));
                             });
}

}  // namespace

std::shared_ptr<const Source> SharedSource(const Source* source) {
    // Aliasing constructor: empty owner, pointer to the built-in source, so nothing is ever
    // deleted through it.
    if (source == nullptr)
        return std::shared_ptr<const Source>(std::shared_ptr<const Source>(), &BuiltInSource());
    // A copy, so the chain does not depend on the caller's Source staying alive.
    return std::make_shared<const Source>(*source);
}

void EnqueueJoinedPages(HostScheduler& scheduler, std::string group, std::shared_ptr<const Source> source,
                        const SourcePattern& next, PageRequest first, PageCut onPage,
                        std::function<void(PagesResult)> done, ChainStopped stopped,
                        const std::atomic<bool>* stop) {
    // The callbacks are set before Queue, since the first fetch may complete on a scheduler thread
    // at once.
    auto chain = std::make_shared<Chain>(scheduler, std::move(group), std::move(source), next, stop);
    chain->onPage = std::move(onPage);
    chain->done = std::move(done);
    chain->stopped = std::move(stopped);
    Queue(chain, std::move(first));
}

void EnqueueChapter(HostScheduler& scheduler, std::string group, std::shared_ptr<const Source> source,
                    Text address, std::function<void(SourceChapterText)> done, ChainStopped stopped,
                    const std::atomic<bool>* stop) {
    auto joined = std::make_shared<JoinedChapter>();
    // The onPage lambda captures this reference. It stays valid because the chain keeps `source`
    // alive.
    const Source& site = *source;
    EnqueueJoinedPages(
        scheduler, std::move(group), source, site.chapter.next, GetRequest(std::move(address)),
        [joined, &site](const SitePage& page, const ScanLimits& limits) {
            return joined->Add(site, page, limits);
        },
        [joined, source, done = std::move(done)](PagesResult run) {
            SourceChapterText chapter;
            chapter.fetch = std::move(run.fetch);
            chapter.placeholder = joined->placeholder;
            // The text is converted only on success; the placeholder flag is copied whatever the
            // outcome.
            if (chapter.fetch.Succeeded()) chapter.text = ToProgramText(*source, joined->text);
            done(std::move(chapter));
        },
        std::move(stopped), stop);
}

}  // namespace novel
