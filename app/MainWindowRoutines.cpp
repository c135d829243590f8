/*
 * Turns the callbacks of the window and the skin controls into calls on the MainWindowEvents the
 * object was made with. A compile-time method table lists the handlers in the order of the Slot
 * enum. The constructor binds each slot to this object, and the plain code addresses it gets are
 * kept in the public fields for the window and controls. Each handler does its small part, such as
 * a range check, the tab face or the resize, then forwards to the matching event if that event is
 * set, and returns 0.
 */
#include "app/MainWindowRoutines.h"

#include <QCursor>
#include <iterator>

#include "app/MainWindowEvents.h"
#include "platform/Messages.h"
#include "platform/Window.h"
#include "skin/controls/SkinControl.h"

namespace novel::app {

namespace {
using platform::MethodOf;
using platform::SlotHolds;
using R = MainWindowRoutines;

// The entry order follows the Slot enum, which starts at 1: TabClicked is slot 1 and
// AllSourcesLinkEvent is slot 10.
constexpr platform::MethodSlot kMethods[] = {
    MethodOf<R, &R::TabClicked>,         MethodOf<R, &R::SearchClicked>,
    MethodOf<R, &R::BookshelfLinkEvent>, MethodOf<R, &R::WindowProcedure>,
    MethodOf<R, &R::SourceLinkEvent>,    MethodOf<R, &R::CancelJob1Event>,
    MethodOf<R, &R::CancelJob2Event>,    MethodOf<R, &R::CancelJob3Event>,
    MethodOf<R, &R::ShelfViewLinkEvent>, MethodOf<R, &R::AllSourcesLinkEvent>,
};
// Ten entries against a last slot numbered 10 means no slot lacks an entry. The SlotHolds checks
// below then tie each slot number to its method at compile time.
static_assert(std::size(kMethods) == R::kAllSourcesLinkEvent);
static_assert(SlotHolds(kMethods, R::kTabClicked, MethodOf<R, &R::TabClicked>));
static_assert(SlotHolds(kMethods, R::kSearchClicked, MethodOf<R, &R::SearchClicked>));
static_assert(SlotHolds(kMethods, R::kBookshelfLinkEvent, MethodOf<R, &R::BookshelfLinkEvent>));
static_assert(SlotHolds(kMethods, R::kWindowProcedure, MethodOf<R, &R::WindowProcedure>));
static_assert(SlotHolds(kMethods, R::kSourceLinkEvent, MethodOf<R, &R::SourceLinkEvent>));
static_assert(SlotHolds(kMethods, R::kCancelJob1Event, MethodOf<R, &R::CancelJob1Event>));
static_assert(SlotHolds(kMethods, R::kCancelJob2Event, MethodOf<R, &R::CancelJob2Event>));
static_assert(SlotHolds(kMethods, R::kCancelJob3Event, MethodOf<R, &R::CancelJob3Event>));
static_assert(SlotHolds(kMethods, R::kShelfViewLinkEvent, MethodOf<R, &R::ShelfViewLinkEvent>));
static_assert(SlotHolds(kMethods, R::kAllSourcesLinkEvent, MethodOf<R, &R::AllSourcesLinkEvent>));
}  // namespace

std::span<const platform::MethodSlot> MainWindowRoutines::Methods() { return kMethods; }

MainWindowRoutines::MainWindowRoutines(const MainWindowEvents& events, std::function<void(int n)> showTab,
                                       std::function<void()> resized)
    : events_(events), showTab_(std::move(showTab)), resized_(std::move(resized)) {
    // The last argument of each BindMethod call equals the bound method's parameter count: 1 for
    // the two click routines, 3 for the link hooks and 4 for the window procedure.
    tabClick = platform::BindMethod(this, kTabClicked, 1);
    searchClick = platform::BindMethod(this, kSearchClicked, 1);
    bookshelfHook = platform::BindMethod(this, kBookshelfLinkEvent, 3);
    windowProcedure = platform::BindMethod(this, kWindowProcedure, 4);
    sourceHook = platform::BindMethod(this, kSourceLinkEvent, 3);
    cancelJobHooks = {platform::BindMethod(this, kCancelJob1Event, 3),
                      platform::BindMethod(this, kCancelJob2Event, 3),
                      platform::BindMethod(this, kCancelJob3Event, 3)};
    shelfViewHook = platform::BindMethod(this, kShelfViewLinkEvent, 3);
    allSourcesHook = platform::BindMethod(this, kAllSourcesLinkEvent, 3);
}

std::int32_t MainWindowRoutines::TabClicked(std::int32_t controlIndex) {
    // Only indexes 1 to 9, one for each category tab, are acted on. An index of 0 or 10, say,
    // returns 0 with no face shown and no event told.
    if (controlIndex < 1 || controlIndex > 9) return 0;
    showTab_(controlIndex);
    if (events_.tabClicked) events_.tabClicked(controlIndex);
    return 0;
}

std::int32_t MainWindowRoutines::SearchClicked(std::int32_t controlIndex) {
    if (events_.searchClicked) events_.searchClicked(controlIndex);
    return 0;
}

std::int32_t MainWindowRoutines::BookshelfLinkEvent(skin::ControlEvent event, std::int32_t, std::int32_t) {
    if (event == skin::kEventClick && events_.bookshelfClicked) events_.bookshelfClicked();
    return 0;
}

std::int32_t MainWindowRoutines::SourceLinkEvent(skin::ControlEvent event, std::int32_t, std::int32_t) {
    // The position passed on is the cursor's screen position when the hook runs; the x and y given
    // to the hook are unused.
    if (event == skin::kEventClick && events_.sourceClicked) events_.sourceClicked(QCursor::pos());
    return 0;
}

std::int32_t MainWindowRoutines::CancelJob1Event(skin::ControlEvent event, std::int32_t, std::int32_t) {
    // The event numbers rows from 0: CancelJob1Event cancels row 0, CancelJob2Event row 1 and
    // CancelJob3Event row 2.
    if (event == skin::kEventClick && events_.cancelJob) events_.cancelJob(0);
    return 0;
}

std::int32_t MainWindowRoutines::CancelJob2Event(skin::ControlEvent event, std::int32_t, std::int32_t) {
    if (event == skin::kEventClick && events_.cancelJob) events_.cancelJob(1);
    return 0;
}

std::int32_t MainWindowRoutines::CancelJob3Event(skin::ControlEvent event, std::int32_t, std::int32_t) {
    if (event == skin::kEventClick && events_.cancelJob) events_.cancelJob(2);
    return 0;
}

std::int32_t MainWindowRoutines::ShelfViewLinkEvent(skin::ControlEvent event, std::int32_t, std::int32_t) {
    if (event == skin::kEventClick && events_.shelfViewClicked) events_.shelfViewClicked();
    return 0;
}

std::int32_t MainWindowRoutines::AllSourcesLinkEvent(skin::ControlEvent event, std::int32_t, std::int32_t) {
    if (event == skin::kEventClick && events_.allSourcesClicked) events_.allSourcesClicked();
    return 0;
}

platform::LRESULT MainWindowRoutines::WindowProcedure(platform::HWND window, platform::MSGID message,
                                                      platform::WPARAM wParam, platform::LPARAM lParam) {
    // The resize callback runs first, and WM_SIZE still goes on to DefWindowProc like every other
    // message.
    if (message == platform::WM_SIZE) resized_();
    return platform::DefWindowProc(window, message, wParam, lParam);
}

}  // namespace novel::app
