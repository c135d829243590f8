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

    void Show(std::size_t done, std::size_t total);

private:
    std::string label_;
    std::size_t every_;
    bool terminal_;
    bool drawn_ = false;
};

}  // namespace novel::cli
