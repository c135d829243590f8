#include "app/MainWindowRoutines.h"

#include <QCursor>
#include <iterator>

#include "app/BookWork.h"
#include "app/BookshelfFlows.h"
#include "app/Browsing.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/Search.h"
#include "app/SourceChoice.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "skin/controls/SkinControl.h"

namespace novel::app {

namespace {
using platform::MethodOf;
using platform::SlotHolds;
using R = MainWindowRoutines;

constexpr platform::MethodSlot kMethods[] = {
    MethodOf<R, &R::TabClicked>,      MethodOf<R, &R::SearchClicked>,   MethodOf<R, &R::BookshelfLinkEvent>,
    MethodOf<R, &R::WindowProcedure>, MethodOf<R, &R::SourceLinkEvent>, MethodOf<R, &R::CancelJob1Event>,
    MethodOf<R, &R::CancelJob2Event>, MethodOf<R, &R::CancelJob3Event>,
};
static_assert(std::size(kMethods) == R::kCancelJob3Event);
static_assert(SlotHolds(kMethods, R::kTabClicked, MethodOf<R, &R::TabClicked>));
static_assert(SlotHolds(kMethods, R::kSearchClicked, MethodOf<R, &R::SearchClicked>));
static_assert(SlotHolds(kMethods, R::kBookshelfLinkEvent, MethodOf<R, &R::BookshelfLinkEvent>));
static_assert(SlotHolds(kMethods, R::kWindowProcedure, MethodOf<R, &R::WindowProcedure>));
static_assert(SlotHolds(kMethods, R::kSourceLinkEvent, MethodOf<R, &R::SourceLinkEvent>));
static_assert(SlotHolds(kMethods, R::kCancelJob1Event, MethodOf<R, &R::CancelJob1Event>));
static_assert(SlotHolds(kMethods, R::kCancelJob2Event, MethodOf<R, &R::CancelJob2Event>));
static_assert(SlotHolds(kMethods, R::kCancelJob3Event, MethodOf<R, &R::CancelJob3Event>));
}  // namespace

std::span<const platform::MethodSlot> MainWindowRoutines::Methods() { return kMethods; }

MainWindowRoutines::MainWindowRoutines(Program& program) : program_(program) {
    tabClick = platform::BindMethod(this, kTabClicked, 1);
    searchClick = platform::BindMethod(this, kSearchClicked, 1);
    bookshelfHook = platform::BindMethod(this, kBookshelfLinkEvent, 3);
    windowProcedure = platform::BindMethod(this, kWindowProcedure, 4);
    sourceHook = platform::BindMethod(this, kSourceLinkEvent, 3);
    cancelJobHooks = {platform::BindMethod(this, kCancelJob1Event, 3),
                      platform::BindMethod(this, kCancelJob2Event, 3),
                      platform::BindMethod(this, kCancelJob3Event, 3)};
}

std::int32_t MainWindowRoutines::TabClicked(std::int32_t controlIndex) {
    SelectCategory(program_, controlIndex);
    return 0;
}

std::int32_t MainWindowRoutines::SearchClicked(std::int32_t controlIndex) {
    RequestSearch(program_, controlIndex);
    return 0;
}

std::int32_t MainWindowRoutines::BookshelfLinkEvent(skin::ControlEvent event, std::int32_t, std::int32_t) {
    if (event == skin::kEventClick) LoadBookshelf(program_);
    return 0;
}

std::int32_t MainWindowRoutines::SourceLinkEvent(skin::ControlEvent event, std::int32_t, std::int32_t) {
    if (event == skin::kEventClick) ShowSourceMenu(program_, QCursor::pos());
    return 0;
}

std::int32_t MainWindowRoutines::CancelJob1Event(skin::ControlEvent event, std::int32_t, std::int32_t) {
    if (event == skin::kEventClick) CancelBookJob(program_, 0);
    return 0;
}

std::int32_t MainWindowRoutines::CancelJob2Event(skin::ControlEvent event, std::int32_t, std::int32_t) {
    if (event == skin::kEventClick) CancelBookJob(program_, 1);
    return 0;
}

std::int32_t MainWindowRoutines::CancelJob3Event(skin::ControlEvent event, std::int32_t, std::int32_t) {
    if (event == skin::kEventClick) CancelBookJob(program_, 2);
    return 0;
}

platform::LRESULT MainWindowRoutines::WindowProcedure(platform::HWND window, platform::MSGID message,
                                                      platform::WPARAM wParam, platform::LPARAM lParam) {
    if (message == platform::WM_SIZE && program_.mainWindow) program_.mainWindow->PlaceList();
    return platform::DefWindowProc(window, message, wParam, lParam);
}

}  // namespace novel::app
