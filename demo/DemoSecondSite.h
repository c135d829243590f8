#pragma once

#include <string>
#include <string_view>

#include "demo/DemoCatalog.h"
#include "demo/DemoSite.h"
#include "runtime/core/Text.h"

namespace novel::demo {

// The demo library's second site: the same books in another shape, the
// shapes real sites have that the first one lacks. UTF-8 pages; category
// lists and contents split over several pages; a search answered by a POST
// form, with the keyword in a highlight inside result names, "&amp;" in
// links, and a single hit answered with a redirect to the book's page;
// volume headings between the chapters; chapters split in two pages, their
// text in <br />-separated lines indented with &emsp; and with ad lines in
// it; some titles and text with characters GBK lacks (𠮷, 𪚥); a cover
// picture on each book's page (DemoCovers.h).
// Immutable after construction.
class DemoSecondSite {
public:
    explicit DemoSecondSite(const DemoCatalog& catalog) : catalog_(catalog) {}

    // `method` "GET" or "POST"; `body` the form of a POST.
    DemoResponse Respond(std::string_view method, std::string_view target, std::string_view body) const;

    // A book's title on this site (some carry 𠮷).
    static std::string Title(const DemoBook& book);
    // The address of a book's page (its contents' first page) on this site.
    static std::string BookPath(const DemoBook& book);

    // How many chapters one contents page lists, and rows one list page.
    static constexpr int kChaptersPerPage = 30;
    static constexpr int kRowsPerPage = 15;

private:
    DemoResponse List(std::string_view path) const;
    DemoResponse Search(std::string_view body) const;
    DemoResponse Book(std::string_view rest) const;
    DemoResponse Cover(std::string_view rest) const;

    const DemoCatalog& catalog_;
};

}  // namespace novel::demo
