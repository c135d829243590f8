#include "app/Program.h"

#include "app/ReaderWindow.h"
#include "app/SitePauses.h"
#include "demo/DemoServer.h"
#include "platform/PlatformWindow.h"
#include "runtime/core/Clock.h"
#include "runtime/gui/MessageBox.h"
#include "store/ReadingStore.h"

namespace novel::app {

Program::Program() = default;

Program::~Program() {
    workers.StopAll();
    // Its threads hand events to the workers' hand-over: ended while that is there.
    store.reset();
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

std::uint32_t CurrentTick(const Program& program) {
    return program.tickCount ? program.tickCount() : TickCount();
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
