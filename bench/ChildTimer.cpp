/*
 * Runs timed work under a time limit, either a function in a forked child or a program started
 * with posix_spawnp. Both paths end in Reap, which polls waitpid without blocking until the child
 * exits or the deadline passes. At the deadline it kills the child with SIGKILL. It turns the wait
 * status into ok or a failure text. RunInChild takes its time from the child through a pipe, while
 * RunProcess measures the whole process from the parent.
 */
#include "ChildTimer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The spawned program gets this process's environment.
extern char** environ;

namespace novel::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Waits for `pid` until `deadline`, killing it when the time is up.
ChildRun Reap(pid_t pid, Clock::time_point deadline, std::chrono::seconds limit) {
    ChildRun run;
    int status = 0;
    for (;;) {
        // With WNOHANG, waitpid returns 0 while the child runs, so the loop can check the deadline
        // between polls.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (Clock::now() > deadline) {
            kill(pid, SIGKILL);
            // The blocking wait after SIGKILL collects the dead child.
            waitpid(pid, &status, 0);
            run.failure = "gave up after " + std::to_string(limit.count()) + " s";
            return run;
        }
        usleep(100);  // a tenth of a millisecond: small beside any time measured here
    }
    if (WIFSIGNALED(status)) {
        run.failure = "killed by signal " + std::to_string(WTERMSIG(status));
    } else if (WEXITSTATUS(status) != 0) {
        run.failure = "exit status " + std::to_string(WEXITSTATUS(status));
    } else {
        run.ok = true;
    }
    return run;
}

}  // namespace

ChildRun RunInChild(const std::function<void()>& work, std::chrono::seconds limit) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {false, 0, "no pipe"};
    const pid_t pid = fork();
    if (pid < 0) return {false, 0, "no fork"};
    if (pid == 0) {
        close(pipeFds[0]);
        const auto start = Clock::now();
        work();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        (void)!write(pipeFds[1], &seconds, sizeof seconds);
        _exit(0);
    }
    // With the parent's write end closed, a child that died without writing makes the read below
    // return 0 instead of blocking.
    close(pipeFds[1]);
    ChildRun run = Reap(pid, Clock::now() + limit, limit);
    double seconds = 0;
    // The time counts only for a clean exit with a full double. A short read turns the run into
    // "no time reported".
    if (run.ok && read(pipeFds[0], &seconds, sizeof seconds) == sizeof seconds) {
        run.seconds = seconds;
    } else if (run.ok) {
        run = {false, 0, "no time reported"};
    }
    close(pipeFds[0]);
    return run;
}

ChildRun RunProcess(const std::vector<std::string>& argv, std::chrono::seconds limit) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // The clock starts before the spawn, so both the reported time and the deadline include
    // process start-up.
    const auto start = Clock::now();
    const int error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return {false, 0, "cannot start " + argv[0]};
    ChildRun run = Reap(pid, start + limit, limit);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return run;
}

}  // namespace novel::bench
