#include "app/Problems.h"

#include <cstdio>

#include "app/Program.h"

namespace novel::app {
namespace {

void ShowInStrip(Program& program, const Text& text) {
    program.state.statusText = text;
    if (auto& status = program.state.skin.statusLabel) status->SetText(text);
}

}  // namespace

void PrintFetchFailure(std::string_view address, const FetchResult& fetch) {
    std::fprintf(stderr, "novel-reader: %.*s: %s\n", static_cast<int>(address.size()), address.data(),
                 FetchFailureReason(fetch).c_str());
}

void ReportFetchProblem(Program& program, std::string_view what, std::string_view address,
                        const FetchResult& fetch) {
    PrintFetchFailure(address, fetch);
    program.state.problemShown = true;
    ShowInStrip(program, Text(what) + FetchFailureMessage(fetch));
}

void ReportProblem(Program& program, std::string_view message, std::string_view detail) {
    std::fprintf(stderr, "novel-reader: %.*s\n", static_cast<int>(detail.size()), detail.data());
    program.state.problemShown = true;
    ShowInStrip(program, Text(message));
}

void ClearProblem(Program& program) {
    if (!program.state.problemShown) return;
    program.state.problemShown = false;
    ShowInStrip(program, program.state.versionStatus);
}

void SetVersionStatus(Program& program, const Text& verdict) {
    program.state.versionStatus = verdict;
    if (!program.state.problemShown) ShowInStrip(program, verdict);
}

}  // namespace novel::app
