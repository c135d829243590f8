#include "app/Program.h"

#include "app/ReaderWindow.h"
#include "app/SitePauses.h"
#include "demo/DemoServer.h"
#include "net/HostScheduler.h"
#include "platform/PlatformWindow.h"
#include "reader/AllSourceSearch.h"
#include "reader/SearchTimes.h"
#include "runtime/gui/MessageBox.h"
#include "store/ReadingStore.h"

namespace novel::app {

Program::Program() = default;

Program::~Program() {
    // Its threads hand answers to the workers' hand-over and ask through a
    // scheduler: ended first.
    allSearch.reset();
    workers.StopAll();
    // Its threads hand events to the workers' hand-over: ended while that is there.
    store.reset();
    searchScheduler.reset();
    // The windows go before the objects their procedures and hooks call.
    delete readerWindow.data();
    mainWindow.reset();
}

void Program::Release() {
    state.ResultRows = NovelRows();
    state.ChapterList = ChapterRows();
    state.categoryCaptions = {};
    if (mainWindow) mainWindow->skin.Release();
    state.notice = RemoteNotice();
}

std::int64_t SearchClockMs(const Program& program) {
    return program.searchClock ? program.searchClock() : WallClockMs();
}

void ShowMessage(Program& program, const Text& text, bool informationIcon, std::function<void()> closed) {
    if (program.showMessage) {
        program.showMessage(text, informationIcon);
        if (closed) closed();
        return;
    }
    // A box without an owner can outlive the program: its continuation is
    // dropped, as a late result of a worker is, once the program stops.
    std::function<void()> whenClosed;
    if (closed) whenClosed = program.workers.ToUi().Guard(std::move(closed));
    QWidget* owner = program.mainWindow && program.mainWindow->Window().isVisible()
                         ? &program.mainWindow->Window()
                         : nullptr;
    gui::ShowMessage(text, informationIcon, owner, std::move(whenClosed));
}

}  // namespace novel::app
