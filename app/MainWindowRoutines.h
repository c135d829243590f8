#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "platform/BindMethod.h"
#include "platform/Types.h"
#include "skin/ControlProtocol.h"

namespace novel::app {

struct MainWindowEvents;

// The callbacks the main window's skin objects and window call: plain code
// addresses bound to this object's methods, each of which tells the
// window's event (MainWindowEvents). Made with the window; the entries live
// to the process end.
class MainWindowRoutines {
public:
    // Positions in the method table (1-based, as BindMethod counts).
    enum Slot : int {
        kTabClicked = 1,
        kSearchClicked,
        kBookshelfLinkEvent,
        kWindowProcedure,
        kSourceLinkEvent,
        kCancelJob1Event,
        kCancelJob2Event,
        kCancelJob3Event,
        kShelfViewLinkEvent,
        kAllSourcesLinkEvent
    };

    // `showTab` shows tab `n`'s face before its event is told; `resized`
    // runs on every size change of the window.
    MainWindowRoutines(const MainWindowEvents& events, std::function<void(int n)> showTab,
                       std::function<void()> resized);

    // A category tab's click routine, with the tab's control index: the
    // tab's face, then its event.
    std::int32_t TabClicked(std::int32_t controlIndex);
    // The search button's click routine, with its control index.
    std::int32_t SearchClicked(std::int32_t controlIndex);
    // The bookshelf link's event hook; 0, so the link's own handling
    // (colours, cursor) goes on.
    std::int32_t BookshelfLinkEvent(skin::ControlEvent event, std::int32_t x, std::int32_t y);
    // The main window's own procedure, under the skin: places the list
    // on every size change and leaves the rest to the window layer.
    // The source link's event hook: a click pops up the sources; 0, as the
    // bookshelf link's.
    std::int32_t SourceLinkEvent(skin::ControlEvent event, std::int32_t x, std::int32_t y);
    // The cancel links of the job strip's three rows: a click cancels the
    // row's job; 0, as the bookshelf link's.
    std::int32_t CancelJob1Event(skin::ControlEvent event, std::int32_t x, std::int32_t y);
    std::int32_t CancelJob2Event(skin::ControlEvent event, std::int32_t x, std::int32_t y);
    std::int32_t CancelJob3Event(skin::ControlEvent event, std::int32_t x, std::int32_t y);
    // The bookshelf's ">封面"/">列表" link: a click switches the shelf's view; 0.
    std::int32_t ShelfViewLinkEvent(skin::ControlEvent event, std::int32_t x, std::int32_t y);
    // The ">全部书源" link's event hook; 0, as the bookshelf link's.
    std::int32_t AllSourcesLinkEvent(skin::ControlEvent event, std::int32_t x, std::int32_t y);
    platform::LRESULT WindowProcedure(platform::HWND window, platform::MSGID message, platform::WPARAM wParam,
                                      platform::LPARAM lParam);

    platform::CodeAddress tabClick = 0;
    platform::CodeAddress searchClick = 0;
    platform::CodeAddress bookshelfHook = 0;
    platform::CodeAddress windowProcedure = 0;
    platform::CodeAddress sourceHook = 0;
    std::array<platform::CodeAddress, 3> cancelJobHooks{};
    platform::CodeAddress shelfViewHook = 0;
    platform::CodeAddress allSourcesHook = 0;

    static std::span<const platform::MethodSlot> Methods();

private:
    const MainWindowEvents& events_;
    const std::function<void(int n)> showTab_;
    const std::function<void()> resized_;
};

}  // namespace novel::app
