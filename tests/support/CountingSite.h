#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace novel::test {

// A hand-made site on loopback for the tests that drive the program against
// one. A site adds its routes to Server() and then calls Listen(); its
// answers call Count to be counted by path, and may be held in
// WaitForRelease until the test lets them go. Destroying the site lets held
// answers go, stops the server and joins its thread. A site whose answers use
// members of its own calls Stop() in its destructor, before they go.
class CountingSite {
public:
    CountingSite() = default;
    ~CountingSite() { Stop(); }
    CountingSite(const CountingSite&) = delete;
    CountingSite& operator=(const CountingSite&) = delete;

    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int Port() const { return port_; }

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
        if (!thread_.joinable()) return;
        server_.stop();
        thread_.join();
    }

protected:
    httplib::Server& Server() { return server_; }

    // Serves the routes added so far on a free port, on a thread of its own.
    void Listen() {
        server_.set_keep_alive_max_count(1);  // no idle connection holds up stop()
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }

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
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> released_{false};
    std::mutex mutex_;
    std::map<std::string, int> served_;
};

}  // namespace novel::test
