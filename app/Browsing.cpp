#include "app/Browsing.h"

#include "app/ListWorker.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "reader/SiteReader.h"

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

}  // namespace novel::app
