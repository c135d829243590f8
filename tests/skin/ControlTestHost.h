/*
 * Test doubles for the control tests. ControlTestHost binds its Proc to a code address, registers
 * that address with a new WindowRegistry record and logs each message it receives, so tests can
 * count repaint requests per control. RecordingHook does the same for a control's event hook and
 * can swallow chosen events. CanvasImage copies a control's canvas so its pixels can be read after
 * later drawing.
 */
#pragma once

#include <QImage>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/BindMethod.h"
#include "platform/Types.h"
#include "skin/SkinCanvas.h"
#include "skin/WindowRegistry.h"

// A host for control tests: a registry record whose procedure records every
// message it is sent and composes nothing.
class ControlTestHost {
public:
    struct Call {
        novel::platform::HWND window;
        novel::platform::MSGID message;
        novel::platform::WPARAM wParam;
        novel::platform::LPARAM lParam;
    };

    // The registry record is appended at construction and never removed here; fixtures clear the
    // whole registry between tests.
    explicit ControlTestHost(novel::platform::HWND window = nullptr) {
        // BindMethod gets 3 and 4 here; Methods() lists Proc in its third slot, and Proc takes
        // four arguments.
        procedure_ = novel::platform::BindMethod(this, 3, 4);
        index_ = novel::skin::WindowRegistry::Instance().Append(window, procedure_);
    }

    // Answers 1 to every message, whatever it is.
    novel::platform::LRESULT Proc(novel::platform::HWND window, novel::platform::MSGID message,
                                  novel::platform::WPARAM wParam, novel::platform::LPARAM lParam) {
        calls.push_back({window, message, wParam, lParam});
        return 1;
    }

    static std::span<const novel::platform::MethodSlot> Methods() {
        static constexpr novel::platform::MethodSlot kMethods[] = {
            nullptr, nullptr, novel::platform::MethodOf<ControlTestHost, &ControlTestHost::Proc>};
        return kMethods;
    }

    std::int32_t Index() const { return index_; }
    // Both dereference the registry's result directly, so the record, and for Control the control
    // too, must exist.
    novel::skin::WindowEntry& Entry() const { return *novel::skin::WindowRegistry::Instance().Entry(index_); }
    novel::skin::ControlEntry& Control(std::int32_t controlIndex) const {
        return *novel::skin::WindowRegistry::Instance().Control(index_, controlIndex);
    }
    // The repaint requests for `controlIndex`, in order.
    int RepaintsOf(std::int32_t controlIndex) const {
        int n = 0;
        for (const Call& c : calls)
            n += c.message == 0x401 && c.wParam == static_cast<std::uintptr_t>(controlIndex);
        return n;
    }

    std::vector<Call> calls;

private:
    novel::platform::CodeAddress procedure_ = 0;
    std::int32_t index_ = -1;
};

// An event hook that records what it is called with and answers 1 for the
// events in `consume`.
class RecordingHook {
public:
    struct Call {
        std::intptr_t event, a, b;
    };

    // Bound the same way as ControlTestHost, with 3 for Hook's three arguments.
    RecordingHook() { entry = novel::platform::BindMethod(this, 3, 3); }

    std::intptr_t Hook(std::intptr_t event, std::intptr_t a, std::intptr_t b) {
        calls.push_back({event, a, b});
        // A consumed event is logged before the answer, so CountOf sees it either way.
        for (std::intptr_t e : consume)
            if (e == event) return 1;
        return 0;
    }

    static std::span<const novel::platform::MethodSlot> Methods() {
        static constexpr novel::platform::MethodSlot kMethods[] = {
            nullptr, nullptr, novel::platform::MethodOf<RecordingHook, &RecordingHook::Hook>};
        return kMethods;
    }

    int CountOf(std::intptr_t event) const {
        int n = 0;
        for (const Call& c : calls) n += c.event == event;
        return n;
    }

    novel::platform::CodeAddress entry = 0;
    std::vector<std::intptr_t> consume;
    std::vector<Call> calls;
};

// A copy of what a canvas holds; a null image when it has no surface.
inline QImage CanvasImage(const novel::skin::SkinCanvas& canvas) {
    // The copy is detached from the canvas, so later drawing leaves it unchanged.
    if (canvas.MemDC() == nullptr || canvas.MemDC()->surface == nullptr) return QImage();
    return canvas.MemDC()->surface->copy();
}
