#pragma once

#include <cstdint>

#include "platform/Types.h"

// Message numbers, flags and the word packing of mouse messages, with the
// values the skin code compares against.
namespace novel::platform {

inline constexpr MSGID WM_DESTROY = 0x0002;
inline constexpr MSGID WM_SIZE = 0x0005;
inline constexpr MSGID WM_PAINT = 0x000F;
inline constexpr MSGID WM_CLOSE = 0x0010;
inline constexpr MSGID WM_GETMINMAXINFO = 0x0024;
inline constexpr MSGID WM_GETICON = 0x007F;
inline constexpr MSGID WM_NCCALCSIZE = 0x0083;
inline constexpr MSGID WM_NCPAINT = 0x0085;
inline constexpr MSGID WM_NCACTIVATE = 0x0086;
inline constexpr MSGID WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr MSGID WM_TIMER = 0x0113;
inline constexpr MSGID WM_MOUSEMOVE = 0x0200;
inline constexpr MSGID WM_LBUTTONDOWN = 0x0201;
inline constexpr MSGID WM_LBUTTONUP = 0x0202;
inline constexpr MSGID WM_LBUTTONDBLCLK = 0x0203;
inline constexpr MSGID WM_RBUTTONDOWN = 0x0204;
inline constexpr MSGID WM_RBUTTONUP = 0x0205;
inline constexpr MSGID WM_RBUTTONDBLCLK = 0x0206;
inline constexpr MSGID WM_MOUSELEAVE = 0x02A3;
inline constexpr MSGID WM_USER = 0x0400;

// wParam of mouse messages: the buttons and keys held.
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;

// wParam of WM_SIZE.
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;

// wParam of WM_NCLBUTTONDOWN: the spot that starts the move loop.
inline constexpr WPARAM HTCAPTION = 2;

// wParam of WM_GETICON.
inline constexpr WPARAM ICON_SMALL = 0;

// TRACKMOUSEEVENT::dwFlags.
inline constexpr std::uint32_t TME_LEAVE = 0x0002;

// Show commands.
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;

// Two 16-bit halves in one word; coordinates are signed, so a point left of
// or above the window packs as its two's complement.
constexpr LPARAM MAKELPARAM(int low, int high) {
    return static_cast<LPARAM>(static_cast<std::uint32_t>(static_cast<std::uint16_t>(low)) |
                               (static_cast<std::uint32_t>(static_cast<std::uint16_t>(high)) << 16));
}
constexpr unsigned LOWORD(std::intptr_t value) { return static_cast<std::uint16_t>(value & 0xFFFF); }
constexpr unsigned HIWORD(std::intptr_t value) { return static_cast<std::uint16_t>((value >> 16) & 0xFFFF); }
constexpr int GET_X_LPARAM(LPARAM value) { return static_cast<std::int16_t>(LOWORD(value)); }
constexpr int GET_Y_LPARAM(LPARAM value) { return static_cast<std::int16_t>(HIWORD(value)); }

}  // namespace novel::platform
