#pragma once

#include <httplib.h>

#include <string>

#include "reader/SourceFile.h"
#include "tests/support/LoopbackSite.h"

namespace novel::test {

// A book of one chapter whose pages never end: /book/ lists /book/c1.html,
// and each page of it is 300 KB of text naming a new next page. Joined, they
// pass any body cap of a few megabytes at their fourth page or so.
class EndlessNextSite : public LoopbackSite {
public:
    EndlessNextSite() {
        Server().Get("/book/", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<ul><li><a href=\"c1.html\">T1</a></li></ul>", "text/html");
        });
        Server().Get(R"(/book/c1\.html(x*))",
                     [](const httplib::Request& request, httplib::Response& response) {
                         response.set_content("<div id=txt>" + std::string(300 * 1024, 'w') +
                                                  "</div><a id=n href=\"c1.html" +
                                                  std::string(request.matches[1]) + "x\">",
                                              "text/html");
                     });
        Listen();
    }

    std::string Book() const { return Url("/book/"); }
    std::string Chapter() const { return Url("/book/c1.html"); }
};

// A UTF-8 source of that site that follows its next pages (its base a
// stand-in: the pages' addresses are absolute).
inline std::string EndlessNextSourceJson() {
    return R"({"name": "j", "base": "http://127.0.0.1:1", "encoding": "utf-8",
        "list": {"pattern": "<b>(.*?)</b>", "fields": [1, 0, 0, 0, 0, 0, 0]},
        "search": {"path": "/s?q={key}", "pattern": "<b>(.*?)</b>", "fields": [1, 0, 0, 0, 0, 0, 0]},
        "contents": {"pattern": "<li><a href=\"(.*?)\">(.*?)</a></li>"},
        "chapter": {"pattern": "<div id=txt>(.*?)</div>", "next": "<a id=n href=\"(.*?)\">"}})";
}
inline Source EndlessNextSource() {
    SourceLoad load = ParseSource(EndlessNextSourceJson(), "j.json");
    return load.Ok() ? *load.source : Source();
}

}  // namespace novel::test
