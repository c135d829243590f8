#pragma once

#include <cstdint>

#include "platform/DeviceContext.h"

// The handle and record types of the window layer. They keep the shapes the
// skin code was designed around (handles are pointers, message arguments are
// machine words), so a bound entry that reads machine words can serve as any
// of the callbacks below.
namespace novel::platform {

class PlatformWindow;
using HWND = PlatformWindow*;

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
// Message numbers travel as whole machine words too: a callback that reads
// four words must not meet a 32-bit argument whose upper half is undefined.
using MSGID = std::uintptr_t;

using WNDPROC = LRESULT (*)(HWND, MSGID, WPARAM, LPARAM);
// Called as (window, WM_TIMER, timer id, tick count).
using TIMERPROC = void (*)(HWND, MSGID, std::uintptr_t, std::uintptr_t);

struct POINT {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// Right and bottom are exclusive, as everywhere in this layer.
struct RECT {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    friend bool operator==(const RECT&, const RECT&) = default;
};

// The limits asked for with WM_GETMINMAXINFO. The first four points are the
// 32 bytes a window procedure fills; ptMaxTrackSize keeps the layer's value
// unless the procedure changes it.
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    bool fErase = false;
    RECT rcPaint;
};

struct TRACKMOUSEEVENT {
    std::uint32_t cbSize = sizeof(TRACKMOUSEEVENT);
    std::uint32_t dwFlags = 0;
    HWND hwndTrack = nullptr;
    std::uint32_t dwHoverTime = 0;
};

}  // namespace novel::platform
