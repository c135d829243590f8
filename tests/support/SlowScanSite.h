#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "reader/SitePatterns.h"
#include "reader/SourceFile.h"
#include "tests/support/LoopbackSite.h"
#include "tests/support/NearMissPage.h"

namespace novel::test {

// A book of one chapter whose page takes seconds to cut: /book/ lists
// /book/c1.html, which is megabytes of near misses for the chapter pattern
// of SlowScanSource (the category row pattern, never matching). Sent() turns
// true once the chapter's last byte has been handed to the connection (it
// may still wait in the connection's buffers for a moment); the page is then
// read and cut for seconds.
class SlowScanSite : public LoopbackSite {
public:
    explicit SlowScanSite(std::size_t chapterBytes = 4u << 20) : page_(NearMissListPage(0, chapterBytes)) {
        Server().Get("/book/", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<ul><li><a href=\"c1.html\">T1</a></li></ul>", "text/html");
        });
        Server().Get("/book/c1.html", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content_provider(page_.size(), "text/html",
                                          [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                              sink.write(page_.data() + offset, page_.size() - offset);
                                              sent_ = true;
                                              return true;
                                          });
        });
        Listen();
    }
    ~SlowScanSite() { Stop(); }

    std::string Book() const { return Url("/book/"); }
    std::string Chapter() const { return Url("/book/c1.html"); }
    // Waits (a generous bound) for the chapter's page to have been sent.
    bool WaitSent() const {
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!sent_ && std::chrono::steady_clock::now() < bound)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return sent_;
    }

private:
    const std::string page_;
    std::atomic<bool> sent_{false};
};

// A UTF-8 source of that site: its chapter pattern backtracks through every
// near miss (about 15 microseconds a byte), so a page of megabytes is cut
// until the step's scan time runs out, seconds later, unless stopped.
inline Source SlowScanSource() {
    std::string pattern;
    for (char c : kCategoryRowPattern) {
        if (c == '"' || c == '\\') pattern += '\\';
        pattern += c;
    }
    const std::string json = R"({"name": "slow", "base": "http://127.0.0.1:1", "encoding": "utf-8",
        "list": {"pattern": "<b>(.*?)</b>", "fields": [1, 0, 0, 0, 0, 0, 0]},
        "search": {"path": "/s?q={key}", "pattern": "<b>(.*?)</b>", "fields": [1, 0, 0, 0, 0, 0, 0]},
        "contents": {"pattern": "<li><a href=\"(.*?)\">(.*?)</a></li>"},
        "chapter": {"pattern": ")" +
                             pattern + R"("}})";
    SourceLoad load = ParseSource(json, "slow.json");
    return load.Ok() ? *load.source : Source();
}

}  // namespace novel::test
