#include "app/Problems.h"

#include <cstdio>

#include "app/MainWindow.h"
#include "app/Program.h"

namespace novel::app {
namespace {

// Puts `problem` (none: the version verdict) in the strip.
void ShowInStrip(Program& program, std::optional<Text> problem) {
    program.state.problem = std::move(problem);
    if (program.mainWindow) program.mainWindow->ShowStatus(program.state.StatusText());
}

}  // namespace

void PrintFetchFailure(std::string_view address, const FetchResult& fetch) {
    const Text shown = Abridged(address);
    std::fprintf(stderr, "novel-reader: %s: %s\n", shown.c_str(), FetchFailureReason(fetch).c_str());
}

void ReportFetchProblem(Program& program, std::string_view what, std::string_view address,
                        const FetchResult& fetch) {
    PrintFetchFailure(address, fetch);
    ShowInStrip(program, Text(what) + FetchFailureMessage(fetch));
}

void ReportProblem(Program& program, std::string_view message, std::string_view detail) {
    std::fprintf(stderr, "novel-reader: %.*s\n", static_cast<int>(detail.size()), detail.data());
    ShowInStrip(program, Text(message));
}

void ClearProblem(Program& program) {
    if (program.state.problem) ShowInStrip(program, std::nullopt);
}

void SetVersionStatus(Program& program, const Text& verdict) {
    program.state.versionStatus = verdict;
    ShowInStrip(program, std::move(program.state.problem));
}

}  // namespace novel::app
