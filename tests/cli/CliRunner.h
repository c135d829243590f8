#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace novel::cli::test {

struct CliResult {
    int exitCode = -1;  // -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs novel-cli as a child process in a clean environment (no NOVEL_*
// variables, no locale unless given), with `input` on its standard input and its output captured in
// files under `workDir`.
class CliRunner {
public:
    explicit CliRunner(std::string workDir, std::vector<std::string> environment = {})
        : workDir_(std::move(workDir)), environment_(std::move(environment)) {}

    CliResult Run(const std::vector<std::string>& args, std::string_view input = {}) const;

    // Starts novel-cli and returns at once; its standard output goes to the
    // file OutputPath() names.
    pid_t Start(const std::vector<std::string>& args) const;
    std::string OutputPath() const { return workDir_ + "/out"; }
    // The exit code of a started child, after waiting for it.
    static int Wait(pid_t pid);

private:
    pid_t Spawn(const std::vector<std::string>& args) const;

    std::string workDir_;
    std::vector<std::string> environment_;  // "NAME=value" lines beside PATH and HOME
};

std::string ReadFile(const std::string& path);
// Removes the record of the sources' last searches from the program folder
// `folder`: the next search is not held back by a source's interval.
void ForgetSearches(const std::string& folder);
void WriteFile(const std::string& path, std::string_view bytes);

}  // namespace novel::cli::test
