#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "CliRunner.h"
#include "demo/DemoCatalog.h"
#include "demo/DemoSecondSite.h"
#include "runtime/core/Gbk.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestFolder.h"
#include "tests/support/ThirdSearchSite.h"

namespace novel::cli::test {
namespace {

std::string G(const std::string& utf8) { return Utf8ToGb18030(utf8); }

// A keyword that finds a few books of the demo library (on both its sites,
// each a result table), and those books.
struct Keyword {
    std::string text;  // UTF-8
    std::vector<const demo::DemoBook*> books;
};

Keyword FewBooksKeyword(const demo::DemoCatalog& catalog) {
    for (const demo::DemoBook& book : catalog.Books()) {
        const std::string two = book.title.substr(0, 6);  // two characters
        const auto hits = catalog.Search(two, false);
        // The first book is one whose name both sites write alike.
        if (hits.size() >= 2 && hits.size() <= 6 && hits.front()->id % 3 != 0) return {two, hits};
    }
    return {};
}

// novel-cli searching every source: the demo library's two sites (started
// by the tool), a third site on loopback and one that refuses connections.
class AllSearchCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(made_.Made());
        dir = made_.path;
        keyword = FewBooksKeyword(catalog);
        ASSERT_FALSE(keyword.text.empty());
        // An author of several books: the demo site lists them in a table.
        for (const demo::DemoBook& book : catalog.Books())
            if (catalog.Search(book.author, true).size() >= 2) {
                author = book.author;
                break;
            }
        ASSERT_FALSE(author.empty());
        const demo::DemoBook& first = *keyword.books.front();
        third =
            std::make_unique<novel::test::ThirdSearchSite>(std::vector<novel::test::ThirdSearchSite::Book>{
                {"　" + first.title + " ", first.author, "/book/1/"},
                {keyword.text + "外传", "某人", "/book/2/"},
                {"别传", author, "/book/3/"}});
        ASSERT_TRUE(third->Listen());
        std::filesystem::create_directories(dir + "/sources");
        WriteFile(dir + "/sources/third.json", third->SourceJson("第三书站", R"("interval": 60,)"));
        const std::string refused = "http://127.0.0.1:" + std::to_string(novel::test::FreeLoopbackPort());
        WriteFile(dir + "/sources/gone.json", Replace(third->SourceJson("断线书站"), third->Base(), refused));
    }

    static std::string Replace(std::string text, const std::string& what, const std::string& with) {
        text.replace(text.find(what), what.size(), with);
        return text;
    }
    CliResult Run(std::vector<std::string> args) const {
        args.insert(args.begin(), {"--folder", dir});
        return CliRunner(dir).Run(args);
    }
    static std::vector<std::vector<std::string>> Rows(const std::string& out) {
        std::vector<std::vector<std::string>> rows;
        std::size_t from = 0;
        for (std::size_t at; (at = out.find('\n', from)) != std::string::npos; from = at + 1) {
            std::vector<std::string> cells;
            const std::string line = out.substr(from, at - from);
            std::size_t cell = 0;
            for (std::size_t tab; (tab = line.find('\t', cell)) != std::string::npos; cell = tab + 1)
                cells.push_back(line.substr(cell, tab - cell));
            cells.push_back(line.substr(cell));
            rows.push_back(cells);
        }
        return rows;
    }

    novel::test::TestFolder made_{"novel-cli-all"};
    std::string dir;
    demo::DemoCatalog catalog;
    Keyword keyword;
    std::string author;  // UTF-8
    std::unique_ptr<novel::test::ThirdSearchSite> third;
};

TEST_F(AllSearchCliTest, EveryRowNamesItsSourceAndTheSameBooksRowsStandTogether) {
    const CliResult r = Run({"search", G(keyword.text), "--all"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto rows = Rows(r.out);
    for (const auto& row : rows) ASSERT_EQ(row.size(), 8u) << r.out;
    // The book the third site writes with blanks around: one row from each
    // of the three sites, one after the other.
    const demo::DemoBook& first = *keyword.books.front();
    const auto at = std::find_if(rows.begin(), rows.end(), [&](const auto& row) {
        return row[0] == G(first.title) || row[0] == G("　" + first.title + " ");
    });
    ASSERT_NE(at, rows.end()) << r.out;
    ASSERT_GE(rows.end() - at, 3);
    std::set<std::string> sources;
    for (auto row = at; row != at + 3; ++row) {
        EXPECT_EQ((*row)[3], G(first.author));
        sources.insert((*row)[7]);
    }
    EXPECT_EQ(sources, (std::set<std::string>{G("演示书库"), G("云阁书苑"), G("第三书站")}));
    // Every book of the demo library found, from both its sites, and the
    // third site's own book.
    const auto count = [&](const std::string& source) {
        return std::count_if(rows.begin(), rows.end(), [&](const auto& row) { return row[7] == G(source); });
    };
    EXPECT_EQ(count("演示书库"), static_cast<long>(keyword.books.size()));
    EXPECT_EQ(count("云阁书苑"), static_cast<long>(keyword.books.size()));
    EXPECT_EQ(count("第三书站"), 2);
    // The source that cannot be reached is named with its reason.
    EXPECT_NE(r.err.find("novel-cli: search: " + G("断线书站") + ": "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("connection refused"), std::string::npos) << r.err;

    // Nothing anywhere: the sources that answered gave no rows.
    ForgetSearches(dir);
    const CliResult none = Run({"search", "zzzz", "--all"});
    EXPECT_EQ(none.exitCode, 1) << none.err;
    EXPECT_EQ(none.out, "");
}

TEST_F(AllSearchCliTest, ASourcesIntervalHoldsAcrossRunsForItAloneAndAmongAll) {
    ASSERT_EQ(Run({"search", G(keyword.text), "--all"}).exitCode, 0);
    ASSERT_EQ(third->Searches(), 1);
    // The next run at once: the third site (60 s) and the built-in one (30 s)
    // are left out and named; the second demo site still answers.
    const CliResult again = Run({"search", G(keyword.text), "--all"});
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(third->Searches(), 1);
    const std::string waits = G("第三书站：两次搜索的间隔时间不得少于 60 秒，还需等待 ");
    EXPECT_NE(again.err.find("novel-cli: search: " + waits), std::string::npos) << again.err;
    EXPECT_NE(again.err.find(G("演示书库：两次搜索的间隔时间不得少于 30 秒")), std::string::npos)
        << again.err;
    for (const auto& row : Rows(again.out)) EXPECT_EQ(row[7], G("云阁书苑"));
    // The third source alone: refused with the same words.
    const CliResult alone = Run({"--source", "third", "search", G(keyword.text)});
    EXPECT_EQ(alone.exitCode, 2);
    EXPECT_EQ(alone.out, "");
    EXPECT_NE(alone.err.find("novel-cli: search: " + waits), std::string::npos) << alone.err;
    EXPECT_EQ(third->Searches(), 1);
}

TEST_F(AllSearchCliTest, AnAuthorIsSearchedOnTheSourcesThatCan) {
    const CliResult r = Run({"search", G(author), "--all", "--author"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto rows = Rows(r.out);
    std::set<std::string> sources;
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 8u);
        EXPECT_EQ(row[3], G(author));
        sources.insert(row[7]);
    }
    EXPECT_EQ(sources, (std::set<std::string>{G("演示书库"), G("第三书站")}));
    EXPECT_EQ(third->Served("/a"), 1);
    EXPECT_NE(r.err.find(G("云阁书苑") + " cannot search by author"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace novel::cli::test
