// Appends killed at random moments: a child process adds records in a loop
// and reports each one the call confirmed; the test kills it with SIGKILL
// after a random while, many times over. Every confirmed record must be in
// the file, and every complete line must read back as a whole record.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <set>

#include "library/Bookshelf.h"

namespace novel {
namespace {

NovelRow Book(int n) {
    const Text id = std::to_string(n);
    return {"book" + id, "http://s/" + id + "/index.html", Text(40, 'c') + id, "a" + id, id + "K", "13-01-01",
            "s" + id};
}

// Starts a child that appends Book(first), Book(first + 1), ... and writes
// each number to `report` once its append returned true.
pid_t StartAppender(const Path& file, int first, int report) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    for (int n = first;; ++n) {
        if (!AppendBookRecord(file, Book(n))) _exit(1);
        if (write(report, &n, sizeof n) != sizeof n) _exit(1);
    }
}

TEST(Durability, RecordsSurviveKillsAtRandomMoments) {
    const auto folder = std::filesystem::temp_directory_path() / ("durability-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const Path file = (folder / kBookshelfFileName).string();
    std::mt19937 random(std::random_device{}());
    std::set<int> confirmed;
    int next = 1;

    for (int round = 0; round < 25; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = StartAppender(file, next, fds[1]);
        ASSERT_GT(child, 0);
        close(fds[1]);
        usleep(std::uniform_int_distribution<useconds_t>(500, 40000)(random));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        int n = 0;
        while (read(fds[0], &n, sizeof n) == sizeof n) confirmed.insert(n);
        close(fds[0]);
        // Records that were written but not yet confirmed may be in the file
        // as well; numbering goes on past them.
        next += 100000;
    }
    ASSERT_FALSE(confirmed.empty());

    const auto bytes = ReadWholeFile(file);
    ASSERT_TRUE(bytes);
    std::size_t completeLines = 0;
    for (std::size_t at = 0; (at = bytes->find("\r\n", at)) != Text::npos; at += 2) ++completeLines;
    const auto rows = ReadBookshelf(file);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->Rows(), completeLines);  // no torn or garbled line

    std::set<int> found;
    for (std::size_t row = 1; row <= rows->Rows(); ++row) {
        const int n = std::stoi(rows->Row(row).name.substr(4));
        EXPECT_EQ(rows->Row(row), Book(n)) << "row " << row;
        found.insert(n);
    }
    for (const int n : confirmed) EXPECT_TRUE(found.count(n)) << "confirmed record " << n << " is missing";
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace novel
