#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "tests/support/LoopbackSite.h"

namespace novel::test {

// A hand-made site on loopback for the tests that drive the program against
// one. A site adds its routes to Server() and then calls Listen(); its
// answers call Count to be counted by path, and may be held in
// WaitForRelease until the test lets them go. Destroying the site lets held
// answers go, stops the server and joins its thread. A site whose answers use
// members of its own calls Stop() in its destructor, before they go.
class CountingSite : public LoopbackSite {
public:
    CountingSite() = default;
    ~CountingSite() { Stop(); }

    int Served(const std::string& path) {
        std::lock_guard lock(mutex_);
        return served_[path];
    }
    int ServedTotal() {
        std::lock_guard lock(mutex_);
        int total = 0;
        for (const auto& [path, times] : served_) total += times;
        return total;
    }

    // Lets every held answer go, and any later one through at once.
    void Release() { released_ = true; }

    // Lets held answers go, stops the server and waits for its thread; once.
    void Stop() {
        released_ = true;
        LoopbackSite::Stop();
    }

protected:
    void Count(const std::string& path) {
        std::lock_guard lock(mutex_);
        ++served_[path];
    }

    // Holds the calling answer while `held()` says so, until the site is
    // released or goes, and never past a minute.
    template <class Held>
    void WaitWhile(Held held) const {
        for (int waited = 0; held() && !released_ && waited < 60000; waited += 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    void WaitForRelease() const {
        WaitWhile([] { return true; });
    }

private:
    std::atomic<bool> released_{false};
    std::mutex mutex_;
    std::map<std::string, int> served_;
};

}  // namespace novel::test
