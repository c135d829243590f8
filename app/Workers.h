#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <thread>

#include "runtime/core/HandOver.h"

namespace novel::app {

// The worker threads of the program: category, search, chapter and notice
// workers. A worker does its slow work off the UI thread and hands its result
// to the UI thread in one queued call (ToUi().Post); it never touches a widget
// or the program-wide state itself. At exit every worker is told to stop (its
// fetches end within about a second) and waited for while the UI thread
// keeps handling events, so a worker waiting on the UI thread can finish.
class Workers {
public:
    // Made on the UI thread, which the results are handed to.
    Workers();
    ~Workers();
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // Runs `work` on a new thread; `stop` turns true when the program closes.
    void Start(std::function<void(const std::atomic<bool>& stop)> work);

    // Tells every worker to stop and waits for all of them, handling the UI
    // thread's events meanwhile. No worker can be started afterwards. False
    // when some worker was still running after `limit`; the caller must then
    // end the process without releasing what those workers use.
    bool StopAll(std::chrono::milliseconds limit = std::chrono::milliseconds::max());
    // Tells every worker to stop, and a fetch on the UI thread that watches
    // Stopping() to end, without waiting: the program is closing.
    void RequestStop();

    // The one hand-over to the UI thread. It is closed when the workers are
    // told to stop, so a late result never reaches state that is being
    // released; Post from any thread, PostAndWait from workers only.
    novel::HandOver& ToUi() { return handOver_; }
    const novel::HandOver& ToUi() const { return handOver_; }

    const std::atomic<bool>& Stopping() const { return stopping_; }
    // Workers that have not finished yet.
    int Running() const;

private:
    struct Worker {
        std::thread thread;
        std::atomic<bool> done{false};
    };
    void JoinFinished();

    std::atomic<bool> stopping_{false};
    std::list<std::unique_ptr<Worker>> workers_;
    novel::HandOver handOver_;
};

}  // namespace novel::app
