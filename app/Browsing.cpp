#include "app/MainWindowModes.h"
#include "app/Program.h"
#include "reader/SiteReader.h"
#include "runtime/gui/ListView.h"

namespace novel::app {
namespace {

// List column 0 is the running number; columns 1 to 6 show NovelRow fields
// 1, 3, 4, 5, 6 and 7 (field 2, the address, is not shown).
constexpr int kListSourceColumns[] = {0, 1, 3, 4, 5, 6, 7};

}  // namespace

void SelectCategory(Program& program, std::int32_t n) {
    if (n < 1 || n > 9) return;
    auto& tabs = program.state.skin.categoryTabs;
    for (auto& tab : tabs) tab->SetSelected(0);
    tabs[static_cast<std::size_t>(n - 1)]->SetSelected(1);
    if (n == 1) {
        // Home: nothing is fetched; ResultRows stays as it is, hidden.
        EnterHomeMode(program);
        return;
    }
    EnterListMode(program);
    StartListWorker(program,
                    {.fetchRows = [n, siteBase = program.state.siteBase](const FetchOptions& options) {
                        return FetchCategoryRows(siteBase, n, options);
                    }});
}

void FillResultList(Program& program) {
    if (program.controls.resultList == nullptr) return;
    program.controls.resultList->SetRowsFromTable(program.state.ResultRows, kListSourceColumns);
}

}  // namespace novel::app
