#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "TestFolder.h"

namespace novel::test {

// A program the test started, stopped (SIGTERM, then waited for) when it goes.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { Stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `args[0]` (looked up in PATH) with the rest as its arguments;
    // false when it could not be started.
    bool Start(const std::vector<std::string>& args);
    // Waits for it to end on its own; its exit code, -1 when it did not exit.
    int Wait();
    // Ends it and waits for it; nothing when it is not running.
    void Stop();
    bool Running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

// Waits up to `ms` until 127.0.0.1:`port` accepts a connection.
bool WaitForListener(int port, int ms);

// Apache's mod_dav on a free loopback port, run as the test's own instance:
// its configuration, htpasswd file, lock database and served folder are in a
// temporary folder. One user with Basic authentication guards the whole
// tree. Run as root, Apache serves as "nobody", who is given the folders.
class ApacheDav {
public:
    // With a certificate and its key (PEM files), the server speaks TLS.
    ApacheDav(std::string user, std::string password, std::string certificate = {}, std::string key = {});
    // False when the instance could not start (the reason in `problem`).
    bool Started() const { return started_; }
    // "http://127.0.0.1:PORT", https with TLS
    std::string Address() const {
        return (tls_ ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(port_);
    }
    int Port() const { return port_; }
    // The file at `path` (under the served root) as it is on the server's disk.
    std::string ServedFile(const std::string& path) const { return folder_.path + "/dav" + path; }
    // The requests served so far, a line each: "PROPFIND /novel/ 207".
    std::vector<std::string> Requests() const;
    // Ends the server at once (a server killed mid-sync).
    void Kill() { process_.Stop(); }

    std::string problem;

private:
    TestFolder folder_{"novel-apache"};
    ChildProcess process_;
    int port_ = 0;
    bool tls_ = false;
    bool started_ = false;
};

// rclone's WebDAV server over a temporary folder, with one user.
class RcloneDav {
public:
    RcloneDav(const std::string& user, const std::string& password);
    bool Started() const { return started_; }
    std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    TestFolder folder_{"novel-rclone"};
    ChildProcess process_;
    int port_ = 0;
    bool started_ = false;
};

}  // namespace novel::test
