/*
 * Runs each work function on its own thread with the shared stop flag, and each thread marks
 * itself done when the work returns. Start joins and drops finished threads before adding one.
 * StopAll sets the flag, closes the hand-over and handles UI events while it waits. It joins the
 * threads only once none is running.
 */
#include "app/Workers.h"

#include <chrono>

#include "runtime/gui/UiThread.h"

namespace novel::app {

Workers::Workers() : handOver_(gui::PostToUiThread) {}

Workers::~Workers() { StopAll(); }

void Workers::RequestStop() {
    stopping_ = true;
    handOver_.Close();
}

void Workers::Start(std::function<void(const std::atomic<bool>& stop)> work) {
    // After a stop request, work is dropped without running.
    if (stopping_) return;
    JoinFinished();
    auto worker = std::make_unique<Worker>();
    Worker* raw = worker.get();
    // The raw pointer stays valid because the list entry is erased only after done is set and the
    // thread is joined.
    raw->thread = std::thread([this, raw, work = std::move(work)] {
        work(stopping_);
        raw->done = true;
    });
    workers_.push_back(std::move(worker));
}

bool Workers::StopAll(std::chrono::milliseconds limit) {
    RequestStop();
    const auto start = std::chrono::steady_clock::now();
    while (Running() > 0) {
        // Compared in the limit's unit: the unlimited default, turned into
        // the clock's nanoseconds, would overflow and end the wait at once.
        if (std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start) >
            limit)
            return false;
        gui::HandlePendingEvents();
        // Handling events lets a worker blocked on the UI thread finish.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Every done flag is already set, so these joins only wait for threads that are returning.
    for (auto& worker : workers_)
        if (worker->thread.joinable()) worker->thread.join();
    workers_.clear();
    return true;
}

int Workers::Running() const {
    int running = 0;
    for (const auto& worker : workers_) running += worker->done ? 0 : 1;
    return running;
}

void Workers::JoinFinished() {
    for (auto it = workers_.begin(); it != workers_.end();) {
        if ((*it)->done) {
            if ((*it)->thread.joinable()) (*it)->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace novel::app
