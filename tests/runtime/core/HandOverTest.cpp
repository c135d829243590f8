// The worker hand-over: several workers build rows and hand them to an owner
// thread, which applies them as the list's rows. Run under ThreadSanitizer by
// scripts/test-sanitizers.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/core/HandOver.h"
#include "runtime/core/TextTable.h"

namespace novel {
namespace {

// The owner thread's queue, as an event loop keeps it: closures queued from
// any thread, run on the owner thread when it takes its turn.
class OwnerQueue {
public:
    HandOver::Deliver Deliver() {
        return [this](std::function<void()> call) {
            {
                std::lock_guard lock(mutex_);
                queue_.push_back(std::move(call));
            }
            queued_.notify_one();
            return true;
        };
    }

    // Runs what was queued so far (waiting up to `wait` when nothing is);
    // the number of closures run.
    int RunPending(std::chrono::milliseconds wait = std::chrono::milliseconds(0)) {
        std::deque<std::function<void()>> taken;
        {
            std::unique_lock lock(mutex_);
            if (queue_.empty() && wait.count() > 0)
                queued_.wait_for(lock, wait, [this] { return !queue_.empty(); });
            taken.swap(queue_);
        }
        for (auto& call : taken) call();
        return static_cast<int>(taken.size());
    }

    // Waits until a closure is queued and not yet run.
    bool WaitUntilQueued(std::chrono::milliseconds wait) {
        std::unique_lock lock(mutex_);
        return queued_.wait_for(lock, wait, [this] { return !queue_.empty(); });
    }

private:
    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::function<void()>> queue_;
};

TextTable BuildRows(int worker, std::size_t rows) {
    TextTable table(rows, 7);
    for (std::size_t row = 1; row <= rows; ++row)
        for (std::size_t column = 1; column <= 7; ++column)
            table.At(row, column) =
                "w" + std::to_string(worker) + "r" + std::to_string(row) + "c" + std::to_string(column);
    return table;
}

TEST(HandOver, OwnerAppliesOnlyCompleteHandOversFromSeveralWorkers) {
    constexpr int kWorkers = 8;
    constexpr int kRounds = 25;
    constexpr std::size_t kRows = 50;
    OwnerQueue owner;
    HandOver handOver(owner.Deliver());

    // What the owner shows; only the owner touches these.
    TextTable resultRows;
    std::vector<int> received(kWorkers, 0);
    int applied = 0;
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&, w] {
            for (int round = 0; round < kRounds; ++round)
                handOver.Post([&, w, rows = BuildRows(w, kRows)]() mutable {
                    ASSERT_TRUE(rows.Rows() == kRows && rows == BuildRows(w, kRows)) << "worker " << w;
                    resultRows = std::move(rows);
                    ++received[static_cast<std::size_t>(w)];
                    ++applied;
                });
        });
    while (applied < kWorkers * kRounds) owner.RunPending(std::chrono::milliseconds(100));
    for (std::thread& t : workers) t.join();
    EXPECT_EQ(owner.RunPending(), 0);
    EXPECT_EQ(resultRows.Rows(), kRows);
    for (int w = 0; w < kWorkers; ++w) EXPECT_EQ(received[static_cast<std::size_t>(w)], kRounds);
}

TEST(HandOver, ClosedHandOverRefusesPostsAndDropsWhatIsQueued) {
    OwnerQueue owner;
    HandOver handOver(owner.Deliver());
    std::atomic<int> refused{0};
    int applied = 0;
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&] {
            // Post until the owner has closed, then stop, as a worker of a
            // closing program does.
            while (handOver.Post([&] { ++applied; })) std::this_thread::yield();
            ++refused;
        });
    while (owner.RunPending(std::chrono::milliseconds(50)) == 0) {
    }
    handOver.Close();
    for (std::thread& t : workers) t.join();
    EXPECT_EQ(refused.load(), 4);
    // Posted before the close, run after it: dropped.
    const int appliedBeforeClose = applied;
    owner.RunPending();
    EXPECT_EQ(applied, appliedBeforeClose);
    EXPECT_FALSE(handOver.Post([&] { ++applied; }));
    EXPECT_TRUE(handOver.Closed());
}

// A worker that waits for its hand-over is let go once the owner has run it,
// or at once when the hand-over is closed; the owner itself is never made to
// wait.
TEST(HandOver, WaitingWorkerReturnsWhenItsCallRanOrWasDropped) {
    OwnerQueue owner;
    HandOver handOver(owner.Deliver());
    int applied = 0;
    std::atomic<int> answer{-1};
    std::thread worker([&] { answer = handOver.PostAndWait([&] { ++applied; }) ? 1 : 0; });
    while (owner.RunPending(std::chrono::milliseconds(50)) == 0) {
    }
    worker.join();
    EXPECT_EQ(answer.load(), 1);
    EXPECT_EQ(applied, 1);

    handOver.Close();
    std::thread refused([&] { answer = handOver.PostAndWait([&] { ++applied; }) ? 1 : 0; });
    refused.join();
    EXPECT_EQ(answer.load(), 0);
    EXPECT_EQ(applied, 1);

    EXPECT_FALSE(handOver.PostAndWait([&] { ++applied; }));
    EXPECT_EQ(owner.RunPending(), 0);

    // A continuation guarded by the hand-over does nothing once it is closed.
    bool ran = false;
    handOver.Guard([&] { ran = true; })();
    EXPECT_FALSE(ran);
}

// Queued before the close and waited for: the worker is let go when the
// owner drops the call.
TEST(HandOver, WaitingWorkerIsLetGoWhenItsQueuedCallIsDropped) {
    OwnerQueue owner;
    HandOver handOver(owner.Deliver());
    std::atomic<int> answer{-1};
    bool applied = false;
    std::thread worker([&] { answer = handOver.PostAndWait([&] { applied = true; }) ? 1 : 0; });
    // Wait until the call is queued, close, then take the owner's turn.
    const bool queued = owner.WaitUntilQueued(std::chrono::seconds(10));
    handOver.Close();
    while (answer.load() == -1) owner.RunPending(std::chrono::milliseconds(10));
    worker.join();
    EXPECT_TRUE(queued);
    EXPECT_EQ(answer.load(), 0);
    EXPECT_FALSE(applied);
}

}  // namespace
}  // namespace novel
