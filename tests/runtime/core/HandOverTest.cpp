// The worker hand-over: several workers build rows and hand them to an owner
// thread, which applies them as the list's rows. Run under ThreadSanitizer by
// scripts/test-sanitizers.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "runtime/core/HandOver.h"
#include "runtime/core/TextTable.h"

namespace novel {
namespace {

// What one worker hands over: who built it and the rows it built.
struct Rows {
    int worker = 0;
    TextTable table;
};

TextTable BuildRows(int worker, std::size_t rows) {
    TextTable table(rows, 7);
    for (std::size_t row = 1; row <= rows; ++row)
        for (std::size_t column = 1; column <= 7; ++column)
            table.At(row, column) =
                "w" + std::to_string(worker) + "r" + std::to_string(row) + "c" + std::to_string(column);
    return table;
}

bool Complete(const Rows& rows, std::size_t expected) {
    return rows.table.Rows() == expected && rows.table == BuildRows(rows.worker, expected);
}

TEST(HandOver, OwnerAppliesOnlyCompleteHandOversFromSeveralWorkers) {
    constexpr int kWorkers = 8;
    constexpr int kRounds = 25;
    constexpr std::size_t kRows = 50;
    HandOver<Rows> handOver;
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&handOver, w] {
            for (int round = 0; round < kRounds; ++round) handOver.Post(Rows{w, BuildRows(w, kRows)});
        });

    TextTable resultRows;  // what the owner shows; only the owner touches it
    std::vector<int> received(kWorkers, 0);
    int applied = 0;
    while (applied < kWorkers * kRounds) {
        for (Rows& rows : handOver.TakeAll(std::chrono::milliseconds(100))) {
            ASSERT_TRUE(Complete(rows, kRows)) << "worker " << rows.worker;
            resultRows = std::move(rows.table);
            ++received[static_cast<std::size_t>(rows.worker)];
            ++applied;
        }
    }
    for (std::thread& t : workers) t.join();
    EXPECT_TRUE(handOver.TakeAll().empty());
    EXPECT_EQ(resultRows.Rows(), kRows);
    for (int w = 0; w < kWorkers; ++w) EXPECT_EQ(received[static_cast<std::size_t>(w)], kRounds);
}

TEST(HandOver, ClosedHandOverRefusesPostsAndWorkersFinish) {
    HandOver<Rows> handOver;
    std::atomic<int> refused{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&, w] {
            // Post until the owner has gone, then stop, as a worker of a
            // closing window does.
            while (handOver.Post(Rows{w, BuildRows(w, 3)})) std::this_thread::yield();
            ++refused;
        });
    while (handOver.TakeAll(std::chrono::milliseconds(50)).empty()) {
    }
    handOver.Close();
    for (std::thread& t : workers) t.join();
    EXPECT_EQ(refused.load(), 4);
    EXPECT_TRUE(handOver.TakeAll().empty());
    EXPECT_FALSE(handOver.Post(Rows{}));
}

}  // namespace
}  // namespace novel
