#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace novel::cli {

// Progress of a long job on standard error: on a terminal a bar that
// redraws itself in place, otherwise a line every `every` steps and at the
// end, so that a log stays short.
class ProgressLine {
public:
    explicit ProgressLine(std::string label, std::size_t every = 100);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // `note` follows the counts (a rate, the time left). A line is written
    // whenever `done` reaches another multiple of `every`, even when the
    // caller skipped the exact number.
    void Show(std::size_t done, std::size_t total, const std::string& note = {});
    // Ends the bar's line on a terminal (also done on destruction).
    void End();

private:
    std::string label_;
    std::size_t every_;
    bool terminal_;
    bool drawn_ = false;
    std::size_t shownStep_ = 0;  // the last multiple of `every_` written
    bool ended_ = false;
};

}  // namespace novel::cli
