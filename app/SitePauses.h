#pragma once

#include <QTimer>
#include <functional>
#include <vector>

#include "app/MainWindow.h"
#include "net/HostScheduler.h"
#include "runtime/core/Text.h"

namespace novel::app {

// The sites whose background work is paused (a 403, failures again and
// again, a long wait asked), each shown in the main window's job strip with
// the time left until it is tried again ("云阁书苑 暂停中，还剩 42 秒"). The
// scheduler keeps the pause; this only shows it, once a second, until the
// pause ends or a reader's own request lifts it.
class SitePauses {
public:
    // What the pauses are read from and shown in.
    struct Hooks {
        // The scheduler that keeps the pauses; none once the store is gone.
        std::function<HostScheduler*()> scheduler;
        // The name the strip gives the site on `host` ("name:port").
        std::function<Text(const Text& host)> siteName;
        // The strip's pause lines (MainWindow::ShowPauses).
        std::function<void(const std::vector<MainWindow::JobLine>&)> show;
    };
    explicit SitePauses(Hooks hooks);
    SitePauses(const SitePauses&) = delete;
    SitePauses& operator=(const SitePauses&) = delete;

    // The scheduler paused a host.
    void Note(const HostEvent& event);
    // The strip's pause lines from the scheduler's pauses as they are now.
    void Refresh();

private:
    Hooks hooks_;
    std::vector<Text> hosts_;  // "name:port", in the order they were paused
    QTimer ticker_;
};

}  // namespace novel::app
