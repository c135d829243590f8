#include "app/Browsing.h"

#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/SitePauses.h"

namespace novel::app {

void SelectCategory(Program& program, std::int32_t n) {
    if (n < 1 || n > 9 || !program.mainWindow) return;
    MainWindow& window = *program.mainWindow;
    window.SelectTab(n);
    if (n == 1) {
        // Home: nothing is fetched; ResultRows stays as it is, hidden.
        window.EnterHomeMode(program.state.notice);
        return;
    }
    window.EnterListMode();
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
    program.workers.Start(
        [&program, window, request, limits, work = std::move(work)](const std::atomic<bool>& stop) {
            FetchOptions options;
            options.cancel = &stop;
            options.limits = limits;
            RowsResult result = work.fetchRows(options);
            program.workers.ToUi().Post([window, request, work, result = std::move(result)]() mutable {
                window->TakeListFetch(request, work, std::move(result));
            });
        });
}

}  // namespace novel::app
