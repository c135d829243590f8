#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace novel::bench {

// How a piece of work run in a child process ended.
struct ChildRun {
    bool ok = false;
    double seconds =
        0;  // the work's own time, as the child measured it (or the whole process for RunProcess)
    std::string failure;  // "killed by signal 11", "gave up after 60 s", ...
};

// Runs `work` in a forked child, so a crash or a runaway cannot take the
// benchmark down. The child times `work` itself and reports the time
// through a pipe; after `limit` the child is killed.
ChildRun RunInChild(const std::function<void()>& work, std::chrono::seconds limit);

// Starts `argv` (searched on PATH, output to /dev/null) and times it until
// it exits, from the parent.
ChildRun RunProcess(const std::vector<std::string>& argv, std::chrono::seconds limit);

}  // namespace novel::bench
