#include "runtime/core/HandOver.h"

#include <condition_variable>
#include <mutex>

namespace novel {
namespace {

// Wakes a waiting worker once its closure has run or been dropped.
struct Waiter {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool ran = false;

    void Finish(bool applied) {
        {
            std::lock_guard lock(mutex);
            if (done) return;
            done = true;
            ran = applied;
        }
        finished.notify_all();
    }
};

// Held by the queued closure: when the closure goes without having run (it
// was dropped, or never queued), the waiter is told so.
struct WaiterRelease {
    explicit WaiterRelease(std::shared_ptr<Waiter> w) : waiter(std::move(w)) {}
    WaiterRelease(const WaiterRelease&) = delete;
    WaiterRelease& operator=(const WaiterRelease&) = delete;
    ~WaiterRelease() { waiter->Finish(false); }
    std::shared_ptr<Waiter> waiter;
};

}  // namespace

HandOver::HandOver(Deliver deliver) : deliver_(std::move(deliver)) {}

HandOver::~HandOver() { Close(); }

bool HandOver::Post(std::function<void()> apply) {
    if (!apply || Closed() || !deliver_) return false;
    return deliver_([shared = shared_, apply = std::move(apply)] {
        if (!shared->closed) apply();
    });
}

bool HandOver::PostAndWait(std::function<void()> apply) {
    if (std::this_thread::get_id() == owner_) return false;
    auto waiter = std::make_shared<Waiter>();
    auto release = std::make_shared<WaiterRelease>(waiter);
    Post([waiter, release, apply = std::move(apply)] {
        apply();
        waiter->Finish(true);
    });
    // Whether or not it was queued, `release` has gone with the closure
    // unless the closure is still waiting for its turn.
    release.reset();
    std::unique_lock lock(waiter->mutex);
    waiter->finished.wait(lock, [&] { return waiter->done; });
    return waiter->ran;
}

std::function<void()> HandOver::Guard(std::function<void()> work) const {
    return [shared = shared_, work = std::move(work)] {
        if (!shared->closed && work) work();
    };
}

void HandOver::Close() { shared_->closed = true; }

bool HandOver::Closed() const { return shared_->closed; }

}  // namespace novel
