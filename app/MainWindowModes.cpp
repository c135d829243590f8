#include "app/MainWindowModes.h"

#include "app/Problems.h"
#include "app/Program.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/EditBox.h"
#include "runtime/gui/ListView.h"
#include "runtime/gui/PictureBox.h"

namespace novel::app {
namespace {

// Ad panes 1 to 3, then the text-ad strip, each with its notice slot.
template <class Visit>
void ForEachAdPane(Program& program, Visit visit) {
    const RemoteNotice& notice = program.state.notice;
    for (std::size_t k = 0; k < 3; ++k) visit(program.controls.adPanes[k], notice.imageAds[k]);
    visit(program.controls.textAdStrip, notice.textAd);
}

void SetShown(gui::Control* control, bool shown) {
    if (control != nullptr) control->SetVisible(shown);
}

void ListWorkerStarted(Program& program) {
    ++program.state.listWorkersInFlight;
    SetShown(program.controls.loadingIndicator, true);
}

void ListWorkerFinished(Program& program) {
    if (program.state.listWorkersInFlight > 0) --program.state.listWorkersInFlight;
    if (program.state.listWorkersInFlight == 0) SetShown(program.controls.loadingIndicator, false);
}

// The status strip and the list's empty area say how the fetch went.
void ShowListOutcome(Program& program, const FetchResult& fetch, const Text& nothingFound) {
    gui::ListView* list = program.controls.resultList;
    if (!fetch.Succeeded()) {
        ReportFetchProblem(program, texts::kListFailedPrefix, fetch.finalUrl, fetch);
        if (list != nullptr) list->SetEmptyText(FetchFailureMessage(fetch));
        return;
    }
    ClearProblem(program);
    if (list != nullptr) list->SetEmptyText(nothingFound);
}

}  // namespace

void EnterHomeMode(Program& program) {
    SetShown(program.controls.resultList, false);
    SetShown(program.controls.searchBox, true);
    // Before the notice has arrived its slots are empty texts, which are not
    // "flase": every pane shows, with nothing loaded yet.
    ForEachAdPane(program, [](gui::PictureBox* pane, const Text& slot) {
        if (SlotFilled(slot)) SetShown(pane, true);
    });
    if (auto& panel = program.state.skin.homePanel) panel->SetVisible(true);
}

void EnterListMode(Program& program) {
    SetShown(program.controls.resultList, true);
    SetShown(program.controls.searchBox, false);
    ForEachAdPane(program, [](gui::PictureBox* pane, const Text&) { SetShown(pane, false); });
    if (auto& panel = program.state.skin.homePanel) panel->SetVisible(false);
    if (program.controls.resultList != nullptr) {
        program.controls.resultList->SetRowsFromTable(TextTable(), {});
        program.controls.resultList->SetEmptyText({});
    }
}

void StartListWorker(Program& program, ListWork work) {
    ListWorkerStarted(program);
    const FetchLimits limits = FetchLimitsFrom(program.state.settings);
    program.workers.Start([&program, limits, work = std::move(work)](const std::atomic<bool>& stop) {
        FetchOptions options;
        options.cancel = &stop;
        options.limits = limits;
        RowsResult result = work.fetchRows(options);
        HandOver(program, [&program, work, result = std::move(result)]() mutable {
            program.state.ResultRows = std::move(result.rows);
            if (work.stored) work.stored();
            ListWorkerFinished(program);
            FillResultList(program);
            ShowListOutcome(program, result.fetch, work.nothingFound);
        });
    });
}

}  // namespace novel::app
