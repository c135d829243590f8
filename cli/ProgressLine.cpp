#include "cli/ProgressLine.h"

#include <unistd.h>

namespace novel::cli {

ProgressLine::ProgressLine(std::string label, std::size_t every)
    : label_(std::move(label)), every_(every ? every : 1), terminal_(isatty(STDERR_FILENO) == 1) {}

ProgressLine::~ProgressLine() {
    if (terminal_ && drawn_) std::fputc('\n', stderr);
}

void ProgressLine::Show(std::size_t done, std::size_t total) {
    if (!terminal_) {
        if (done % every_ == 0 || done == total)
            std::fprintf(stderr, "%s %zu/%zu\n", label_.c_str(), done, total);
        return;
    }
    constexpr std::size_t kWidth = 30;
    const std::size_t filled = total ? done * kWidth / total : kWidth;
    std::fprintf(stderr, "\r%s [%s%s] %zu/%zu", label_.c_str(), std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, '.').c_str(), done, total);
    std::fflush(stderr);
    drawn_ = true;
}

}  // namespace novel::cli
