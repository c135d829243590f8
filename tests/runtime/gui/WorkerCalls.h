#pragma once

#include <QCoreApplication>
#include <QMessageBox>
#include <QObject>
#include <functional>
#include <future>
#include <memory>
#include <string_view>

#include "runtime/core/Text.h"
#include "runtime/gui/MessageBox.h"
#include "runtime/gui/UiThread.h"

// Calls a test makes from a worker thread into the UI thread and waits for.
// The program's workers never wait this way: they hand over through the
// program's HandOver (runtime/core/HandOver.h).
namespace novel::gui::testing {

// Runs `work` on the UI thread and waits until it has returned. On the UI
// thread itself it simply runs `work`. The UI thread must keep its event
// loop turning, so it must never wait for a worker that may be inside this
// call.
inline bool RunOnUiThreadAndWait(std::function<void()> work) {
    if (!work) return false;
    if (IsUiThread()) {
        work();
        return true;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return false;
    return QMetaObject::invokeMethod(app, std::move(work), Qt::BlockingQueuedConnection);
}

// ShowMessage from any thread: the box is shown by the UI thread and the
// call returns once it has gone (closed, or destroyed with the program). The
// UI thread goes on handling events meanwhile; called on the UI thread
// itself, it returns at once.
inline void ShowMessageFromWorker(std::string_view text, bool withInformationIcon) {
    // The UI thread cannot wait for its own box without a loop of its own.
    if (IsUiThread()) {
        ShowMessage(text, withInformationIcon);
        return;
    }
    // Fulfilled when the last copy goes: the posted call once it has run (or
    // been dropped unrun), then the box's connection once the box is gone.
    struct Release {
        std::promise<void> gone;
        ~Release() { gone.set_value(); }
    };
    auto release = std::make_shared<Release>();
    std::future<void> gone = release->gone.get_future();
    const Text copy(text);
    PostToUiThread([copy, withInformationIcon, release] {
        const QMessageBox* box = ShowMessage(copy, withInformationIcon);
        QObject::connect(box, &QObject::destroyed, [release] {});
    });
    release.reset();
    gone.wait();
}

}  // namespace novel::gui::testing
