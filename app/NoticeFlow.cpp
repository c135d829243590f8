#include "app/NoticeFlow.h"

#include "app/MainWindow.h"
#include "app/Problems.h"
#include "app/Program.h"
#include "net/HttpFetch.h"
#include "platform/PlatformWindow.h"
#include "runtime/gui/FirstFrame.h"

namespace novel::app {
namespace {

constexpr std::string_view kNoticePath = "/1_2.txt";

// Keeps the notice and shows the version verdict and the ad panes.
void TakeNotice(Program& program, const RemoteNotice& notice) {
    if (program.workers.Stopping()) return;
    program.state.notice = notice;
    SetVersionStatus(program, VersionVerdict(notice.latestVersion));
    if (!program.mainWindow) return;
    for (std::size_t k = 0; k < 3; ++k) program.mainWindow->ShowAd(k, notice.imageAds[k]);
    program.mainWindow->ShowAd(3, notice.textAd);
}

// On the UI thread: the notice's message first; the notice changes nothing
// else until the reader has closed its box. The box blocks no window, so the
// rest waits for its closing rather than for a loop of its own.
void ApplyNotice(Program& program, const RemoteNotice& notice) {
    if (!SlotFilled(notice.message)) {
        TakeNotice(program, notice);
        return;
    }
    ShowMessage(program, notice.message, true, [&program, notice] { TakeNotice(program, notice); });
}

}  // namespace

void StartNoticeWorker(Program& program) {
    const Text address = program.state.noticeServer + Text(kNoticePath);
    const Text key = program.state.settings.cipherKey;
    const FetchLimits limits = FetchLimitsFrom(program.state.settings);
    program.workers.Start([&program, address, key, limits](const std::atomic<bool>& stop) {
        FetchOptions options;
        options.cancel = &stop;
        options.limits = limits;
        const std::optional<RemoteNotice> notice = DecodeNoticeDocument(HttpFetch(address, options), key);
        // A failed fetch or a document that does not decode changes nothing.
        if (!notice || stop) return;
        // Applied once the main window is on the screen: the panes and the
        // status line need not hold up its first frame.
        program.workers.ToUi().PostAndWait([&program, notice = *notice] {
            if (!program.mainWindow) return;
            platform::PlatformWindow& window = program.mainWindow->Window();
            gui::AfterFirstFrame(window, window, [&program, notice] {
                if (!program.workers.Stopping()) ApplyNotice(program, notice);
            });
        });
    });
}

}  // namespace novel::app
