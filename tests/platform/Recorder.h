#pragma once

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/BindMethod.h"
#include "platform/Messages.h"
#include "platform/Window.h"

namespace novel::platform::testing {

struct Message {
    HWND window;
    MSGID message;
    WPARAM wParam;
    LPARAM lParam;
};

// A window procedure and a timer procedure that write down what reaches
// them, installed through bound entries as the skin installs its own. By
// default the procedure passes every message on to the one it replaced;
// `react` may answer a message itself instead. Declare it before the window
// it serves: the window's last message, WM_DESTROY, still reaches it.
class Recorder {
public:
    std::vector<Message> messages;
    std::vector<Message> ticks;
    WNDPROC replaced = nullptr;
    std::function<std::optional<LRESULT>(const Message&)> react;

    LRESULT Procedure(HWND window, MSGID message, WPARAM wParam, LPARAM lParam) {
        const Message m{window, message, wParam, lParam};
        messages.push_back(m);
        if (react) {
            if (const auto answer = react(m)) return *answer;
        }
        return CallWindowProc(replaced, window, message, wParam, lParam);
    }
    void OnTimer(HWND window, MSGID message, std::uintptr_t id, std::uintptr_t tick) {
        ticks.push_back(Message{window, message, id, static_cast<LPARAM>(tick)});
    }

    static std::span<const MethodSlot> Methods() {
        static constexpr MethodSlot kMethods[] = {
            MethodOf<Recorder, &Recorder::Procedure>,
            MethodOf<Recorder, &Recorder::OnTimer>,
        };
        return kMethods;
    }

    WNDPROC ProcedureEntry() { return reinterpret_cast<WNDPROC>(BindMethod(this, 1, 4)); }
    TIMERPROC TimerEntry() { return reinterpret_cast<TIMERPROC>(BindMethod(this, 2, 4)); }
    void Install(HWND window) { replaced = SetWindowProc(window, ProcedureEntry()); }

    std::vector<Message> Of(MSGID message) const {
        std::vector<Message> found;
        for (const Message& m : messages)
            if (m.message == message) found.push_back(m);
        return found;
    }
    // The mouse messages only, in order.
    std::vector<Message> Mouse() const {
        std::vector<Message> found;
        for (const Message& m : messages)
            if ((m.message >= WM_MOUSEMOVE && m.message <= WM_RBUTTONDBLCLK) || m.message == WM_MOUSELEAVE)
                found.push_back(m);
        return found;
    }
};

}  // namespace novel::platform::testing
