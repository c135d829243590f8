#include "runtime/gui/GuiRuntime.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace novel::gui {
namespace {

// Ends the loop once the start-up window has been closed: a close event that
// was accepted leaves the window hidden, one that was refused leaves it shown.
class CloseWatcher : public QObject {
public:
    CloseWatcher(QWidget& window, GuiRuntime& runtime)
        : QObject(&window), window_(&window), runtime_(runtime) {
        window.installEventFilter(this);
        connect(&window, &QObject::destroyed, this, [this] { runtime_.QuitMessageLoop(); });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Close) {
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (!window_ || window_->isHidden()) runtime_.QuitMessageLoop();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
    GuiRuntime& runtime_;
};

}  // namespace

GuiRuntime::GuiRuntime(int& argc, char** argv) {
    app_ = std::make_unique<QApplication>(argc, argv);
    // The main window is hidden while the reader window is open; closing the
    // reader must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
}

GuiRuntime::~GuiRuntime() {
    exitRoutines_.RunOnce();
    app_.reset();
}

void GuiRuntime::AddExitRoutine(std::function<void()> routine) { exitRoutines_.Add(std::move(routine)); }

int GuiRuntime::RunMessageLoop(QWidget& startupWindow) {
    // The watcher is a child of the window and goes with it if the window is
    // destroyed first.
    QPointer<CloseWatcher> watcher = new CloseWatcher(startupWindow, *this);
    const int code = QApplication::exec();
    delete watcher.data();
    return code;
}

void GuiRuntime::AddQuitRoutine(std::function<void()> routine) {
    quitRoutines_.push_back(std::move(routine));
}

void GuiRuntime::QuitMessageLoop(int code) {
    for (const auto& routine : quitRoutines_) routine();
    QApplication::exit(code);
}

int GuiRuntime::EndProgram(int code) {
    exitRoutines_.RunOnce();
    return code;
}

}  // namespace novel::gui
