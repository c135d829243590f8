#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>

#include "CliRunner.h"
#include "demo/DemoCatalog.h"
#include "demo/DemoServer.h"
#include "library/Bookshelf.h"
#include "runtime/core/Gbk.h"
#include "store/ChapterStore.h"
#include "tests/support/TestFolder.h"
#include "tests/support/TitleShapesSite.h"

namespace novel::cli::test {
namespace {

using novel::test::TitleShapesSite;

constexpr int kBook = 1002;
const std::string kArrow = " \xA1\xFA ";  // → in the program's encoding

// A demo book read on the first demo site (its titles in Chinese numerals,
// 第十二章 夜雨), moved with novel-cli to a third site that writes them
// otherwise.
class MoveCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(made_.Made());
        dir = made_.path;
        ASSERT_TRUE(site.Ok());
        book = *site.Site().Catalog().FindBook(kBook);
        address = site.BaseAddress() + "/book/" + std::to_string(kBook) + "/index.html";
    }

    CliResult Run(std::vector<std::string> args) const {
        args.insert(args.begin(),
                    {"--folder", dir, "--site", site.BaseAddress(), "--store", dir + "/library.db"});
        return CliRunner(dir).Run(args);
    }
    // The demo book's chapter `n` title without its 第…章 (UTF-8).
    std::string Name(int n) const {
        const std::string title = demo::DemoCatalog::ChapterTitle(book, n);
        return title.substr(title.find(' ') + 1);
    }
    // A third site with the demo book's name and author and `count` chapters titled by `title`.
    std::unique_ptr<TitleShapesSite> ThirdSite(int count, const std::function<std::string(int)>& title,
                                               const std::string& name = {}) {
        std::vector<TitleShapesSite::Chapter> chapters;
        for (int n = 1; n <= count; ++n) chapters.push_back({title(n), std::string(300, 'x')});
        auto third =
            std::make_unique<TitleShapesSite>(name.empty() ? book.title : name, book.author, chapters);
        EXPECT_TRUE(third->Listen());
        std::filesystem::create_directories(dir + "/sources");
        WriteFile(dir + "/sources/third.json", third->Source("第三书站"));
        return third;
    }
    // The book stored with its first chapters, on the shelf between two
    // others, the reader's place in chapter `at`.
    void ReadOnFirstSite(int at) {
        const CliResult downloaded = Run({"download", address, "--to", "5", "--gap", "0", "--name",
                                          Utf8ToGbk(book.title), "--author", Utf8ToGbk(book.author)});
        ASSERT_EQ(downloaded.exitCode, 0) << downloaded.err;
        for (const std::string& record : {std::string("/book/1001/index.html"), address, std::string("/x")})
            ASSERT_EQ(Run({"shelf", "add", "n", record, "c", "a", "w", "u", "s"}).exitCode, 0);
        shelfBefore = ReadFile(dir + "/MyBook.xs");
        const CliResult placed = Run({"position", address, Chapter(at), "0.5"});
        ASSERT_EQ(placed.exitCode, 0) << placed.err;
        EXPECT_EQ(placed.out.substr(0, placed.out.find('\t', placed.out.find('\t') + 1)),
                  Chapter(at) + "\t" + Utf8ToGbk(demo::DemoCatalog::ChapterTitle(book, at)));
    }
    std::string Chapter(int n) const {
        return site.BaseAddress() + "/book/" + std::to_string(kBook) + "/" +
               std::to_string(book.firstChapterId + n - 1) + ".html";
    }
    std::unique_ptr<ChapterStore> Store() const {
        StoreOpenResult opened = ChapterStore::Open(dir + "/library.db");
        EXPECT_TRUE(opened.store) << opened.status.message;
        return std::move(opened.store);
    }
    std::string Old(int n) const {
        return Utf8ToGbk("第" + std::to_string(n) + "章 " + demo::DemoCatalog::ChapterTitle(book, n));
    }

    novel::test::TestFolder made_{"novel-move-cli"};
    std::string dir;
    demo::DemoServer site;
    demo::DemoBook book;
    std::string address;
    std::string shelfBefore;
};

// Titles in digits under volume headings (004 夜雨): the place goes to the
// same title, the chapters already stored are read from the store, and the
// shelf's record alone changes.
TEST_F(MoveCliTest, KeepsThePlaceByTitleAndTheStoredChapters) {
    ReadOnFirstSite(4);
    auto third =
        ThirdSite(9, [&](int n) { return (n < 10 ? "00" : "0") + std::to_string(n) + " " + Name(n); });
    const CliResult moved = Run({"move", address, "--to", "第三书站"});
    ASSERT_EQ(moved.exitCode, 0) << moved.err;
    const std::string title4 = Utf8ToGbk("004 " + Name(4));
    EXPECT_EQ(moved.out, Old(4) + kArrow + Utf8ToGbk("第4章 ") + title4 + "\n");

    // The place, at the same share of the page.
    const CliResult place = Run({"position", third->BookAddress()});
    ASSERT_EQ(place.exitCode, 0) << place.err;
    EXPECT_EQ(place.out.substr(0, place.out.rfind('\t')), third->ChapterAddress(4) + "\t" + title4 + "\t0.5");
    EXPECT_TRUE(std::regex_search(place.out, std::regex("\t[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9:]{8}Z\n$")))
        << place.out;
    EXPECT_EQ(Run({"position", address}).exitCode, 1);

    // Chapters 1 to 5 were stored: read from the store; chapter 6 is fetched.
    for (int n : {1, 4, 5}) ASSERT_EQ(Run({"chapter", "t", third->ChapterAddress(n)}).exitCode, 0);
    EXPECT_EQ(third->chapterRequests, 0);
    ASSERT_EQ(Run({"chapter", "t", third->ChapterAddress(6)}).exitCode, 0);
    EXPECT_EQ(third->chapterRequests, 1);
    const auto store = Store();
    EXPECT_FALSE(store->Book(address));
    EXPECT_EQ(store->Book(third->BookAddress())->name, Utf8ToGbk(book.title));
    EXPECT_EQ(store->Stats().chapters, 6);

    std::string shelf = shelfBefore;
    shelf.replace(shelf.find(address), address.size(), third->BookAddress());
    EXPECT_EQ(ReadFile(dir + "/MyBook.xs"), shelf);
}

// Other names under the same numbers, a volume before each: the place goes
// by number, and no stored chapter is taken for one of another name.
TEST_F(MoveCliTest, KeepsThePlaceByNumberWhenTheNamesDiffer) {
    ReadOnFirstSite(3);
    auto third =
        ThirdSite(9, [](int n) { return "第一卷 第" + std::to_string(n) + "章 别处" + std::to_string(n); });
    const CliResult moved = Run({"move", address, "--to", "third", "--address", third->BookAddress()});
    ASSERT_EQ(moved.exitCode, 0) << moved.err;
    EXPECT_EQ(moved.out, Old(3) + kArrow + Utf8ToGbk("第3章 第一卷 第3章 别处3") + "\n");
    ASSERT_EQ(Run({"chapter", "t", third->ChapterAddress(3)}).exitCode, 0);
    EXPECT_EQ(third->chapterRequests, 1);
    // The chapters of the first site stay stored, with the book.
    EXPECT_EQ(Store()->Stats().chapters, 6);
}

// A site that lacks the chapter, under other names: the reader is told and
// starts at the contents.
TEST_F(MoveCliTest, StartsAtTheContentsWhenNoChapterMatches) {
    ReadOnFirstSite(4);
    auto third =
        ThirdSite(9, [](int n) { return n == 4 ? "番外 江湖" : "第" + std::to_string(n) + "章 别处"; });
    const CliResult moved = Run({"move", address, "--to", "third"});
    ASSERT_EQ(moved.exitCode, 0) << moved.err;
    EXPECT_EQ(moved.out, Old(4) + kArrow + Utf8ToGbk("目录") + "\n");
    EXPECT_NE(moved.err.find("reading starts at the contents"), std::string::npos) << moved.err;
    EXPECT_EQ(Run({"position", third->BookAddress()}).exitCode, 1);
}

TEST_F(MoveCliTest, RefusesWithoutOneBookOfTheSameNameAndAuthor) {
    ReadOnFirstSite(2);
    auto third = ThirdSite(
        3, [](int n) { return std::to_string(n); }, "别的书");
    const CliResult moved = Run({"move", address, "--to", "third"});
    EXPECT_EQ(moved.exitCode, 1) << moved.err;
    EXPECT_NE(moved.out.find(Utf8ToGbk("别的书") + "\t" + third->BookAddress()), std::string::npos)
        << moved.out;
    EXPECT_NE(moved.err.find("choose one with --address"), std::string::npos) << moved.err;
    EXPECT_EQ(ReadFile(dir + "/MyBook.xs"), shelfBefore);
    EXPECT_TRUE(Store()->Book(address));

    for (const std::vector<std::string>& args : {std::vector<std::string>{"move", address},
                                                 {"move", address, "--to", "nowhere"},
                                                 {"position", address, Chapter(2), "1.5"}})
        EXPECT_EQ(Run(args).exitCode, 2) << args.back();
    // A chapter the kept contents do not list is not a place in the book.
    EXPECT_EQ(Run({"position", address, site.BaseAddress() + "/elsewhere.html"}).exitCode, 1);
}

}  // namespace
}  // namespace novel::cli::test
