/*
 * Keeps one problem and its kind in the program state and redraws the status strip after each
 * change. A fetch failure is kept under `what`, a paused site under "paused " plus its host, and
 * any other failure under an empty kind. ClearProblem drops the problem when a fetch that worked
 * matches that kind.
 */
#include "app/Problems.h"

#include <cstdio>

#include "app/FailureLines.h"
#include "app/MainWindow.h"
#include "app/Program.h"
#include "net/HostScheduler.h"

namespace novel::app {
namespace {

// The kind a paused site's problem is kept under.
Text PausedKind(std::string_view host) { return "paused " + Text(host); }

// Puts `problem` (none: the version verdict) of `kind` in the strip.
void ShowInStrip(Program& program, std::optional<Text> problem, Text kind = {}) {
    program.state.problem = std::move(problem);
    program.state.problemKind = std::move(kind);
    if (program.mainWindow) program.mainWindow->ShowStatus(program.state.StatusText());
}

}  // namespace

void ReportFetchProblem(Program& program, std::string_view what, std::string_view address,
                        const FetchResult& fetch) {
    PrintFetchFailure(address, fetch);
    ShowInStrip(program, Text(what) + FetchFailureMessage(fetch), Text(what));
}

void ReportHostPaused(Program& program, std::string_view message, std::string_view detail,
                      std::string_view host) {
    std::fprintf(stderr, "novel-reader: %.*s\n", static_cast<int>(detail.size()), detail.data());
    ShowInStrip(program, Text(message), PausedKind(host));
}

void ReportProblem(Program& program, std::string_view message, std::string_view detail) {
    std::fprintf(stderr, "novel-reader: %.*s\n", static_cast<int>(detail.size()), detail.data());
    ShowInStrip(program, Text(message));
}

void ClearProblem(Program& program, std::string_view what, std::string_view address) {
    const ProgramState& state = program.state;
    if (!state.problem) return;
    const Text& kind = state.problemKind;
    // An empty kind is cleared by any fetch that worked. A pause is cleared only by an address
    // whose HostKey gives the paused host.
    if (kind.empty() || kind == what || kind == PausedKind(HostScheduler::HostKey(address)))
        ShowInStrip(program, std::nullopt);
}

void SetVersionStatus(Program& program, const Text& verdict) {
    program.state.versionStatus = verdict;
    // The problem and its kind are moved out and straight back in, so they stay while the strip is
    // redrawn with the new verdict.
    ShowInStrip(program, std::move(program.state.problem), std::move(program.state.problemKind));
}

}  // namespace novel::app
