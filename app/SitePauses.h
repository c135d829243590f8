#pragma once

#include <QTimer>
#include <string_view>
#include <vector>

#include "net/HostScheduler.h"
#include "runtime/core/Text.h"

namespace novel::app {

struct Program;

// The sites whose background work is paused (a 403, failures again and
// again, a long wait asked), each shown in the main window's job strip with
// the time left until it is tried again ("云阁书苑 暂停中，还剩 42 秒"). The
// scheduler keeps the pause; this only shows it, once a second, until the
// pause ends or a reader's own request lifts it.
class SitePauses {
public:
    explicit SitePauses(Program& program);
    SitePauses(const SitePauses&) = delete;
    SitePauses& operator=(const SitePauses&) = delete;

    // The scheduler paused a host.
    void Note(const HostEvent& event);
    // The strip's pause lines from the scheduler's pauses as they are now.
    void Refresh();

private:
    Text SiteName(const Text& host) const;

    Program& program_;
    std::vector<Text> hosts_;  // "name:port", in the order they were paused
    QTimer ticker_;
};

// Told on the UI thread when the scheduler paused a host.
void NotePausedSite(Program& program, const HostEvent& event);
// A reader asked for a page of the site at `address` (a list, a book's
// contents): its pause ends now. Background work goes on respecting pauses.
void LiftSitePause(Program& program, std::string_view address);

}  // namespace novel::app
