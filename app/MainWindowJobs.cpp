// The main window's job strip: a row per whole-book job over the bottom line.
#include <algorithm>

#include "app/MainWindow.h"
#include "app/MainWindowRoutines.h"
#include "platform/PlatformWindow.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/ListView.h"
#include "runtime/gui/PictureBox.h"

namespace novel::app {
namespace {

// A row: a band as wide as the window, the job's line on its left, the bar
// and the cancel link on its right.
constexpr int kRowHeight = main_window::kJobRowHeight;
constexpr int kBottomLine = 20;  // the status strip's height under the rows
constexpr int kLineLeft = 8, kLineWidth = 470;
constexpr int kTrackLeft = 486, kTrackTop = 8, kTrackWidth = 160, kTrackHeight = 6;
constexpr int kCancelLeft = 658, kCancelWidth = 48;

// The window's own colours: the bottom line's white letters with their
// dark glow, on a band that darkens the sky a little.
constexpr gdiplus::Argb kBand = 0x50000000u;
constexpr gdiplus::Argb kTrack = 0x50FFFFFFu;
constexpr gdiplus::Argb kFill = 0xE6FFFFFFu;
constexpr gdiplus::Argb kWhite = 0xFFFFFFFFu;
constexpr gdiplus::Argb kHover = 0xFFFFE08Au;

skin::RectF Rect(int left, int top, int width, int height) {
    return skin::MakeRectF(static_cast<float>(left), static_cast<float>(top), static_cast<float>(width),
                           static_cast<float>(height));
}

}  // namespace

void MainWindow::MakeJobRow(std::size_t k) {
    MainWindowSkin::JobRow& row = skin.jobRows[k];
    if (row.band->IsAlive() || !skin.mainSkin) return;
    const std::int32_t windowIndex = skin.mainSkin->GetRegistryIndex();
    if (windowIndex < 0) return;
    const int width = window_->width();
    if (!row.band->Create(windowIndex, Rect(1, 0, width - 2, kRowHeight), kBand).empty()) return;
    row.band->SetVisible(false);
    const std::int32_t bandIndex = row.band->GetRegistryIndex();
    row.line->Create(bandIndex, {}, Rect(kLineLeft, 1, kLineWidth, kRowHeight - 2), skin::kGlowingText,
                     {.colour = kWhite, .letters = {.glowColour = 0x50000000u, .glowWidth = 0.5f}});
    row.track->Create(bandIndex, Rect(kTrackLeft, kTrackTop, kTrackWidth, kTrackHeight), kTrack);
    row.fill->Create(row.track->GetRegistryIndex(), Rect(0, 0, 1, kTrackHeight), kFill);
    row.cancel->Create(bandIndex, texts::kJobCancel, Rect(kCancelLeft, 1, kCancelWidth, kRowHeight - 2),
                       skin::kGlowingText, skin::kNoAddress,
                       {.normalColour = kWhite,
                        .hoverColour = kHover,
                        .visitedColour = kWhite,
                        .letters = {.glowColour = 0x50000000u, .glowWidth = 0.5f}});
    row.cancel->SetEventHook(routines_->cancelJobHooks[k]);
}

void MainWindow::ShowJobs(const std::vector<JobLine>& jobs) {
    jobLines_ = jobs;
    ShowStripRows();
}

void MainWindow::ShowPauses(const std::vector<JobLine>& pauses) {
    pauseLines_ = pauses;
    ShowStripRows();
}

void MainWindow::ShowStripRows() {
    std::vector<JobLine> jobs = jobLines_;
    jobs.insert(jobs.end(), pauseLines_.begin(), pauseLines_.end());
    const std::size_t shown = std::min(jobs.size(), skin.jobRows.size());
    const int height = window_->height();
    for (std::size_t k = 0; k < skin.jobRows.size(); ++k) {
        MainWindowSkin::JobRow& row = skin.jobRows[k];
        if (k >= shown) {
            if (row.band->IsAlive()) row.band->SetVisible(false);
            continue;
        }
        MakeJobRow(k);
        if (!row.band->IsAlive()) continue;
        const JobLine& job = jobs[k];
        if (row.line->GetText() != job.text) row.line->SetText(job.text);
        // A row past the jobs' is a paused site's: nothing to cancel there.
        row.cancel->SetVisible(k < jobLines_.size());
        if (job.fraction < 0) {
            row.track->SetVisible(false);
        } else {
            const int filled = static_cast<int>(std::clamp(job.fraction, 0.0, 1.0) * kTrackWidth + 0.5);
            if (row.fill->GetWidth() != std::max(filled, 1))
                row.fill->SetSize(std::max(filled, 1), std::nullopt);
            row.fill->SetVisible(filled > 0);
            row.track->SetVisible(true);
        }
        const int top = height - kBottomLine - kRowHeight * static_cast<int>(shown - k);
        if (row.band->GetTop() != top || !row.band->IsVisible()) row.band->SetPosition(std::nullopt, top);
    }
    PlaceList();
    // On the home face the text ad strip (a window of its own, over any
    // skin object) would hide the rows: it steps aside while they show.
    if (controls.textAdStrip != nullptr && OnHomePage()) {
        if (shown > 0)
            controls.textAdStrip->SetVisible(false);
        else if (SlotFilled(notice_.textAd))
            controls.textAdStrip->SetVisible(true);
    }
}

}  // namespace novel::app
