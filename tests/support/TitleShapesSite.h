#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "tests/support/LoopbackSite.h"

namespace novel::test {

// A third novel site on loopback that writes chapter titles its own way,
// for moving a book from the demo library to it: one book, its contents
// headed by volumes (not chapters), its titles as the test gives them (in
// digits, renamed, a chapter left out). UTF-8; Source() is its source file.
// Chapter requests are counted, so a test sees what was fetched.
class TitleShapesSite : public LoopbackSite {
public:
    struct Chapter {
        std::string title;  // UTF-8
        std::string text;
    };

    TitleShapesSite(std::string name, std::string author, std::vector<Chapter> chapters)
        : name_(std::move(name)), author_(std::move(author)), chapters_(std::move(chapters)) {
        Server().Get("/s", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content("<ul>" + Row() + "</ul>", "text/html; charset=utf-8");
        });
        Server().Get("/list/", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content("<ul>" + Row() + "</ul>", "text/html; charset=utf-8");
        });
        Server().Get("/b/7/", [this](const httplib::Request&, httplib::Response& res) {
            std::string page = "<h1>" + name_ + "</h1><p>作者：" + author_ + "</p>\n";
            for (std::size_t i = 0; i < chapters_.size(); ++i) {
                if (i % 10 == 0) page += "<h3>第" + std::to_string(i / 10 + 1) + "卷</h3>\n";
                page += "<li><a href=\"" + std::to_string(i + 1) + ".html\">" + chapters_[i].title +
                        "</a></li>\n";
            }
            res.set_content(page, "text/html; charset=utf-8");
        });
        Server().Get(R"(/b/7/(\d+)\.html)", [this](const httplib::Request& req, httplib::Response& res) {
            ++chapterRequests;
            const std::size_t n = std::stoul(req.matches[1]);
            if (n == 0 || n > chapters_.size()) {
                res.status = 404;
                return;
            }
            res.set_content("<div id=\"text\">" + chapters_[n - 1].text + "</div>",
                            "text/html; charset=utf-8");
        });
    }
    ~TitleShapesSite() { Stop(); }

    std::string BookAddress() const { return Url("/b/7/"); }
    std::string ChapterAddress(int n) const { return Url("/b/7/" + std::to_string(n) + ".html"); }

    // Its source file (UTF-8 JSON), named `sourceName`.
    std::string Source(const std::string& sourceName) const {
        const std::string row =
            R"(<li class=\"book\"><a href=\"([^\"]*)\">(.*?)</a> <span>(.*?)</span> <em>(.*?)</em></li>)";
        return R"({"name": ")" + sourceName + R"(", "base": ")" + Base() +
               R"(", "encoding": "utf-8", "categories": [{"caption": "全部", "path": "/list/"}],
  "list": {"pattern": ")" +
               row + R"(", "fields": [2, 1, 4, 3, 0, 0, 0]},
  "search": {"path": "/s?q={key}", "keyEncoding": "utf-8", "pattern": ")" +
               row +
               R"(", "fields": [2, 1, 4, 3, 0, 0, 0]},
  "contents": {"pattern": "<li><a href=\"([^\"]*)\">(.*?)</a></li>", "address": 1, "title": 2},
  "chapter": {"start": "<div id=\"text\">", "end": "</div>"}})";
    }

    std::atomic<int> chapterRequests{0};

private:
    std::string Row() const {
        const std::string latest = chapters_.empty() ? std::string() : chapters_.back().title;
        return "<li class=\"book\"><a href=\"/b/7/\">" + name_ + "</a> <span>" + author_ + "</span> <em>" +
               latest + "</em></li>";
    }

    std::string name_, author_;
    std::vector<Chapter> chapters_;
};

}  // namespace novel::test
