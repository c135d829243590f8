#include "app/AllSearch.h"

#include <memory>
#include <vector>

#include "app/MainWindow.h"
#include "app/Problems.h"
#include "app/Program.h"
#include "app/SourceChoice.h"
#include "net/FetchLimits.h"
#include "reader/AllSourceSearch.h"
#include "reader/SearchTimes.h"
#include "runtime/core/Settings.h"
#include "runtime/core/Texts.h"
#include "store/ReadingStore.h"

namespace novel::app {
namespace {

constexpr const char* kSearchAllKey = "searchAll";

// The scheduler the search asks through: the store's, which every other
// request of the program goes through, else one of the search's own.
HostScheduler& SearchScheduler(Program& program) {
    if (program.store) return program.store->Scheduler();
    if (!program.searchScheduler) {
        FetchOptions options;
        options.limits = FetchLimitsFrom(program.state.settings);
        program.searchScheduler =
            std::make_unique<HostScheduler>(SchedulerPolicyFrom(program.state.settings), options);
    }
    return *program.searchScheduler;
}

// Every usable source read whole, with the address its pages come from:
// the chosen one as it reads now, the others as BaseOf places them.
std::vector<SearchSite> UsableSites(const Program& program) {
    const ProgramState& state = program.state;
    std::vector<SearchSite> sites;
    bool chosenListed = false;
    for (std::size_t i = 0; i < state.sources.sources.size(); ++i) {
        if (state.sources.sources[i].name == state.source.name) {
            chosenListed = true;
            sites.push_back(SearchSite{state.source, state.siteBase});
            continue;
        }
        const SourceLoad& load = state.sources.Load(i);
        if (!load.Ok()) continue;
        SearchSite site{*load.source, BaseOf(program, *load.source)};
        if (site.base.empty()) continue;
        site.source.base = site.base;
        sites.push_back(std::move(site));
    }
    if (!chosenListed) sites.insert(sites.begin(), SearchSite{state.source, state.siteBase});
    return sites;
}

// The status column of a book found on several sources: the book's own
// status, then the source it opens with and how many sources have it.
NovelRows ShownBooks(const SearchMerge& merge) {
    NovelRows rows;
    for (const FoundBook& book : merge.Books()) {
        NovelRow row = book.Row();
        row.status += Text(texts::kSourceRowSeparator) + book.FirstSource();
        if (book.offers.size() > 1)
            row.status += Text(texts::kSourceCountHead) + std::to_string(book.offers.size()) +
                          Text(texts::kSourceCountTail);
        rows.Append(std::move(row));
    }
    return rows;
}

// What the strip says of a source that gave no rows to show.
Text Unanswered(const Source& source, const SiteAnswer& answer) {
    switch (answer.kind) {
        case SiteAnswerKind::Waiting:
            return SearchWaitText(source, answer.secondsLeft);
        case SiteAnswerKind::NoAuthorSearch:
            return source.name + Text(texts::kSearchNoAuthorSearch);
        case SiteAnswerKind::Failed:
            if (answer.fetch.outcome == FetchOutcome::DeadlineExceeded && answer.fetch.finalUrl.empty())
                return source.name + Text(texts::kSearchSourceSeparator) + Text(texts::kSearchSourceTimedOut);
            return source.name + Text(texts::kSearchSourceSeparator) + FetchFailureMessage(answer.fetch);
        case SiteAnswerKind::Rows:
            break;
    }
    return {};
}

// What one search shows, kept on the UI thread while it runs.
struct Shown {
    std::uint64_t number = 0;
    std::uint64_t listRequest = 0;
    std::vector<SearchSite> sites;
    Text unanswered;  // the strip's line, one source after another
};

void TakeAnswer(Program& program, Shown& shown, const SiteAnswer& answer) {
    MainWindow* window = program.mainWindow.get();
    if (window == nullptr || shown.number != program.allSearchNumber ||
        shown.listRequest != window->ListRequest())
        return;
    const Source& source = shown.sites[answer.site].source;
    ProgramState& state = program.state;
    if (answer.kind == SiteAnswerKind::Rows) {
        if (answer.rows.IsEmpty()) return;
        state.foundBooks.Add(source.name, answer.rows);
        NovelRows firstRows;
        for (const FoundBook& book : state.foundBooks.Books()) firstRows.Append(book.Row());
        state.ResultRows = std::move(firstRows);
        window->ShowRows(ShownBooks(state.foundBooks));
        return;
    }
    if (!shown.unanswered.empty()) shown.unanswered += Text(texts::kSearchSourcesJoin);
    shown.unanswered += Unanswered(source, answer);
    ReportProblem(program, Text(texts::kSearchSourceFailedPrefix) + shown.unanswered,
                  "search: " + source.name + ": " +
                      (answer.kind == SiteAnswerKind::Failed ? FetchFailureReason(answer.fetch)
                                                             : std::string("not asked")));
}

}  // namespace

bool ReadSearchAll(const Path& programFolder) {
    const auto values = ReadSettingValues(programFolder);
    const auto it = values.find(kSearchAllKey);
    return it != values.end() && it->second == "1";
}

Text AllSourcesLinkText(bool on) { return Text(on ? texts::kAllSourcesLinkOn : texts::kAllSourcesLink); }

void ToggleAllSources(Program& program) {
    ProgramState& state = program.state;
    state.searchAll = !state.searchAll;
    if (program.mainWindow) program.mainWindow->ShowAllSourcesLink(AllSourcesLinkText(state.searchAll));
    if (!WriteSetting(state.settings.programFolder, kSearchAllKey, state.searchAll ? "1" : "0"))
        ReportProblem(program, Text(texts::kAllSourcesNotSaved),
                      std::string("cannot write ") + kSearchAllKey + "= to " +
                          JoinPath(state.settings.programFolder, kSettingsFileName));
}

void CancelAllSourceSearch(Program& program) {
    if (!program.allSearch) return;
    ++program.allSearchNumber;
    program.allSearch->Cancel();
    // Its threads end within about a second: they are waited for on a
    // worker, never on the UI thread.
    program.workers.Start(
        [ending = std::move(program.allSearch)](const std::atomic<bool>&) mutable { ending.reset(); });
}

void StartAllSourceSearch(Program& program, const SearchQuery& query) {
    if (!program.mainWindow) return;
    CancelAllSourceSearch(program);
    MainWindow& window = *program.mainWindow;
    window.UnselectHomeTab();
    window.EnterListMode();
    ProgramState& state = program.state;
    state.ResultRows = NovelRows();
    state.foundBooks = SearchMerge();
    auto shown = std::make_shared<Shown>();
    shown->number = ++program.allSearchNumber;
    shown->listRequest = window.ListRequest();
    shown->sites = UsableSites(program);
    ++state.listWorkersInFlight;
    window.ShowLoading(true);
    AllSearchOptions options{.programFolder = state.settings.programFolder,
                             .clock = [&program] { return SearchClockMs(program); }};
    // The answers come on the search's threads: each is handed to the UI
    // thread, which drops those of a search or a list given up since.
    program.allSearch = std::make_shared<AllSourceSearch>(
        SearchScheduler(program), shown->sites, query, std::move(options),
        [&program, shown](SiteAnswer answer) {
            program.workers.ToUi().Post(
                [&program, shown, answer = std::move(answer)] { TakeAnswer(program, *shown, answer); });
        },
        [&program, shown](bool) {
            program.workers.ToUi().Post([&program, shown] {
                ProgramState& state = program.state;
                if (state.listWorkersInFlight > 0) --state.listWorkersInFlight;
                MainWindow* window = program.mainWindow.get();
                if (window == nullptr) return;
                if (state.listWorkersInFlight == 0) window->ShowLoading(false);
                if (shown->number != program.allSearchNumber || shown->listRequest != window->ListRequest())
                    return;
                if (state.ResultRows.IsEmpty()) window->SetListEmptyText(Text(texts::kSearchNothingFound));
            });
        });
}

}  // namespace novel::app
