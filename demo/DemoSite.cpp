#include "demo/DemoSite.h"

#include <charconv>

#include "demo/DemoPages.h"
#include "demo/DemoText.h"

namespace novel::demo {
namespace {

// Every HTML answer, 404 pages included, is labeled GBK; only the notice document is sent as
// text/plain.
constexpr const char* kHtml = "text/html; charset=gbk";

DemoResponse Page(Text body) { return {200, kHtml, std::move(body)}; }
DemoResponse NotFound() { return {404, kHtml, NotFoundPage()}; }

// Returns -1 for any character that is not a hexadecimal digit, so callers can test each digit
// with ">= 0".
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

Text PercentDecode(std::string_view text) {
    Text out;
    out.reserve(text.size());
    // Decodes byte by byte and never converts characters, so "%D6%D0" stays the two raw GBK bytes
    // 0xD6 0xD0. "a+b" gives "a b", and a trailing "%4" is copied as it is.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Names are compared before decoding and the first matching pair wins. For "a=1&b=%31&b=2", asking
// for "b" gives "1". A bare "b" with no "=" gives an empty value rather than nothing.
std::optional<Text> QueryValue(std::string_view query, std::string_view name) {
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        const auto eq = pair.find('=');
        if (pair.substr(0, eq) == name)
            return PercentDecode(eq == std::string_view::npos ? "" : pair.substr(eq + 1));
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return std::nullopt;
}

DemoSite::DemoSite(DemoSiteOptions options, std::string_view cipherKey)
    : options_(std::move(options)), key_(cipherKey), catalog_(options_.size) {}

DemoResponse DemoSite::Respond(std::string_view target, std::string_view baseAddress) const {
    // A request sent through a proxy names the whole address; the site answers
    // it like its own path, so the demo server can stand in as a proxy.
    if (Consume(target, "http://")) {
        const auto slash = target.find('/');
        target = slash == std::string_view::npos ? std::string_view("/") : target.substr(slash);
    }
    const auto question = target.find('?');
    std::string_view path = target.substr(0, question);
    const std::string_view query = question == std::string_view::npos ? "" : target.substr(question + 1);

    if (path == "/1_2.txt") return {200, "text/plain", NoticeDocument(options_.notice, baseAddress, key_)};
    if (path == "/modules/article/search.php") return Search(query, baseAddress);
    if (path == "/modules/article/articlelist.php") {
        if (QueryValue(query, "fullflag") != Text("1")) return NotFound();
        return Page(FullListPage(catalog_, baseAddress));
    }
    // This test must come before the "/book/" one below, or "/book/sort3/0/1.htm" would be taken
    // as a book file.
    if (Consume(path, "/book/sort")) {
        // "/book/sort<N>/0/1.htm" with N from 1 to 7.
        if (path.size() == 9 && path.substr(1) == "/0/1.htm" && path[0] >= '1' && path[0] <= '7')
            return Page(CategoryListPage(catalog_, baseAddress, path[0] - '0'));
        return NotFound();
    }
    if (Consume(path, "/book/")) return BookFile(path);
    // Only the four names in kAds are served, each as its slot number 0 to 3; any other "/ads/"
    // path ends in the 404 below.
    if (Consume(path, "/ads/")) {
        static constexpr std::string_view kAds[] = {"text.html", "a1.html", "a2.html", "a3.html"};
        for (int slot = 0; slot < 4; ++slot)
            if (path == kAds[slot]) return Page(AdPage(slot));
    }
    return NotFound();
}

DemoResponse DemoSite::Search(std::string_view query, std::string_view baseAddress) const {
    // A missing searchtype searches by title. "author" searches by author, and any other value is
    // a 404. A missing searchkey searches with empty text.
    const auto type = QueryValue(query, "searchtype");
    const bool byAuthor = type == Text("author");
    if (type && !byAuthor && *type != "articlename") return NotFound();
    return Page(SearchPage(catalog_, baseAddress, QueryValue(query, "searchkey").value_or(Text()), byAuthor));
}

// "<id>/index.html" or "<id>/<chapter id>.html".
DemoResponse DemoSite::BookFile(std::string_view rest) const {
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) return NotFound();
    const DemoBook* book = catalog_.FindBook(WholeNumber(rest.substr(0, slash)));
    std::string_view file = rest.substr(slash + 1);
    if (book == nullptr) return NotFound();
    if (file == "index.html") return Page(ContentsPage(*book));
    // ".html" alone is rejected by the size test. "12/3456.html" asks book 12 for chapter id 3456,
    // which ChapterNumber maps to the chapter's place in the book; 0 means the book has no such
    // chapter.
    if (file.size() <= 5 || file.substr(file.size() - 5) != ".html") return NotFound();
    const int chapter = DemoCatalog::ChapterNumber(*book, WholeNumber(file.substr(0, file.size() - 5)));
    if (chapter == 0) return NotFound();
    return Page(ChapterPage(*book, chapter));
}

}  // namespace novel::demo
