#include "app/Problems.h"
#include "app/Program.h"
#include "net/HttpFetch.h"
#include "platform/PlatformWindow.h"
#include "runtime/gui/BrowserPane.h"
#include "runtime/gui/FirstFrame.h"
#include "runtime/gui/PictureBox.h"
#include "skin/controls/SkinLabel.h"

namespace novel::app {
namespace {

constexpr std::string_view kNoticePath = "/1_2.txt";

void ShowAdPane(gui::PictureBox* pane, gui::BrowserPane* browser, const Text& address) {
    if (!SlotFilled(address)) return;
    if (pane != nullptr) pane->SetVisible(true);
    // The pane refuses anything but http and https addresses: the notice
    // comes from the network and must not open local files or other schemes.
    if (browser != nullptr) browser->Navigate(address);
}

// On the UI thread: keep the notice, show its message (the worker waits
// while the box is open), then the version verdict and the ad panes.
void ApplyNotice(Program& program, const RemoteNotice& notice) {
    program.state.notice = notice;
    if (SlotFilled(notice.message)) ShowMessage(program, notice.message, true);
    if (program.workers.Stopping()) return;
    SetVersionStatus(program, VersionVerdict(notice.latestVersion));
    const gui::MainWindowControls& controls = program.controls;
    for (std::size_t k = 0; k < 3; ++k) ShowAdPane(controls.adPanes[k], controls.adBrowsers[k], notice.imageAds[k]);
    ShowAdPane(controls.textAdStrip, controls.textAdBrowser, notice.textAd);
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
        HandOverAndWait(program, [&program, notice = *notice] {
            if (program.mainWindow == nullptr) return;
            gui::AfterFirstFrame(*program.mainWindow, *program.handOverContext,
                                 [&program, notice] {
                                     if (!program.workers.Stopping()) ApplyNotice(program, notice);
                                 });
        });
    });
}

}  // namespace novel::app
