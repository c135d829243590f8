#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace novel {

// Hands results from worker threads to the one thread that owns what they
// are applied to (the UI thread). A worker builds its result completely and
// posts one closure that applies it; the closure runs on the owner thread at
// its next turn, so the owner never sees a value that is still being built.
//
// Once the hand-over is closed (the program is stopping or has gone), posts
// are refused, and closures already queued are dropped when their turn
// comes: a late result never reaches state that is being released. This is
// the one place that rule is kept.
class HandOver {
public:
    // Queues `call` to run on the owner thread at its next turn; false when
    // it cannot (the call is then dropped, never run).
    using Deliver = std::function<bool(std::function<void()> call)>;

    // Made on the owner thread.
    explicit HandOver(Deliver deliver);
    // Closes the hand-over.
    ~HandOver();
    HandOver(const HandOver&) = delete;
    HandOver& operator=(const HandOver&) = delete;

    // Any thread: queues `apply` for the owner thread. False, and `apply`
    // dropped, when the hand-over is closed or the call cannot be queued.
    bool Post(std::function<void()> apply);

    // Worker threads: posts `apply` and waits until it has run on the owner
    // thread or been dropped. True when it ran. On the owner thread, which
    // would wait for itself, it posts nothing and returns false.
    bool PostAndWait(std::function<void()> apply);

    // `work` made to do nothing once the hand-over is closed: for what the
    // owner thread runs later on its own (a message box's continuation).
    std::function<void()> Guard(std::function<void()> work) const;

    // Refuses every later post and drops what is still queued. Called on the
    // owner thread, no closure runs after it has returned.
    void Close();
    bool Closed() const;

private:
    struct Shared {
        std::atomic<bool> closed{false};
    };

    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    Deliver deliver_;
    std::thread::id owner_ = std::this_thread::get_id();
};

}  // namespace novel
