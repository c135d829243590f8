#include "app/MainWindowRoutines.h"

#include "app/BookshelfFlows.h"
#include "app/Browsing.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/Search.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "skin/controls/SkinControl.h"

namespace novel::app {

namespace {
constexpr platform::MethodSlot kMethods[] = {
    platform::MethodOf<MainWindowRoutines, &MainWindowRoutines::TabClicked>,
    platform::MethodOf<MainWindowRoutines, &MainWindowRoutines::SearchClicked>,
    platform::MethodOf<MainWindowRoutines, &MainWindowRoutines::BookshelfLinkEvent>,
    platform::MethodOf<MainWindowRoutines, &MainWindowRoutines::WindowProcedure>,
};
}  // namespace

std::span<const platform::MethodSlot> MainWindowRoutines::Methods() { return kMethods; }

MainWindowRoutines::MainWindowRoutines(Program& program) : program_(program) {
    tabClick = platform::BindMethod(this, 1, 1);
    searchClick = platform::BindMethod(this, 2, 1);
    bookshelfHook = platform::BindMethod(this, 3, 3);
    windowProcedure = platform::BindMethod(this, 4, 4);
}

std::int32_t MainWindowRoutines::TabClicked(std::int32_t controlIndex) {
    SelectCategory(program_, controlIndex);
    return 0;
}

std::int32_t MainWindowRoutines::SearchClicked(std::int32_t controlIndex) {
    RequestSearch(program_, controlIndex);
    return 0;
}

std::int32_t MainWindowRoutines::BookshelfLinkEvent(std::int32_t event, std::int32_t, std::int32_t) {
    if (event == skin::kEventClick) LoadBookshelf(program_);
    return 0;
}

platform::LRESULT MainWindowRoutines::WindowProcedure(platform::HWND window, platform::MSGID message,
                                                      platform::WPARAM wParam, platform::LPARAM lParam) {
    if (message == platform::WM_SIZE && program_.mainWindow) program_.mainWindow->PlaceList();
    return platform::DefWindowProc(window, message, wParam, lParam);
}

}  // namespace novel::app
