#include "app/MainWindowModes.h"

#include "app/Program.h"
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
    if (program.controls.resultList != nullptr) program.controls.resultList->SetRowsFromTable(TextTable(), {});
}

void StartListWorker(Program& program, std::function<TextTable(const FetchOptions&)> fetchRows,
                     std::function<void()> stored) {
    ListWorkerStarted(program);
    program.workers.Start([&program, fetchRows = std::move(fetchRows),
                           stored = std::move(stored)](const std::atomic<bool>& stop) {
        FetchOptions options;
        options.cancel = &stop;
        TextTable rows = fetchRows(options);
        HandOver(program, [&program, stored, rows = std::move(rows)]() mutable {
            program.state.ResultRows = std::move(rows);
            if (stored) stored();
            ListWorkerFinished(program);
            FillResultList(program);
        });
    });
}

}  // namespace novel::app
