/*
 * Runs the program at the build-given path NOVEL_CLI_PATH as a child through posix_spawn. Its
 * standard input, output and error are bound to the files in, out and err under the work folder,
 * and the captured files are read back after it exits. Run writes the input file, spawns, waits
 * and collects the files. Start writes an empty input file and spawns, leaving the wait to the
 * caller through Wait.
 */
#include "CliRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace novel::cli::test {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

pid_t CliRunner::Spawn(const std::vector<std::string>& args) const {
    std::vector<std::string> argvStore{NOVEL_CLI_PATH};
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // argv points into argvStore, and envp into path, home and the copied environment. Those
    // locals must stay alive until posix_spawn returns.
    for (auto& a : argvStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The child sees only PATH, HOME set to the work folder, and the caller's extra lines.
    std::string path = "PATH=/usr/bin:/bin";
    std::string home = "HOME=" + workDir_;
    std::vector<std::string> environment = environment_;
    std::vector<char*> envp{path.data(), home.data()};
    for (std::string& line : environment) envp.push_back(line.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string in = workDir_ + "/in", out = OutputPath(), err = workDir_ + "/err";
    // The input file is opened read-only, so it must already exist; Run and Start write it before
    // spawning.
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    // A failed spawn becomes pid -1, which Wait turns into exit code -1.
    if (posix_spawn(&pid, NOVEL_CLI_PATH, &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

int CliRunner::Wait(pid_t pid) {
    int status = 0;
    // Returns -1 for a failed spawn, a failed wait, or a child ended by a signal rather than by
    // exit.
    if (pid <= 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

CliResult CliRunner::Run(const std::vector<std::string>& args, std::string_view input) const {
    WriteFile(workDir_ + "/in", input);
    CliResult result;
    result.exitCode = Wait(Spawn(args));
    result.out = ReadFile(OutputPath());
    result.err = ReadFile(workDir_ + "/err");
    return result;
}

pid_t CliRunner::Start(const std::vector<std::string>& args) const {
    WriteFile(workDir_ + "/in", "");
    return Spawn(args);
}

// The result of remove is ignored, so a folder with no record is fine.
void ForgetSearches(const std::string& folder) { std::remove((folder + "/search-times.txt").c_str()); }

}  // namespace novel::cli::test
