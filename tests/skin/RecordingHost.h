#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QThread>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/PlatformWindow.h"
#include "skin/WindowRegistry.h"

namespace novel::skin::testing {

// A host for controls under test: a live registry record on a real window
// (timers need one) whose procedure records every message a control sends
// it, with the sender's DirtyRect and a copy of its canvas at that moment.
// The picture of a canvas, not premultiplied, so that pixel() gives the
// colours as they were drawn; null without a surface.
inline QImage CanvasImage(const SkinCanvas& canvas) {
    platform::HDC dc = canvas.MemDC();
    return dc != nullptr ? dc->surface->convertToFormat(QImage::Format_ARGB32) : QImage();
}

class RecordingHost {
public:
    struct Call {
        platform::MSGID message = 0;
        platform::WPARAM index = 0;
        RectF dirty{};
        QImage canvas;  // the control's face when the call came in
    };

    RecordingHost() : window_(std::make_unique<platform::PlatformWindow>()) {
        index_ = WindowRegistry::Instance().Append(window_.get(), reinterpret_cast<CodeAddress>(&Procedure));
        Hosts()[window_.get()] = this;
    }
    ~RecordingHost() { Hosts().erase(window_.get()); }
    RecordingHost(const RecordingHost&) = delete;
    RecordingHost& operator=(const RecordingHost&) = delete;

    std::int32_t Index() const { return index_; }
    platform::HWND Window() const { return window_.get(); }
    const std::vector<Call>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

private:
    static std::map<platform::HWND, RecordingHost*>& Hosts() {
        static std::map<platform::HWND, RecordingHost*> hosts;
        return hosts;
    }

    static platform::LRESULT Procedure(platform::HWND window, platform::MSGID message,
                                       platform::WPARAM wParam, platform::LPARAM) {
        const auto found = Hosts().find(window);
        if (found == Hosts().end()) return 0;
        RecordingHost& host = *found->second;
        Call call{message, wParam, {}, {}};
        if (const ControlEntry* entry =
                WindowRegistry::Instance().Control(host.index_, static_cast<std::int32_t>(wParam))) {
            call.dirty = entry->DirtyRect;
            call.canvas = CanvasImage(entry->Canvas);
        }
        host.calls_.push_back(std::move(call));
        return 1;
    }

    std::unique_ptr<platform::PlatformWindow> window_;
    std::int32_t index_ = -1;
    std::vector<Call> calls_;
};

// Runs the event loop until `done` holds; false when it still does not
// after a generous wait (a hang guard, not a speed check).
inline bool SpinUntil(const std::function<bool()>& done) {
    QDeadlineTimer deadline(10000);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

}  // namespace novel::skin::testing
