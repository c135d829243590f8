#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/Workers.h"

namespace novel::app {
namespace {

using namespace std::chrono_literals;

// A worker that goes on for `extra` after it is told to stop.
void StartSlowToStop(Workers& workers, std::atomic<bool>& finished, std::chrono::milliseconds extra) {
    workers.Start([&finished, extra](const std::atomic<bool>& stop) {
        while (!stop) std::this_thread::sleep_for(1ms);
        std::this_thread::sleep_for(extra);
        finished = true;
    });
}

// Stopping without a limit waits for every worker, however long it takes to
// end; with a limit it gives up and says so, and a later stop still waits.
TEST(WorkersTest, StoppingWaitsForTheWorkersOrSaysItGaveUp) {
    {
        std::atomic<bool> finished = false;
        Workers workers;
        StartSlowToStop(workers, finished, 200ms);
        EXPECT_TRUE(workers.StopAll());
        EXPECT_TRUE(finished);
        EXPECT_EQ(workers.Running(), 0);
    }
    {
        std::atomic<bool> finished = false;
        Workers workers;
        StartSlowToStop(workers, finished, 1000ms);
        EXPECT_FALSE(workers.StopAll(20ms));
        // Destroyed while the worker still runs: it is waited for, not
        // abandoned (which would end the process).
    }
}

}  // namespace
}  // namespace novel::app
