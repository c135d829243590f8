/*
 * Builds the benchmark pages from the demo catalog on first call and keeps each in a
 * function-local static, so every later call returns the same text by reference. The 50 KB chapter
 * is one chapter page with the texts of later chapters spliced into its content block. Filler
 * makes page-like text of an exact size, and BenchFolder makes a fresh temporary folder with its
 * html folder and deletes the whole tree when destroyed.
 */
#include "BenchPages.h"

#include <cstdlib>
#include <filesystem>

#include "demo/DemoCatalog.h"
#include "demo/DemoPages.h"
#include "reader/SitePatterns.h"
#include "reader/SiteReader.h"

namespace novel::bench {

const Text& ListPage() {
    static const Text page = [] {
        const demo::DemoCatalog catalog(demo::DemoCatalogSize{.rowsPerList = 3000, .bigBookChapters = 200});
        return demo::CategoryListPage(catalog, "http://127.0.0.1:8080", 1);
    }();
    return page;
}

const Text& ContentsPage10k() {
    static const Text page = [] {
        const demo::DemoCatalog catalog(demo::DemoCatalogSize{.rowsPerList = 30, .bigBookChapters = 10000});
        return demo::ContentsPage(*catalog.SortBooks(1).front());
    }();
    return page;
}

const Text& ChapterPage50k() {
    // One demo chapter with the texts of the following chapters put into its
    // content block until the block holds about 50 KB.
    static const Text page = [] {
        const demo::DemoCatalog catalog;
        const demo::DemoBook& book = *catalog.SortBooks(1).front();
        Text first = demo::ChapterPage(book, 1);
        // The last "</div>" before this end marker closes the content block, so the insertion
        // below lands inside that block.
        const std::size_t at = first.find(kChapterEndMarker);
        Text text;
        // The loop stops once 50 KB is reached or the book runs out, so the result can pass 50 KB
        // by up to one chapter.
        for (int chapter = 2; text.size() < 50 * 1024 && chapter <= book.chapterCount; ++chapter) {
            const Text other = demo::ChapterPage(book, chapter);
            const std::size_t start = other.find(kChapterStartMarker) + kChapterStartMarker.size();
            const std::size_t end = other.find("</div>", start);
            text += "<br />\r\n<br />\r\n" + other.substr(start, end - start);
        }
        first.insert(first.rfind("</div>", at), text);
        return first;
    }();
    return page;
}

Text Filler(std::size_t megabytes) {
    static const std::string_view line =
        "<li><a href=\"12345.html\">filler line of a large page</a></li>\r\n";
    Text out;
    out.reserve(megabytes << 20);
    while (out.size() + line.size() <= (megabytes << 20)) out += line;
    out.append((megabytes << 20) - out.size(), 'x');
    return out;
}

BenchFolder::BenchFolder() {
    const char* parent = std::getenv("TMPDIR");
    std::string name = JoinPath(parent && *parent ? parent : "/tmp", "novel-bench-XXXXXX");
    // mkdtemp rewrites the X's inside name's own buffer and returns null on failure, in which case
    // /tmp is used.
    path_ = mkdtemp(name.data()) ? name : "/tmp";
    MakeFolders(HtmlFolder(path_));
}

BenchFolder::~BenchFolder() {
    std::error_code error;
    // The error_code overload reports failure instead of throwing, which keeps the destructor from
    // throwing.
    std::filesystem::remove_all(path_, error);
}

}  // namespace novel::bench
