#include "app/Browsing.h"

#include "app/MainWindow.h"
#include "app/Problems.h"
#include "app/Program.h"
#include "app/ReadingMemory.h"
#include "runtime/core/Texts.h"

namespace novel::app {

void SelectCategory(Program& program, std::int32_t n) {
    if (n < 1 || n > 9 || !program.mainWindow) return;
    program.mainWindow->ShowCategoryFace(n);
    FillCategoryList(program, n);
}

void FillCategoryList(Program& program, std::int32_t n) {
    // Home: nothing is fetched; ResultRows stays as it is, hidden.
    if (n < 2 || n > 9 || !program.mainWindow) return;
    StartListWorker(program, {.fetchRows = [n, source = program.state.source,
                                            siteBase = program.state.siteBase](const FetchOptions& options) {
                        return FetchCategoryRows(source, siteBase, n, options);
                    }});
}

void StartListWorker(Program& program, ListWork work) {
    // The window outlives every queued call: the program closes the
    // hand-over before it lets the window go.
    MainWindow* window = program.mainWindow.get();
    ++program.state.listWorkersInFlight;
    window->ShowLoading(true);
    const std::uint64_t request = window->ListRequest();
    const FetchLimits limits = FetchLimitsFrom(program.state.settings);
    LiftSitePause(program, program.state.siteBase);
    program.workers.Start([&program, window, request, limits,
                           work = std::move(work)](const std::atomic<bool>& stop) {
        FetchOptions options;
        options.cancel = &stop;
        options.limits = limits;
        RowsResult result = work.fetchRows(options);
        // On the UI thread: the loading indicator goes down with the last
        // list worker out. Unless another face was asked for since the
        // worker started, the rows go into ResultRows and the list, and
        // how the fetch went into the status strip and the list's empty
        // area; an older list's rows are dropped.
        program.workers.ToUi().Post([&program, window, request, work, result = std::move(result)]() mutable {
            ProgramState& state = program.state;
            if (state.listWorkersInFlight > 0) --state.listWorkersInFlight;
            if (state.listWorkersInFlight == 0) window->ShowLoading(false);
            if (work.ended) work.ended();
            if (request != window->ListRequest()) return;
            state.ResultRows = std::move(result.rows);
            window->ShowRows(state.ResultRows);
            const FetchResult& fetch = result.fetch;
            if (!fetch.Succeeded()) {
                ReportFetchProblem(program, texts::kListFailedPrefix, fetch.finalUrl, fetch);
                window->SetListEmptyText(FetchFailureMessage(fetch));
                return;
            }
            ClearProblem(program, texts::kListFailedPrefix, fetch.finalUrl);
            window->SetListEmptyText(work.nothingFound);
        });
    });
}

}  // namespace novel::app
