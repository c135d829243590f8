/*
 * Implements search. By default one query goes to the chosen source, subject to its minimum
 * interval between searches. With --all, every usable source is searched concurrently and the
 * answers are merged, so each book's offers from different sources print together. The exit code
 * separates results found, nothing found and failure.
 */
#include <algorithm>
#include <mutex>
#include <vector>

#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "cli/TableOutput.h"
#include "reader/AllSourceSearch.h"
#include "reader/SearchMerge.h"
#include "reader/SearchTimes.h"
#include "reader/SiteReader.h"
#include "store/ReadingStore.h"

namespace novel::cli {
namespace {

// The chosen source alone: refused inside its interval, as the window refuses it.
int SearchOneSource(CliContext& context, const SearchQuery& query) {
    const Source& source = context.ChosenSource();
    const SearchTimes times(context.settings.programFolder);
    // The search is refused while the source's interval since its last recorded search has not
    // passed; those times are kept in the program folder.
    if (const int left = SearchSecondsLeft(source, times, WallClockMs()); left > 0)
        return Fail("search: " + SearchWaitText(source, left));
    // A source with no author path cannot search by author, so the request is refused before any
    // fetch.
    if (query.by == SearchBy::Author && source.search.authorPath.empty())
        return Fail("search: " + source.name + " cannot search by author");
    const std::string base = context.SiteBase();
    if (base.empty()) return kExitFailed;
    const FetchOptions options = context.Fetching();
    // By name exactly the request the search always sent.
    const RowsResult result =
        query.by == SearchBy::Name
            ? FetchSearchRows(source, base, query.keyword, options)
            : FetchSearchRows(source, base, query, DirectFetch(source, options), options.cancel,
                              JoinCaps{.bytes = options.limits.maxBodyBytes});
    // The time is recorded even when the fetch fails, so a failed attempt also starts the wait.
    times.Record(source.name, WallClockMs());
    if (!result.fetch.Succeeded()) return FetchFailed("search", result.fetch);
    WriteRows(result.rows);
    return result.rows.IsEmpty() ? kExitNothingFound : kExitOk;
}

// Every usable source, read whole, with the address it is fetched from: the
// chosen one as the settings place it (--site), the others as their files
// or the demo library do.
std::vector<SearchSite> UsableSites(CliContext& context) {
    std::vector<SearchSite> sites;
    const Source& chosen = context.ChosenSource();
    bool chosenListed = false;
    const SourceCatalog& catalog = context.Sources();
    for (std::size_t i = 0; i < catalog.sources.size(); ++i) {
        // The chosen source is matched by name and kept as the context holds it, with SiteBase,
        // instead of being loaded again from the catalog.
        if (catalog.sources[i].name == chosen.name) {
            chosenListed = true;
            sites.push_back(SearchSite{chosen, context.SiteBase()});
            continue;
        }
        const SourceLoad& load = catalog.Load(i);
        if (!load.Ok()) {
            // A source that fails to load is reported with code 0 and skipped.
            Fail("source skipped: " + load.error.Message(), 0);
            continue;
        }
        sites.push_back(SearchSite{*load.source, context.BaseOf(*load.source)});
    }
    // A chosen source that is missing from the catalog still goes first.
    if (!chosenListed) sites.insert(sites.begin(), SearchSite{chosen, context.SiteBase()});
    // A demo site that could not start is left out (its reason was told).
    std::erase_if(sites, [](const SearchSite& site) { return site.base.empty(); });
    // Each source's own base is overwritten with the address it will be fetched from.
    for (SearchSite& site : sites) site.source.base = site.base;
    return sites;
}

// Every source at once: one line per book and source, the source's name
// last; the books in the order the sources are listed, each book's
// sources together.
int SearchAllSources(CliContext& context, const SearchQuery& query) {
    std::vector<SearchSite> sites = UsableSites(context);
    std::vector<SiteAnswer> answers;
    std::mutex answered;
    HostScheduler scheduler(SchedulerPolicyFrom(context.settings), context.Fetching());
    {
        // The search lives in its own block, so it is destroyed after Wait and before the answers
        // are read. The mutex guards the vector that the callback appends to.
        AllSourceSearch search(scheduler, sites, query,
                               AllSearchOptions{.programFolder = context.settings.programFolder},
                               [&](SiteAnswer answer) {
                                   std::lock_guard lock(answered);
                                   answers.push_back(std::move(answer));
                               },
                               {});
        search.Wait();
    }
    // Answers are gathered in arrival order; sorting by site index restores the listing order of
    // the sources.
    std::sort(answers.begin(), answers.end(),
              [](const SiteAnswer& a, const SiteAnswer& b) { return a.site < b.site; });
    SearchMerge merge;
    bool anyAnswered = false;
    bool anyRows = false;
    for (const SiteAnswer& answer : answers) {
        const Source& source = sites[answer.site].source;
        switch (answer.kind) {
            case SiteAnswerKind::Rows:
                anyAnswered = true;
                anyRows = anyRows || !answer.rows.IsEmpty();
                merge.Add(source.name, answer.rows);
                break;
            case SiteAnswerKind::Failed:
                FetchFailed("search: " + source.name, answer.fetch);
                break;
            case SiteAnswerKind::Waiting:
                Fail("search: " + SearchWaitText(source, answer.secondsLeft), 0);
                break;
            case SiteAnswerKind::NoAuthorSearch:
                Fail("search: " + source.name + " cannot search by author", 0);
                break;
        }
    }
    std::string out;
    for (const FoundBook& book : merge.Books())
        for (const SourceRow& offer : book.offers) {
            const NovelRow& row = offer.row;
            out += FormatLine({row.name, row.address, row.latestChapter, row.author, row.words, row.updated,
                               row.status, offer.source});
        }
    WriteOut(out);
    if (anyRows) return kExitOk;
    // Any row gives kExitOk. Answers without rows give kExitNothingFound. When no source answered
    // at all, the result is kExitFailed.
    return anyAnswered ? kExitNothingFound : kExitFailed;
}

}  // namespace

// search KEYWORD [--all] [--author]
int RunSearch(CliContext& context) {
    CliArgs args;
    std::string error;
    if (!args.Parse(context.args, {{"--all", false}, {"--author", false}}, error))
        return UsageError("search: " + error);
    if (args.Positional().size() != 1) return UsageError("search: needs 1 argument");
    const SearchQuery query{args.Positional()[0], args.Has("--author") ? SearchBy::Author : SearchBy::Name};
    return args.Has("--all") ? SearchAllSources(context, query) : SearchOneSource(context, query);
}

}  // namespace novel::cli
