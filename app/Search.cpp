#include "app/Search.h"

#include "app/AllSearch.h"
#include "app/Browsing.h"
#include "app/KeptTextSearch.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "reader/SearchTimes.h"
#include "runtime/core/Texts.h"

namespace novel::app {
namespace {

constexpr std::int32_t kEnterKey = 13;

// The search itself: the window switches to list mode at once, the site is
// asked on a worker, and the rows come back in one call that stamps the
// search's end and, unless the reader has moved on, fills the list. A
// search by name sends what the search always sent.
void StartSearchWorker(Program& program, const SearchQuery& query) {
    CancelAllSourceSearch(program);
    program.mainWindow->UnselectHomeTab();
    program.mainWindow->EnterListMode();
    StartListWorker(
        program,
        {.fetchRows =
             [query, source = program.state.source,
              siteBase = program.state.siteBase](const FetchOptions& options) {
                 if (query.by == SearchBy::Name)
                     return FetchSearchRows(source, siteBase, query.keyword, options);
                 return FetchSearchRows(source, siteBase, query, DirectFetch(source, options), options.cancel,
                                        JoinCaps{.bytes = options.limits.maxBodyBytes});
             },
         .ended =
             [&program, name = program.state.source.name] {
                 SearchTimes(program.state.settings.programFolder).Record(name, SearchClockMs(program));
             },
         .nothingFound = Text(texts::kSearchNothingFound)});
}

// The chosen source alone, inside its interval or unable to search by
// author: the reader is told and nothing changes.
bool RefusedHere(Program& program, const SearchQuery& query) {
    const Source& source = program.state.source;
    const SearchTimes times(program.state.settings.programFolder);
    if (SearchSecondsLeft(source, times, SearchClockMs(program)) > 0) {
        ShowMessage(program, SearchTooSoonText(source.search.interval), false);
        return true;
    }
    if (query.by == SearchBy::Author && source.search.authorPath.empty()) {
        ShowMessage(program, source.name + Text(texts::kSearchNoAuthorSearch), false);
        return true;
    }
    return false;
}

}  // namespace

SearchQuery QueryOfTyped(const Text& typed) {
    for (const std::string_view prefix : {texts::kAuthorPrefix, texts::kAuthorPrefixWide})
        if (typed.size() > prefix.size() && typed.compare(0, prefix.size(), prefix) == 0)
            return {typed.substr(prefix.size()), SearchBy::Author};
    return {typed, SearchBy::Name};
}

void RequestSearch(Program& program, std::int32_t index) {
    if (!program.mainWindow) return;
    const MainWindow& window = *program.mainWindow;
    // Read here, as typed (blanks included), and handed to the worker.
    const std::optional<Text> typed = window.SearchBoxText();
    if (index != window.SearchButtonIndex() || !typed) return;
    const Text& keyword = *typed;
    if (keyword.empty() || keyword == texts::kSearchHint) {
        ShowMessage(program, Text(texts::kEmptyKeyword), false);
        return;
    }
    const SearchQuery query = QueryOfTyped(keyword);
    if (program.state.searchAll) {
        StartAllSourceSearch(program, query);
        return;
    }
    if (RefusedHere(program, query)) return;
    StartSearchWorker(program, query);
}

void SearchBoxKey(Program& program, std::int32_t code) {
    if (code != kEnterKey || !program.mainWindow) return;
    if (SearchesKeptText(program)) return SearchKeptText(program);
    if (const std::optional<std::int32_t> button = program.mainWindow->SearchButtonIndex())
        RequestSearch(program, *button);
}

}  // namespace novel::app
