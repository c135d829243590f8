// Writes the seed inputs of every fuzz target from the demo library, a few
// small files each, into <folder>/<target>/.
#include <cstdio>
#include <string>

#include "demo/DemoNotice.h"
#include "demo/DemoPages.h"
#include "library/Bookshelf.h"
#include "reader/Source.h"
#include "reader/SourceCatalog.h"
#include "runtime/core/Gbk.h"
#include "runtime/core/Settings.h"

namespace {

using novel::Text;
// The base address built into every generated page, record and address seed.
constexpr std::string_view kBase = "http://127.0.0.1:8080";
// The cap on a seed's size: Seed keeps only the first 4096 bytes, so a 10000-byte page becomes a
// 4096-byte seed.
constexpr std::size_t kMaxSeed = 4096;

void Seed(const std::string& folder, const std::string& target, const std::string& name,
          std::string_view bytes) {
    const std::string dir = folder + "/" + target;
    // The target's folder is made before each write, so seeds can be written in any order.
    novel::MakeFolders(dir);
    novel::WriteWholeFile(dir + "/" + name, bytes.substr(0, kMaxSeed));
}

// The part of a page from the first occurrence of `from`, so a seed holds
// the rows rather than the page's long head.
std::string_view From(std::string_view page, std::string_view from) {
    const std::size_t at = page.find(from);
    // Without the marker the whole page is kept, and the size cap still applies.
    return at == std::string_view::npos ? page : page.substr(at);
}

}  // namespace

int main(int argc, char** argv) {
    // Exactly one argument, the corpus folder; anything else prints the usage and exits with 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    using namespace novel::demo;
    // A small catalog keeps the list, contents and shelf pages short enough to fit under the seed
    // cap.
    const DemoCatalog catalog(DemoCatalogSize{.rowsPerList = 4, .bigBookChapters = 40});
    // `.front()` needs sorts 1 and 2 to each hold at least one book.
    const DemoBook& book = *catalog.SortBooks(1).front();
    const DemoBook& other = *catalog.SortBooks(2).front();

    const Text list = CategoryListPage(catalog, kBase, 1);
    Seed(out, "fuzz_extract_category", "list1", From(list, "<tr><td"));
    Seed(out, "fuzz_extract_category", "list3", From(CategoryListPage(catalog, kBase, 3), "<tr><td"));
    Seed(out, "fuzz_extract_category", "full", From(FullListPage(catalog, kBase), "<tr><td"));

    // A keyword found in several titles, so the answer is a result table.
    std::string common;
    for (const DemoBook& b : catalog.Books()) {
        // Tries three-byte windows of each title, stepping three bytes, and keeps the first one
        // that at least two books match; if none does, `common` stays empty.
        for (std::size_t at = 0; common.empty() && at + 3 <= b.title.size(); at += 3)
            if (catalog.Search(b.title.substr(at, 3), false).size() >= 2) common = b.title.substr(at, 3);
        if (!common.empty()) break;
    }
    // The keyword and the author below are turned into GBK before they go into the search page.
    const Text head = novel::Utf8ToGbk(common);
    Seed(out, "fuzz_extract_search", "many", From(SearchPage(catalog, kBase, head, false), "<tr><td"));
    Seed(out, "fuzz_extract_search", "author",
         From(SearchPage(catalog, kBase, novel::Utf8ToGbk(book.author), true), "<tr><td"));
    // A keyword expected to match nothing, so the seed starts at the main block rather than at a
    // row.
    Seed(out, "fuzz_extract_search", "none",
         From(SearchPage(catalog, kBase, "zzzz", false), "<div class=\"main\""));

    Seed(out, "fuzz_extract_single", "book", From(BookPage(kBase, book), "<div class=\"main\""));
    Seed(out, "fuzz_extract_single", "other", From(BookPage(kBase, other), "<div class=\"main\""));

    Seed(out, "fuzz_extract_contents", "book", From(ContentsPage(book), "<div class=\"list\""));
    Seed(out, "fuzz_extract_contents", "other", From(ContentsPage(other), "<div class=\"list\""));

    Text shelf;
    // One record line per book of sort 1, each ended by CRLF: the title and contents address come
    // from the book, the other five fields are fixed short values.
    for (const DemoBook* b : catalog.SortBooks(1))
        shelf += novel::BookRecordLine({novel::Utf8ToGbk(b->title), ContentsAddress(kBase, *b), "c", "a",
                                        "1K", "13-01-01", "x"}) +
                 "\r\n";
    Seed(out, "fuzz_extract_record", "shelf", shelf);
    // The same shelf seeds both the record pattern and the bookshelf reader.
    Seed(out, "fuzz_bookshelf", "shelf", shelf);
    // The first half of the shelf, which may end inside a record, then a junk line, then the whole
    // shelf again.
    Seed(out, "fuzz_bookshelf", "torn", shelf.substr(0, shelf.size() / 2) + "\r\njunk<<<a\r\n" + shelf);
    // Seven parts split by 0xFF, as BookshelfFuzzer splits its input into the seven fields of a
    // record, with markup-like characters among them.
    Seed(out, "fuzz_bookshelf", "fields",
         "name\xff"
         "http://h/1/\xff"
         "qzx\xff"
         ">>>\xff"
         "&#62;\xff"
         "e\xff"
         "f");

    DemoNotice notice;
    notice.message = novel::Utf8ToGbk("新版本已发布");
    const Text plain = NoticePlainText(notice, kBase);
    Seed(out, "fuzz_extract_notice", "plain", plain);
    Seed(out, "fuzz_extract_notice", "default", NoticePlainText(DemoNotice{}, kBase));
    Seed(out, "fuzz_notice", "plain", plain);
    // The notice enciphered with the default key, the form DecodeNoticeDocument reads.
    Seed(out, "fuzz_notice", "document", NoticeDocument(notice, kBase, novel::kDefaultCipherKey));
    // The plain notice, 0xFF, then a key: NoticeFuzzer takes its second part as the cipher key.
    Seed(out, "fuzz_notice", "keyed",
         plain +
             "\xff"
             "OtherKey");

    Seed(out, "fuzz_address", "plain", ContentsAddress(kBase, book));
    Seed(out, "fuzz_address", "port", "http://example.com:8080/a/b.html?x=1");
    Seed(out, "fuzz_address", "https", "https://example.com/");
    // No scheme and a port above 65535, so the port range check is exercised.
    Seed(out, "fuzz_address", "bare", "example.com:99999");

    // Link targets: 4 bytes of current chapter, 2 of the chapter count, then
    // the folder address and the target.
    const std::string counts("\x05\x00\x00\x00\x28\x00", 6);
    const Text folder = "file:///opt/reader/html/";
    // The part before 0xFF is the folder address and the part after it the clicked target,
    // matching the two-way split in LinkFuzzer.
    Seed(out, "fuzz_link", "chapter", counts + folder + "\xff" + folder + "1234567890id:7");
    Seed(out, "fuzz_link", "previous", counts + folder + "\xff" + folder + novel::Utf8ToGbk("上一页"));
    Seed(out, "fuzz_link", "next", counts + folder + "\xff" + folder + novel::Utf8ToGbk("下一页"));
    // An index too long for any integer type, for the sign and overflow handling.
    Seed(out, "fuzz_link", "sign", counts + folder + "\xff" + folder + "12345678id:-99999999999999999999");

    const Text chapter = ChapterPage(book, 2);
    const Text title = novel::Utf8ToGbk(DemoCatalog::ChapterTitle(book, 2));
    // Four parts split by 0xFF, as PagesFuzzer reads them: book name, chapter title, chapter page
    // from its content marker, and the chapter row's address.
    Seed(out, "fuzz_pages", "chapter",
         novel::Utf8ToGbk(book.title) + "\xff" + title + "\xff" +
             Text(From(chapter, "<div id=\"content\">")) + "\xff" + "3.html");
    // Tags in the name and title, and a chapter page whose markers are cut short.
    Seed(out, "fuzz_pages", "markup",
         "<b>name</b>\xff<script>x</script>\xff<div id=\"content\">a<center><div id=\xff"
         "1.html");

    Seed(out, "fuzz_source_summary", "builtin", novel::BuiltInSourceJson());
    Seed(out, "fuzz_source_summary", "second", novel::SecondDemoSourceJson());
    return 0;
}
