/*
 * Turns the hosts the scheduler has paused into job-strip lines with the seconds left. Note
 * records a host once and refreshes. Refresh drops hosts no longer paused, or every host when
 * there is no scheduler. A one-second timer repeats Refresh only while some host is listed.
 */
#include "app/SitePauses.h"

#include <algorithm>
#include <chrono>

#include "runtime/core/Texts.h"

namespace novel::app {
namespace {

constexpr int kTickMs = 1000;

}  // namespace

SitePauses::SitePauses(Hooks hooks) : hooks_(std::move(hooks)) {
    ticker_.setInterval(kTickMs);
    QObject::connect(&ticker_, &QTimer::timeout, [this] { Refresh(); });
}

void SitePauses::Note(const HostEvent& event) {
    if (std::find(hosts_.begin(), hosts_.end(), event.host) == hosts_.end()) hosts_.push_back(event.host);
    Refresh();
}

void SitePauses::Refresh() {
    std::vector<MainWindow::JobLine> lines;
    if (HostScheduler* scheduler = hooks_.scheduler()) {
        std::erase_if(hosts_, [scheduler](const Text& host) { return !scheduler->Paused(host); });
        for (const Text& host : hosts_) {
            // Rounded up, so 41.2 seconds left shows as 42.
            const auto left = std::chrono::ceil<std::chrono::seconds>(scheduler->PausedFor(host));
            lines.push_back({hooks_.siteName(host) + Text(texts::kSitePausedLeftPrefix) +
                                 IntToText(left.count()) + Text(texts::kSitePausedLeftSuffix),
                             -1});
        }
    } else {
        hosts_.clear();
    }
    if (hosts_.empty())
        ticker_.stop();
    else if (!ticker_.isActive())
        ticker_.start();
    // Called even with no lines, so the strip loses lines of pauses that ended.
    hooks_.show(lines);
}

}  // namespace novel::app
