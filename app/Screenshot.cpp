#include "app/Screenshot.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

#include "app/Program.h"
#include "app/ScriptedFlows.h"
#include "platform/PlatformWindow.h"
#include "runtime/gui/BrowserPane.h"

namespace novel::app {
namespace {

constexpr int kPollMs = 100;
// What is pictured must have stayed settled this long: a page that has
// loaded still needs a few frames to be drawn.
constexpr qint64 kQuietMs = 1200;

bool Exposed(const QWidget* window) {
    return window != nullptr && window->isVisible() && window->windowHandle() != nullptr &&
           window->windowHandle()->isExposed();
}

bool PanesLoaded(const QWidget& window) {
    for (const gui::BrowserPane* pane : window.findChildren<gui::BrowserPane*>())
        if (pane->isVisible() && pane->IsLoading()) return false;
    return true;
}

// Steps through the flow, waits for the window it ends in to settle, saves
// the picture and ends the loop. Deletes itself when done.
class ScreenshotRun : public QObject {
public:
    ScreenshotRun(Program& program, ScriptedFlow flow, std::string file, std::chrono::milliseconds giveUp)
        : QObject(QCoreApplication::instance()),
          program_(program),
          flow_(std::move(flow)),
          file_(std::move(file)),
          giveUp_(giveUp) {
        connect(&timer_, &QTimer::timeout, this, [this] { Tick(); });
        timer_.start(kPollMs);
        clock_.start();
    }

private:
    void Tick() {
        if (next_ < flow_.steps.size()) {
            // A flow that cannot go on (the site does not answer, say) is
            // pictured where it stopped; its later steps need what the
            // earlier ones were to bring.
            if (TimedOut()) {
                std::fprintf(stderr, "screenshot: the flow stopped before step %zu of %zu\n", next_ + 1,
                             flow_.steps.size());
                Finish(flow_.window());
                return;
            }
            if (!flow_.steps[next_].ready()) return;
            // One step per turn, so the events it causes are handled first.
            ScriptStep& step = flow_.steps[next_++];
            step.act();
            quietSince_.invalidate();
            return;
        }
        QWidget* window = flow_.window();
        if (!TimedOut() && !Settled(window)) {
            quietSince_.invalidate();
            return;
        }
        if (!quietSince_.isValid()) quietSince_.start();
        if (!TimedOut() && quietSince_.elapsed() < kQuietMs) return;
        Finish(window);
    }

    bool Settled(QWidget* window) const {
        return Exposed(window) && (flow_.keepsWorking || program_.workers.Running() == 0) &&
               PanesLoaded(*window);
    }

    bool TimedOut() const { return clock_.elapsed() > giveUp_.count(); }

    void Finish(QWidget* window) {
        timer_.stop();
        if (TimedOut() && window != nullptr)
            std::fprintf(stderr, "screenshot: the window did not settle; taking it as it is\n");
        if (window == nullptr)
            std::fprintf(stderr, "screenshot: the flow never opened the window to picture\n");
        const bool saved = window != nullptr && window->grab().save(QString::fromStdString(file_), "PNG");
        if (window != nullptr && !saved)
            std::fprintf(stderr, "screenshot: could not save %s\n", file_.c_str());
        QCoreApplication::exit(saved ? 0 : 1);
        deleteLater();
    }

    Program& program_;
    ScriptedFlow flow_;
    std::string file_;
    std::chrono::milliseconds giveUp_;
    QTimer timer_;
    QElapsedTimer clock_;
    QElapsedTimer quietSince_;
    std::size_t next_ = 0;
};

}  // namespace

bool SaveScreenshotWhenSettled(Program& program, const std::string& file, std::chrono::milliseconds giveUp) {
    if (file.empty() || !program.mainWindow || QCoreApplication::instance() == nullptr) return false;
    const char* script = std::getenv("NOVEL_SCRIPT");
    ScriptedFlow flow = MakeScriptedFlow(program, script != nullptr && *script != '\0' ? script : "home");
    if (!flow.window) return false;
    new ScreenshotRun(program, std::move(flow), file, giveUp);
    return true;
}

}  // namespace novel::app
