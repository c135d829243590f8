#pragma once

#include <string>
#include <vector>

#include "tests/support/CountingSite.h"

namespace novel::test {

// A third novel site beside the demo library's two, for searches across
// sources: a UTF-8 site that searches by name (/s?q=) and by author (/a?q=)
// and answers a list of <li> rows. It can hold its answers (Hold) until
// released, and counts the searches it answered.
class ThirdSearchSite : public CountingSite {
public:
    struct Book {
        std::string name;    // UTF-8, as the site writes it (blanks and all)
        std::string author;  // UTF-8
        std::string path;    // "/book/1/"
    };

    explicit ThirdSearchSite(std::vector<Book> books) : books_(std::move(books)) {
        Server().Get("/s", [this](const httplib::Request& request, httplib::Response& response) {
            Answer(request, response, false);
        });
        Server().Get("/a", [this](const httplib::Request& request, httplib::Response& response) {
            Answer(request, response, true);
        });
    }
    ~ThirdSearchSite() { Stop(); }

    // Searches wait until Release (or the site goes).
    void Hold() { held_ = true; }
    int Searches() { return Served("/s") + Served("/a"); }

    // Its source file: `name` (UTF-8), with `extra` search fields
    // ("\"interval\": 60,").
    std::string SourceJson(const std::string& name, const std::string& extra = "") const {
        return R"({"name": ")" + name + R"(", "base": ")" + Base() + R"(", "encoding": "utf-8",
  "list": {"pattern": "<a>(.*?)</a>", "fields": [1, 0, 0, 0, 0, 0, 0]},
  "search": {"path": "/s?q={key}", "authorPath": "/a?q={key}", )" +
               extra + R"(
             "pattern": "<li><b>(.*?)</b><i>(.*?)</i><a href=\"(.*?)\">", "fields": [1, 3, 0, 2, 0, 0, 0]},
  "contents": {"pattern": "<dd><a href=\"(.*?)\">(.*?)</a></dd>"},
  "chapter": {"pattern": "<div id=\"txt\">(.*?)</div>"}})";
    }

private:
    void Answer(const httplib::Request& request, httplib::Response& response, bool byAuthor) {
        if (held_) WaitForRelease();
        const std::string key = request.get_param_value("q");
        std::string page = "<html><body><ul>\n";
        for (const Book& book : books_) {
            const bool hit = byAuthor ? book.author == key : book.name.find(key) != std::string::npos;
            if (hit && !key.empty())
                page += "<li><b>" + book.name + "</b><i>" + book.author + "</i><a href=\"" + book.path +
                        "\">read</a></li>\n";
        }
        page += "</ul></body></html>";
        response.set_content(page, "text/html; charset=utf-8");
        Count(request.path);
    }

    std::vector<Book> books_;
    std::atomic<bool> held_{false};
};

}  // namespace novel::test
