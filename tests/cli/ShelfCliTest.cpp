/*
 * Checks novel-cli's shelf commands and its cover command against the demo library's second site,
 * using a chapter store in a fresh test folder. Each test first downloads chapters and shelves
 * books through the tool, and may also write positions or new-chapter counts straight into the
 * store. It then reads the tool's tab-separated output back through Fields and Lines. PngSize
 * reads the width and height from a PNG header, so a written cover is judged by its size alone.
 * Every Run call adds the same source, site, store and request-gap options, so successive commands
 * share one store file and one shelf.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CliRunner.h"
#include "demo/DemoCovers.h"
#include "demo/DemoSecondSite.h"
#include "demo/DemoServer.h"
#include "runtime/core/Files.h"
#include "store/ChapterStore.h"
#include "tests/support/TestFolder.h"

namespace novel::cli::test {
namespace {

// A width and height pair; the defaulted == lets EXPECT_EQ compare a file's size with an expected
// one, and both fields start at zero, which is what PngSize returns for anything that is not a
// PNG.
struct PictureSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool operator==(const PictureSize&) const = default;
};

// A PNG's size from its header; nothing but zeros for anything else.
PictureSize PngSize(std::string_view bytes) {
    // The 24 bytes are the 8-byte signature, the IHDR chunk's length and type (8 more), then width
    // and height. substr clamps on short input, so a short string fails the signature compare
    // instead of reading past its end.
    if (bytes.substr(0, 8) != "\x89PNG\r\n\x1A\n" || bytes.size() < 24) return {};
    // Reads four bytes at `at` as a big-endian number, as PNG stores them: bytes 00 00 02 58 give
    // 600.
    const auto word = [&](std::size_t at) {
        std::uint32_t value = 0;
        // The cast to unsigned char keeps bytes above 0x7F from sign-extending into the high bits.
        for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    return {word(16), word(20)};
}

// Splits at every tab and keeps empty fields, so "a\t\tb" gives {"a", "", "b"} and an empty line
// gives one empty field. The ten-field checks below count empty columns this way.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
        fields.push_back(line.substr(from, tab - from));
    // The piece after the last tab is always pushed, so n tabs give n + 1 fields.
    fields.push_back(line.substr(from));
    return fields;
}

// Only lines ended by a newline are kept: any text after the last newline is dropped, and "" gives
// no lines.
std::vector<std::string> Lines(const std::string& out) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = out.find('\n', from)) != std::string::npos; from = end + 1)
        lines.push_back(out.substr(from, end - from));
    return lines;
}

// The shelf with places, groups and covers, against the demo library's
// second site, which names a cover on each book's page.
class ShelfCliTest : public ::testing::Test {
protected:
    // The folder and the demo server must both be up before any Run; ASSERT stops the test here if
    // either failed.
    void SetUp() override {
        ASSERT_TRUE(made_.Made());
        ASSERT_TRUE(site.Ok());
    }
    // Picks the "yunge" source at the second site's address and a store in the test folder, so
    // every command reads and writes the same library.db.
    CliResult Run(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--folder", dir, "--source", "yunge", "--site", site.SecondBaseAddress(),
                                   "--store", dir + "/library.db", "--request-gap", "0"});
        return CliRunner(dir).Run(args);
    }
    // The book's page address on the second site; it is also the key the store and shelf use for
    // the book.
    std::string Address(const demo::DemoBook& book) const {
        return site.SecondBaseAddress() + demo::DemoSecondSite::BookPath(book);
    }
    // A small book whose cover is a PNG, and the one whose cover is missing.
    const demo::DemoBook& PngBook() const {
        const auto& catalog = site.Site().Catalog();
        for (const demo::DemoBook& book : catalog.Books()) {
            const demo::DemoCoverPicture* picture = demo::DemoCoverOf(catalog, book);
            if (picture != nullptr && picture->contentType == "image/png" && book.chapterCount <= 40)
                return book;
        }
        return catalog.Books().front();
    }
    // The second book in the catalog is taken as the one without a cover; the cover test checks
    // this through the empty image the store keeps for it.
    const demo::DemoBook& MissingCoverBook() const { return site.Site().Catalog().Books()[1]; }
    // Opens a new handle on each call. EXPECT rather than ASSERT means a failure returns null to
    // the caller, so callers close the handle by scope before the next Run.
    std::unique_ptr<ChapterStore> Store() const {
        StoreOpenResult opened = ChapterStore::Open(dir + "/library.db");
        EXPECT_TRUE(opened.store) << opened.status.message;
        return std::move(opened.store);
    }
    // Passes only --folder, so adding to the shelf needs neither site nor store. The seven fields
    // come back unchanged in the plain list checked further down.
    void AddToShelf(const std::string& name, const std::string& address, const std::string& author) const {
        ASSERT_EQ(CliRunner(dir)
                      .Run({"--folder", dir, "shelf", "add", name, address, "L", author, "1", "2", "3"})
                      .exitCode,
                  0);
    }

    // Declared before dir, so that dir's initializer reads a path that is already built; members
    // are initialized in declaration order.
    novel::test::TestFolder made_{"novel-shelf-cli"};
    std::string dir = made_.path;
    demo::DemoServer site;
};

// Alpha has a place and a group, Beta has new chapters but has never been read, and Gamma is
// unknown to the store. Together they cover each kind of row in the long list.
TEST_F(ShelfCliTest, ListLongTellsPlacesProgressNewChaptersAndGroupsMostRecentlyReadFirst) {
    const demo::DemoBook& read = PngBook();
    const demo::DemoBook& fresh = MissingCoverBook();
    // Two chapters of Alpha's book and one of Beta's are stored, so the store holds both contents
    // lists.
    ASSERT_EQ(Run({"download", Address(read), "--gap", "0", "--to", "2"}).exitCode, 0);
    ASSERT_EQ(Run({"download", Address(fresh), "--gap", "0", "--to", "1"}).exitCode, 0);
    AddToShelf("Alpha", Address(read), "Wu");
    AddToShelf("Beta", Address(fresh), "An");
    // Its address is never downloaded, so the store has no contents for it and its chapter-count
    // column reads 0.
    AddToShelf("Gamma", site.SecondBaseAddress() + "/shu/999999/", "Zed");  // never kept
    {
        // The store is written directly inside this block so the handle is closed before the tool
        // opens the file again.
        auto store = Store();
        const ChapterRows contents = store->Contents(Address(read));
        ASSERT_EQ(contents.Rows(), static_cast<std::size_t>(read.chapterCount));
        // Rows count from 1; the place is row 2 at half the page, which gives the "2" and the
        // title in columns 3 and 4.
        ASSERT_TRUE(store->SavePosition(Address(read), {contents.Row(2).address, 0.5, 0}).Ok());
        // Seven new chapters recorded for Beta; this gives its "7" column and puts it first in the
        // "new" order.
        ASSERT_TRUE(store->AddNewChapters(Address(fresh), 7).Ok());
    }
    ASSERT_EQ(Run({"shelf", "group", Address(read), "武侠"}).exitCode, 0);

    // Long rows have ten fields: name, address, author, chapter number, title, chapter count,
    // percent read, new chapters, time read and group.
    CliResult r = Run({"shelf", "list", "--long"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    const std::vector<std::string> first = Fields(lines[0]);
    ASSERT_EQ(first.size(), 10u) << lines[0];
    const Text title = Store()->Contents(Address(read)).Row(2).title;
    EXPECT_EQ(first[0], "Alpha");
    EXPECT_EQ(first[1], Address(read));
    EXPECT_EQ(first[2], "Wu");
    EXPECT_EQ(first[3], "2");
    EXPECT_EQ(first[4], title);  // no locale: the program's bytes
    EXPECT_EQ(first[5], std::to_string(read.chapterCount));
    // Integer percent: with 30 chapters, 2 * 100 / 30 gives 6.
    EXPECT_EQ(first[6], std::to_string(2 * 100 / read.chapterCount));
    EXPECT_EQ(first[7], "0");
    EXPECT_EQ(first[8].size(), 20u) << first[8];  // 2026-12-14T23:59:59Z
    EXPECT_EQ(first[8].back(), 'Z');
    EXPECT_EQ(first[9], "武侠");
    // Never read: after, in shelf order, with what the store knows.
    EXPECT_EQ(Fields(lines[1]),
              (std::vector<std::string>{"Beta", Address(fresh), "An", "", "",
                                        std::to_string(fresh.chapterCount), "0", "7", "", ""}));
    EXPECT_EQ(Fields(lines[2])[0], "Gamma");
    EXPECT_EQ(Fields(lines[2])[5], "0");

    // Expected orders: by name alphabetically; by author "An" < "Wu" < "Zed"; by new chapters,
    // where Beta's 7 leads and Gamma comes last.
    const struct {
        const char* order;
        std::vector<std::string> names;
    } orders[] = {{"name", {"Alpha", "Beta", "Gamma"}},
                  {"author", {"Beta", "Alpha", "Gamma"}},
                  {"new", {"Beta", "Alpha", "Gamma"}}};
    for (const auto& order : orders) {
        r = Run({"shelf", "list", "--long", "--sort", order.order});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        std::vector<std::string> names;
        for (const std::string& line : Lines(r.out)) names.push_back(Fields(line)[0]);
        EXPECT_EQ(names, order.names) << order.order;
    }

    // Out of the group; the plain list is as it always was.
    ASSERT_EQ(Run({"shelf", "group", Address(read), ""}).exitCode, 0);
    EXPECT_EQ(Fields(Lines(Run({"shelf", "list", "--long"}).out)[0])[9], "");
    EXPECT_EQ(Lines(Run({"shelf", "list"}).out)[0], "Alpha\t" + Address(read) + "\tL\tWu\t1\t2\t3");

    // Each of these is a misuse and exits 2: an unknown sort key, a group command without a group
    // name, and --long on remove.
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"shelf", "list", "--long", "--sort", "colour"},
          std::vector<std::string>{"shelf", "group", Address(read)},
          std::vector<std::string>{"shelf", "remove", "--long", "x"}})
        EXPECT_EQ(Run(wrong).exitCode, 2) << wrong.back();
    // Without --store the group command cannot be carried out and also exits 2.
    EXPECT_EQ(CliRunner(dir).Run({"--folder", dir, "shelf", "group", Address(read), "x"}).exitCode, 2);
}

// A download asks for the book's cover once and keeps it; `cover` writes it
// as PNG at its own size, and the drawn cover for a book without one.
TEST_F(ShelfCliTest, CoversAreKeptOnceAndWrittenAsPngElseDrawn) {
    const demo::DemoBook& pictured = PngBook();
    const demo::DemoBook& missing = MissingCoverBook();
    // Downloading the first chapter is enough to make the tool ask for and keep each book's cover.
    for (const demo::DemoBook* book : {&pictured, &missing})
        ASSERT_EQ(Run({"download", Address(*book), "--gap", "0", "--to", "1"}).exitCode, 0);
    const demo::DemoCoverPicture* picture = demo::DemoCoverOf(site.Site().Catalog(), pictured);
    ASSERT_NE(picture, nullptr);
    {
        auto store = Store();
        ASSERT_TRUE(store->Cover(Address(pictured)));
        EXPECT_EQ(store->Cover(Address(pictured))->image, picture->bytes);
        // A book without a cover still gets a row, with an empty image, so later downloads do not
        // ask for it again.
        ASSERT_TRUE(store->Cover(Address(missing)));  // asked, and kept as none
        EXPECT_EQ(store->Cover(Address(missing))->image, "");
        // Asked once: a cover row stays as it is on the next download.
        ASSERT_TRUE(store->PutCover(Address(pictured), {"x", std::string(picture->bytes), 1}).Ok());
    }
    // The row was overwritten with address "x"; if it still reads "x" after this download, the
    // cover was not asked for again.
    ASSERT_EQ(Run({"download", Address(pictured), "--gap", "0", "--to", "2"}).exitCode, 0);
    EXPECT_EQ(Store()->Cover(Address(pictured))->address, "x");

    const std::string kept = dir + "/kept.png", drawn = dir + "/drawn.png";
#ifndef NOVEL_CLI_DRAWS_COVERS
    // A tool built without the GUI libraries says so and writes nothing.
    const CliResult refused = Run({"cover", Address(pictured), "--out", kept});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("draws no pictures"), std::string::npos) << refused.err;
    EXPECT_FALSE(FileExists(kept));
    return;
#endif
    CliResult r = Run({"cover", Address(pictured), "--out", kept});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Only width and height are compared, so the written file need not be byte for byte the kept
    // cover.
    EXPECT_EQ(PngSize(ReadFile(kept)), PngSize(picture->bytes));
    r = Run({"cover", Address(missing), "--out", drawn});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The drawn cover for a book without a picture comes out 600 by 800.
    EXPECT_EQ(PngSize(ReadFile(drawn)), (PictureSize{600, 800}));

    // A missing --out and an --out in a folder that does not exist both exit 2.
    EXPECT_EQ(Run({"cover", Address(missing)}).exitCode, 2);
    EXPECT_EQ(Run({"cover", Address(missing), "--out", dir + "/no/such/folder/c.png"}).exitCode, 2);
}

}  // namespace
}  // namespace novel::cli::test
