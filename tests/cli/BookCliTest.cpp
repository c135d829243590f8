/*
 * Runs the command-line program as a child process against an in-process demo server that serves
 * two sites. It checks what the download, export, chapter, shelf and updates commands print, which
 * exit status they give, and what they leave in the chapter store file library.db inside a fresh
 * test folder. Before each test the fixture starts the server and records both base addresses; Run
 * puts the folder, the first site and the store path ahead of every command, and RunSecond also
 * names the yunge source and the second site. Several tests destroy the server part way through,
 * so later runs can only use what the store holds; book data needed after that point is copied
 * first.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>

#include "CliRunner.h"
#include "demo/DemoSecondSite.h"
#include "demo/DemoServer.h"
#include "reader/PageBuilders.h"
#include "reader/SiteReader.h"
#include "reader/SourceCatalog.h"
#include "reader/SourceFile.h"
#include "runtime/core/Gbk.h"
#include "store/ChapterStore.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestFolder.h"

namespace novel::cli::test {
namespace {

// The download, export and updates commands against the demo library.
class BookCliTest : public ::testing::Test {
protected:
    // Stops the test at once when the temporary folder or the demo server could not be made; the
    // addresses are read only once the server is known to be up.
    void SetUp() override {
        ASSERT_TRUE(made_.Made());
        dir = made_.path;
        ASSERT_TRUE(site->Ok());
        base = site->BaseAddress();
        second = site->SecondBaseAddress();
    }

    // The fixture's options go in front of the test's arguments. A test's own global option, such
    // as --request-gap, therefore still comes before its command.
    CliResult Run(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--folder", dir, "--site", base, "--store", Path("library.db")});
        return CliRunner(dir).Run(args);
    }
    // The same against the second demo site, read with its own source.
    CliResult RunSecond(std::vector<std::string> args) const {
        args.insert(args.begin(),
                    {"--folder", dir, "--source", "yunge", "--site", second, "--store", Path("library.db")});
        return CliRunner(dir).Run(args);
    }
    // A second-site book whose title carries 𠮷, with contents over more
    // than one page.
    const demo::DemoBook& SecondSiteBook() const {
        // Takes the first book whose id is a multiple of three and whose chapter count is above
        // one second-site contents page but at most 80.
        for (const demo::DemoBook& book : site->Site().Catalog().Books())
            if (book.id % 3 == 0 && book.chapterCount > demo::DemoSecondSite::kChaptersPerPage &&
                book.chapterCount <= 80)
                return book;
        // Falls back to the catalog's first book when no book matches.
        return site->Site().Catalog().Books().front();
    }
    std::string SecondSiteAddress(const demo::DemoBook& book) const {
        return site->SecondBaseAddress() + demo::DemoSecondSite::BookPath(book);
    }
    std::string Path(const char* name) const { return dir + "/" + name; }
    // Opens a new handle on each call. On failure the expectation records the status message and a
    // null pointer is returned.
    std::unique_ptr<ChapterStore> Store() const {
        StoreOpenResult opened = ChapterStore::Open(Path("library.db"));
        EXPECT_TRUE(opened.store) << opened.status.message;
        return std::move(opened.store);
    }
    // The absolute contents address, which is the key the store uses for a book even when the
    // command was given only the bare path.
    std::string Book(int id) const { return base + "/book/" + std::to_string(id) + "/index.html"; }

    novel::test::TestFolder made_{"novel-book-cli"};
    std::string dir;
    // Held by pointer so that a test can reset it and take both demo sites down in the middle of
    // the test.
    std::unique_ptr<demo::DemoServer> site = std::make_unique<demo::DemoServer>();
    std::string base;
    std::string second;
};

TEST_F(BookCliTest, DownloadStoresTheRangeThenTheRestWithProgressOnStandardError) {
    // Chapters 3 through 7 inclusive, five in all, are fetched. Progress and the summary go to
    // standard error, and standard output stays empty.
    CliResult r = Run({"download", "/book/1001/index.html", "--from", "3", "--to", "7", "--gap", "0",
                       "--name", "N", "--author", "A"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("download 5/5"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("stored 5 chapters, 0 were stored before, 0 failed, of 5"), std::string::npos)
        << r.err;
    // Rows are numbered from 1. With --from 3, row 2 is absent and row 3 is present, and the whole
    // 200-row contents list is stored although only five chapters were.
    auto store = Store();
    EXPECT_EQ(store->Stats().chapters, 5);
    EXPECT_EQ(store->Book(Book(1001))->name, "N");
    EXPECT_EQ(store->Book(Book(1001))->author, "A");
    const ChapterRows contents = store->Contents(Book(1001));
    ASSERT_EQ(contents.Rows(), 200u);
    EXPECT_FALSE(store->HasChapter(contents.Row(2).address));
    EXPECT_TRUE(store->HasChapter(contents.Row(3).address));
    // Releases this handle before the next run; the later check opens a new one to see what that
    // run wrote.
    store.reset();

    // No range is given this time, so the 195 chapters not yet stored are fetched, four at a time.
    r = Run({"download", Book(1001), "--gap", "0", "--jobs", "4"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Not a terminal: a line once the count passes 100 (chapters finish
    // several at a time, so it may say 101 or more) and the last.
    EXPECT_TRUE(std::regex_search(r.err, std::regex("download 1[0-9][0-9]/200"))) << r.err;
    EXPECT_NE(r.err.find("download 200/200"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("stored 195 chapters, 5 were stored before, 0 failed"), std::string::npos) << r.err;
    EXPECT_EQ(Store()->Stats().chapters, 200);
}

// Chapters that fail are listed with their reasons and the exit status is 1;
// a stand-in page is not stored and counts as failed.
TEST_F(BookCliTest, DownloadListsWhatFailedAndExitsOne) {
    const std::string text(400, 'x');
    novel::test::LoopbackServer server([&](novel::test::Connection& connection, const std::string& request) {
        // Matches only when the request line starts with "GET ", then the path, then a space. For
        // example "GET /b/1.html HTTP/1.1" fails has("/b/") because "1" follows "/b/", so the
        // contents branch catches only the contents page.
        const auto has = [&](const char* path) {
            return request.find(std::string("GET ") + path + " ") == 0;
        };
        if (has("/b/"))
            connection.Send(
                novel::test::Response("<li><a href=\"1.html\">One</a></li><li><a href=\"2.html\">Two</a></li>"
                                      "<li><a href=\"3.html\">Three</a></li>"));
        else if (has("/b/1.html"))
            connection.Send(novel::test::Response("<div id=\"content\">" + text + "<center><div id="));
        else if (has("/b/2.html"))
            connection.Send(novel::test::Response("<div id=\"content\">short<center><div id="));
        else
            connection.Send(novel::test::Response("gone", "404 Not Found"));
    });
    const CliResult r = Run({"download", server.Url("/b/"), "--gap", "0"});
    // Status 1 because two of the three chapters failed, although the run itself finished.
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("stored 1 chapters, 0 were stored before, 2 failed, of 3"), std::string::npos)
        << r.err;
    // Each failure line holds tab-separated fields: the word failed, the row number, the title,
    // the address and the reason.
    EXPECT_NE(r.err.find("failed\t2\tTwo\t" + server.Url("/b/2.html") + "\ta stand-in page"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("failed\t3\tThree\t" + server.Url("/b/3.html") + "\tHTTP 404"), std::string::npos)
        << r.err;
    EXPECT_EQ(Store()->Stats().chapters, 1);
}

TEST_F(BookCliTest, DownloadArgumentsThatMakeNoSenseAreRefused) {
    // Each case is wrong in one way: no address or two addresses, a zero or reversed range, zero
    // jobs, a --gap value it refuses, an option download does not take, an export format or
    // encoding it refuses, an EPUB export without --out, or an extra word after updates.
    const std::vector<std::vector<std::string>> cases = {
        {"download"},
        {"download", "/book/1001/index.html", "/book/1002/index.html"},
        {"download", "/book/1001/index.html", "--from", "0"},
        {"download", "/book/1001/index.html", "--from", "5", "--to", "4"},
        {"download", "/book/1001/index.html", "--jobs", "0"},
        {"download", "/book/1001/index.html", "--gap", "9-1"},
        {"download", "/book/1001/index.html", "--count", "3"},
        {"export", "/book/1001/index.html", "--format", "pdf", "--out", "x"},
        {"export", "/book/1001/index.html", "--format", "epub"},
        {"export", "/book/1001/index.html", "--format", "epub", "--encoding", "gbk", "--out", "x"},
        {"updates", "extra"},
    };
    for (const auto& args : cases) {
        const CliResult r = Run(args);
        EXPECT_EQ(r.exitCode, 2) << args.back();
        EXPECT_NE(r.err.find("--help"), std::string::npos) << r.err;
    }
    // No case created x, so each refusal comes before any output file is opened.
    EXPECT_FALSE(std::filesystem::exists(Path("x")));
}

// The demo books as EPUB pass epubcheck; chapters not stored were fetched first.
TEST_F(BookCliTest, ExportedEpubsPassEpubcheck) {
    // NOVEL_EPUBCHECK is a string given by the build; when it is empty there is no checker to run.
    if (std::string(NOVEL_EPUBCHECK).empty()) GTEST_SKIP() << "epubcheck is not installed";
    // Only chapters up to 4 of book 1002 are stored, so its export must fetch the rest itself.
    ASSERT_EQ(Run({"download", "/book/1002/index.html", "--gap", "0", "--to", "4"}).exitCode, 0);
    const auto epubcheck = [&](const std::string& what, const std::string& out) {
        const std::string report = Path("report.txt");
        // The command goes through the shell. Both of the checker's streams land in report.txt,
        // which is read back so that warnings and errors are caught beside the exit status.
        const int status = std::system(
            (std::string(NOVEL_EPUBCHECK) + " --failonwarnings " + out + " >" + report + " 2>&1").c_str());
        const std::string said = ReadFile(report);
        EXPECT_EQ(status, 0) << what << ": " << said;
        EXPECT_EQ(said.find("WARNING"), std::string::npos) << said;
        EXPECT_EQ(said.find("ERROR"), std::string::npos) << said;
    };
    for (const int id : {1001, 1002}) {
        const std::string out = Path("book.epub");
        const CliResult r =
            Run({"--request-gap", "0", "export", "/book/" + std::to_string(id) + "/index.html", "--format",
                 "epub", "--name", "Book", "--author", "Writer", "--out", out});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        epubcheck(std::to_string(id), out);
    }
    // A book of the second site: its chapters joined from two pages, its
    // title and text with characters GBK lacks.
    const demo::DemoBook book = SecondSiteBook();  // a copy: the site goes away
    const std::string out = Path("second.epub");
    const CliResult r =
        RunSecond({"--request-gap", "0", "export", SecondSiteAddress(book), "--format", "epub", "--name",
                   Utf8ToGbk(demo::DemoSecondSite::Title(book)), "--out", out});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    epubcheck(SecondSiteAddress(book), out);
}

// A second-site book through every store command, read with the source its
// address names: the chapter shown from the store is the fetched page, the
// whole book is kept and exported, and its new chapters are found.
TEST_F(BookCliTest, ASecondSiteBookIsKeptExportedAndCheckedWithItsOwnSource) {
    // The same source that --source yunge selects, parsed here so the test can fetch the expected
    // chapter page without the program.
    const SourceLoad load = ParseSource(SecondDemoSourceJson(), "yunge.json");
    ASSERT_TRUE(load.Ok());
    const Source& source = *load.source;
    const demo::DemoBook book = SecondSiteBook();  // a copy: the site goes away
    const std::string address = SecondSiteAddress(book);
    // Built from the book's path plus the id one past firstChapterId and ".html".
    const std::string chapter = site->SecondBaseAddress() + demo::DemoSecondSite::BookPath(book) +
                                std::to_string(book.firstChapterId + 1) + ".html";
    const Text page = FetchChapterPage(source, chapter, "T").page;
    ASSERT_NE(page.find(Utf8ToGbk("𠮷𪚥2026")), std::string::npos);

    CliResult r = RunSecond({"chapter", "T", chapter});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The chapter command writes html/xs_zj.html byte for byte as the source's page builder made
    // it.
    EXPECT_EQ(ReadFile(Path("html/xs_zj.html")), page);
    r = RunSecond({"download", address, "--gap", "0", "--name", "N"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The chapter command already put that one chapter in the store, so the download stores
    // chapterCount minus 1 and counts 1 as stored before.
    EXPECT_NE(
        r.err.find("stored " + std::to_string(book.chapterCount - 1) + " chapters, 1 were stored before"),
        std::string::npos)
        << r.err;
    EXPECT_EQ(Store()->Contents(address).Rows(), static_cast<std::size_t>(book.chapterCount));

    // On the shelf, with its last chapter not yet known.
    ASSERT_EQ(CliRunner(dir)
                  .Run({"--folder", dir, "shelf", "add", "Second", address, "L", "A", "1", "2", "3"})
                  .exitCode,
              0);
    {
        // The handle lives only in this block, so it is closed before the site is taken down.
        auto store = Store();
        ChapterRows all = store->Contents(address);
        ChapterRows known;
        // Copies rows 1 through Rows() minus 1, dropping the last row. Updates should then find
        // exactly one new chapter and print that row's title.
        for (std::size_t row = 1; row <= all.Rows() - 1; ++row) known.Append(all.Row(row));
        ASSERT_TRUE(store->PutContents(address, known).Ok());
        r = RunSecond({"updates", "--gap", "0"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "Second\t1\t" + all.Row(all.Rows()).title + "\n");
    }

    // The site gone: the chapter and the whole book come from the store.
    site.reset();
    // Removing the page file means its reappearance shows that the chapter command rebuilt it from
    // the store.
    std::filesystem::remove(Path("html/xs_zj.html"));
    r = RunSecond({"chapter", "T", chapter});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadFile(Path("html/xs_zj.html")), page);
    r = RunSecond({"export", address, "--format", "txt", "--out", Path("second.txt")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string text = ReadFile(Path("second.txt"));
    std::size_t lines = 0;
    // Counts every occurrence, moving one byte past each find. The expectation is two per chapter.
    for (std::size_t at = text.find("𠮷𪚥2026"); at != std::string::npos; at = text.find("𠮷𪚥2026", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u * static_cast<std::size_t>(book.chapterCount));
    EXPECT_EQ(text.find("云阁书苑"), std::string::npos);
}

// Name and author: the store's when the options do not say; without the
// site, the stored chapters are exported and the rest listed as missing.
TEST_F(BookCliTest, TxtExportTakesTheStoredNameAndListsWhatIsMissing) {
    // Stores the first three chapters together with the name and author given on the command line.
    ASSERT_EQ(Run({"download", "/book/1002/index.html", "--gap", "0", "--to", "3", "--name", "Stored",
                   "--author", "Who"})
                  .exitCode,
              0);
    const int chapters = static_cast<int>(Store()->Contents(Book(1002)).Rows());
    const std::string book = Book(1002);
    site.reset();  // the site is gone
    const CliResult r = Run({"export", book, "--format", "txt", "--out", Path("book.txt")});
    // Status 1 because every chapter past the third is missing and the site can no longer supply
    // it.
    EXPECT_EQ(r.exitCode, 1) << r.err;
    const std::string text = ReadFile(Path("book.txt"));
    // Allows up to 3 bytes ahead of the name, the length of a UTF-8 byte order mark. A name that
    // is not found gives npos, which fails the check.
    EXPECT_LE(text.find("Stored\r\n"), 3u) << text.substr(0, 100);  // after a byte order mark, if any
    EXPECT_NE(text.find("Who"), std::string::npos);
    // The missing count is the number of contents rows minus the 3 stored chapters.
    EXPECT_NE(r.err.find(std::to_string(chapters - 3)), std::string::npos) << r.err;
}

// A book kept by its address alone is named by its contents page, with
// either site's source; a name given on the command line wins. Its TXT
// starts with those lines.
TEST_F(BookCliTest, ABookKeptByItsAddressAloneIsNamedByItsContentsPage) {
    // Points into the server's catalog, so it is used only while the server is alive.
    const demo::DemoBook* first = nullptr;
    for (const demo::DemoBook& book : site->Site().Catalog().Books())
        if (book.id == 1001) first = &book;
    ASSERT_NE(first, nullptr);
    const demo::DemoBook second = SecondSiteBook();
    const std::string secondTitle = demo::DemoSecondSite::Title(second);
    // Name and author are the bytes the store should hold: GBK for the first site, GB18030 for the
    // second. An empty author is not checked.
    struct Case {
        std::string address;
        bool secondSite;
        std::vector<std::string> options;
        Text name, author;
    } cases[] = {
        {Book(1001), false, {}, Utf8ToGbk(first->title), Utf8ToGbk(first->author)},
        {SecondSiteAddress(second), true, {}, Utf8ToGb18030(secondTitle), Utf8ToGb18030(second.author)},
        {Book(1002), false, {"--name", "Given"}, "Given", ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"download", c.address, "--gap", "0", "--to", "2"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliResult r = c.secondSite ? RunSecond(args) : Run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const std::optional<StoredBook> stored = Store()->Book(c.address);
        ASSERT_TRUE(stored) << c.address;
        EXPECT_EQ(stored->name, c.name) << c.address;
        if (!c.author.empty()) {
            EXPECT_EQ(stored->author, c.author) << c.address;
        }
    }
    const std::string out = Path("first.txt");
    const CliResult r = Run({"--request-gap", "0", "export", Book(1001), "--format", "txt", "--out", out});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The TXT export is expected in UTF-8, starting with the title, then 作者： and the author, each
    // line ending in CRLF. rfind at offset 0 returns 0 only when the file begins with them.
    EXPECT_EQ(ReadFile(out).rfind(first->title + "\r\n作者：" + first->author + "\r\n", 0), 0u)
        << ReadFile(out).substr(0, 200);
}

TEST_F(BookCliTest, UpdatesPrintsTheNewChaptersOfEveryShelfBook) {
    for (const int id : {1001, 1002}) {
        const std::string address = "/book/" + std::to_string(id) + "/index.html";
        // Both books go on the shelf by bare path, each with the same seven fields after its name.
        ASSERT_EQ(CliRunner(dir)
                      .Run({"--folder", dir, "shelf", "add", "Book" + std::to_string(id), address, "L", "A",
                            "1", "2", "3"})
                      .exitCode,
                  0);
    }
    // The store knew book 1001 without its chapters 5 and 6 and its last one.
    auto store = Store();
    {
        // Fetching only chapter 1 stores the full contents list of book 1001.
        ASSERT_EQ(Run({"download", "/book/1001/index.html", "--gap", "0", "--to", "1"}).exitCode, 0);
        ChapterRows all = store->Contents(Book(1001));
        ChapterRows known;
        // Keeps rows 1 through Rows() minus 1 except rows 5 and 6. The store thus lacks rows 5, 6
        // and the last one, three in all, and the printed title is row 5's. Book 1002 was never
        // downloaded and prints 0 with an empty title.
        for (std::size_t i = 1; i < all.Rows(); ++i) {
            if (i == 5 || i == 6) continue;
            known.Append(all.Row(i));
        }
        ASSERT_TRUE(store->PutContents(Book(1001), known).Ok());
        const CliResult r = Run({"updates", "--gap", "0"});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "Book1001\t3\t" + all.Row(5).title + "\nBook1002\t0\t\n");
    }
    // The updates run recorded the count in the store. The next updates run therefore finds
    // nothing new for either book.
    EXPECT_EQ(store->NewChapters(Book(1001)), 3);
    const CliResult again = Run({"updates", "--gap", "0"});
    EXPECT_EQ(again.out, "Book1001\t0\t\nBook1002\t0\t\n");
}

}  // namespace
}  // namespace novel::cli::test
