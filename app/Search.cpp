#include "app/Search.h"

#include "app/Browsing.h"
#include "app/KeptTextSearch.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "reader/SiteReader.h"
#include "runtime/core/Clock.h"
#include "runtime/core/Texts.h"

namespace novel::app {
namespace {

constexpr std::int32_t kEnterKey = 13;
// Two searches are kept at least this far apart.
constexpr std::uint32_t kSearchIntervalMs = 30000;

// True when the previous search of this run finished less than 30 seconds
// ago; the wrap-around of the tick count does not matter.
bool TooSoon(const Program& program) {
    const auto& last = program.state.lastSearchTime;
    return last.has_value() && TicksBetween(*last, CurrentTick(program)) < kSearchIntervalMs;
}

// The search itself: the window switches to list mode at once, the site is
// asked on a worker, and the rows come back in one call that stamps the
// search's end and, unless the reader has moved on, fills the list.
void StartSearchWorker(Program& program, const Text& keyword) {
    program.mainWindow->UnselectHomeTab();
    program.mainWindow->EnterListMode();
    StartListWorker(program, {.fetchRows =
                                  [keyword, source = program.state.source,
                                   siteBase = program.state.siteBase](const FetchOptions& options) {
                                      return FetchSearchRows(source, siteBase, keyword, options);
                                  },
                              .ended = [&program] { program.state.lastSearchTime = CurrentTick(program); },
                              .nothingFound = Text(texts::kSearchNothingFound)});
}

}  // namespace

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
    if (TooSoon(program)) {
        ShowMessage(program, Text(texts::kSearchTooSoon), false);
        return;
    }
    StartSearchWorker(program, keyword);
}

void SearchBoxKey(Program& program, std::int32_t code) {
    if (code != kEnterKey || !program.mainWindow) return;
    if (SearchesKeptText(program)) return SearchKeptText(program);
    if (const std::optional<std::int32_t> button = program.mainWindow->SearchButtonIndex())
        RequestSearch(program, *button);
}

}  // namespace novel::app
