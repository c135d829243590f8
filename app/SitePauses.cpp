#include "app/SitePauses.h"

#include <algorithm>
#include <chrono>

#include "app/MainWindow.h"
#include "app/Program.h"
#include "app/SourceChoice.h"
#include "net/AddressResolve.h"
#include "runtime/core/Texts.h"
#include "store/ReadingStore.h"

namespace novel::app {
namespace {

constexpr int kTickMs = 1000;

}  // namespace

SitePauses::SitePauses(Program& program) : program_(program) {
    ticker_.setInterval(kTickMs);
    QObject::connect(&ticker_, &QTimer::timeout, [this] { Refresh(); });
}

void SitePauses::Note(const HostEvent& event) {
    if (std::find(hosts_.begin(), hosts_.end(), event.host) == hosts_.end()) hosts_.push_back(event.host);
    Refresh();
}

void SitePauses::Refresh() {
    std::vector<MainWindow::JobLine> lines;
    if (program_.store) {
        HostScheduler& scheduler = program_.store->Scheduler();
        std::erase_if(hosts_, [&scheduler](const Text& host) { return !scheduler.Paused(host); });
        for (const Text& host : hosts_) {
            const auto left = std::chrono::ceil<std::chrono::seconds>(scheduler.PausedFor(host));
            lines.push_back({SiteName(host) + Text(texts::kSitePausedLeftPrefix) + IntToText(left.count()) +
                                 Text(texts::kSitePausedLeftSuffix),
                             -1});
        }
    } else {
        hosts_.clear();
    }
    if (hosts_.empty())
        ticker_.stop();
    else if (!ticker_.isActive())
        ticker_.start();
    if (program_.mainWindow) program_.mainWindow->ShowPauses(lines);
}

// The name of the source whose site is on that host, else the host itself.
Text SitePauses::SiteName(const Text& host) const {
    for (const Source& source : program_.state.sources.sources)
        if (AuthorityOf(BaseOf(program_, source)) == host) return source.name;
    return host;
}

void NotePausedSite(Program& program, const HostEvent& event) {
    if (!program.sitePauses) program.sitePauses = std::make_unique<SitePauses>(program);
    program.sitePauses->Note(event);
}

void LiftSitePause(Program& program, std::string_view address) {
    if (!program.store) return;
    program.store->Scheduler().Resume(HostScheduler::HostKey(address));
    if (program.sitePauses) program.sitePauses->Refresh();
}

}  // namespace novel::app
