/*
 * Draws ProgressLine on standard error. On a terminal it redraws one bar line in place; otherwise
 * it writes sparse lines. End closes a drawn bar, and the destructor calls End.
 */
#include "cli/ProgressLine.h"

#include <unistd.h>

namespace novel::cli {

// An `every` of 0 becomes 1, so the division in Show never divides by zero.
ProgressLine::ProgressLine(std::string label, std::size_t every)
    : label_(std::move(label)), every_(every ? every : 1), terminal_(isatty(STDERR_FILENO) == 1) {}

ProgressLine::~ProgressLine() { End(); }

void ProgressLine::End() {
    if (terminal_ && drawn_) std::fputc('\n', stderr);
    drawn_ = false;
}

void ProgressLine::Show(std::size_t done, std::size_t total, const std::string& note) {
    const std::string tail = note.empty() ? std::string() : " " + note;
    if (!terminal_) {
        const std::size_t step = done / every_;
        // With every=64, done=130 gives step 2, which is written only if the last written step was
        // below 2. done == total writes once more unless the end was already written.
        if ((step > shownStep_ && done > 0) || (done == total && !ended_)) {
            std::fprintf(stderr, "%s %zu/%zu%s\n", label_.c_str(), done, total, tail.c_str());
            shownStep_ = step;
            ended_ = done == total;
        }
        return;
    }
    constexpr std::size_t kWidth = 30;
    // A total of zero draws a full bar. \r returns to the line start, and \033[K clears whatever a
    // longer earlier line left behind.
    const std::size_t filled = total ? done * kWidth / total : kWidth;
    std::fprintf(stderr, "\r%s [%s%s] %zu/%zu%s\033[K", label_.c_str(), std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, '.').c_str(), done, total, tail.c_str());
    std::fflush(stderr);
    drawn_ = true;
}

}  // namespace novel::cli
