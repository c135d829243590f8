/*
 * Runs a list fetch on a worker and lands its rows on the UI thread. A shared in-flight counter
 * keeps the loading indicator up until the last worker ends. Each finished worker overwrites
 * ResultRows, runs `stored`, shows those rows, then reports success or failure in the status strip
 * and the list's empty text.
 */
#include "app/ListWorker.h"

#include "app/MainWindow.h"
#include "app/Problems.h"
#include "app/Program.h"
#include "runtime/core/Texts.h"

namespace novel::app {
namespace {

void ListWorkerStarted(Program& program) {
    ++program.state.listWorkersInFlight;
    if (program.mainWindow) program.mainWindow->ShowLoading(true);
}

void ListWorkerFinished(Program& program) {
    // Never goes below zero, even if calls are unbalanced.
    if (program.state.listWorkersInFlight > 0) --program.state.listWorkersInFlight;
    if (program.state.listWorkersInFlight == 0 && program.mainWindow) program.mainWindow->ShowLoading(false);
}

// The status strip and the list's empty area say how the fetch went.
void ShowListOutcome(Program& program, const FetchResult& fetch, const Text& nothingFound) {
    if (!fetch.Succeeded()) {
        ReportFetchProblem(program, texts::kListFailedPrefix, fetch.finalUrl, fetch);
        if (program.mainWindow) program.mainWindow->SetListEmptyText(FetchFailureMessage(fetch));
        return;
    }
    ClearProblem(program);
    if (program.mainWindow) program.mainWindow->SetListEmptyText(nothingFound);
}

}  // namespace

void StartListWorker(Program& program, ListWork work) {
    ListWorkerStarted(program);
    const FetchLimits limits = FetchLimitsFrom(program.state.settings);
    program.workers.Start([&program, limits, work = std::move(work)](const std::atomic<bool>& stop) {
        FetchOptions options;
        // The worker's stop flag cancels the fetch when the program closes.
        options.cancel = &stop;
        options.limits = limits;
        RowsResult result = work.fetchRows(options);
        // `work` is copied into the UI call so `stored` and `nothingFound` are still there after
        // the worker returns.
        program.workers.ToUi().Post([&program, work, result = std::move(result)]() mutable {
            program.state.ResultRows = std::move(result.rows);
            if (work.stored) work.stored();
            ListWorkerFinished(program);
            // Shows ResultRows as `stored` may have left them, after the indicator has been
            // updated.
            if (program.mainWindow) program.mainWindow->ShowRows(program.state.ResultRows);
            ShowListOutcome(program, result.fetch, work.nothingFound);
        });
    });
}

}  // namespace novel::app
