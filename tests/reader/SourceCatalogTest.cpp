#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "SourceCases.h"
#include "reader/SourceCatalog.h"
#include "runtime/core/Files.h"
#include "runtime/core/Gbk.h"
#include "tests/support/TestFolder.h"

namespace novel {
namespace {

class SourceCatalogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(made_.Made());
        dir_ = made_.path;
    }

    // `json` as the file `name` of the folder `folder` (made when missing).
    Path Write(const std::string& folder, const std::string& name, const std::string& json) const {
        const Path path = JoinPath(JoinPath(dir_, folder), name);
        EXPECT_TRUE(MakeFolders(JoinPath(dir_, folder)));
        EXPECT_TRUE(WriteWholeFile(path, json));
        return path;
    }
    Path Folder(const std::string& folder) const { return JoinPath(dir_, folder); }

    test::TestFolder made_{"novel-catalog"};
    Path dir_;
};

TEST_F(SourceCatalogTest, StartUpListsTheFilesAndASourceIsReadWholeOnItsFirstUse) {
    const std::string good = GoodSource();
    Write("s", "good.json", good);
    const Path badPattern =
        Write("s", "pattern.json",
              Replace(Replace(good, "测试站", "坏模式"), "<a href=\\\"(.*?)\\\">", "<a (href"));
    const Path badJson =
        Write("s", "syntax.json", Replace(good, "\"name\": \"测试站\",", "\"name\": \"测试站\""));
    const SourceCatalog catalog = LoadSourceCatalog({Folder("s")});

    // A file that is not JSON is told at once; one whose list is broken is
    // listed, as nothing past its summary is read yet.
    ASSERT_EQ(catalog.errors.size(), 1u);
    EXPECT_EQ(catalog.errors[0].file, badJson);
    EXPECT_NE(catalog.errors[0].reason.find("bad JSON: parse error at line 2"), std::string::npos);
    ASSERT_EQ(catalog.sources.size(), 4u);
    const Source* listed = catalog.Find("good");
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(listed->name, Utf8ToGbk("测试站"));
    ASSERT_EQ(listed->categories.size(), 1u);
    EXPECT_EQ(listed->categories[0].caption, Utf8ToGbk("玄幻"));
    EXPECT_TRUE(listed->list.pattern.Empty());

    // Read whole once; later reads and copies of the catalog share it.
    const SourceLoad& whole = catalog.Load(*listed);
    ASSERT_TRUE(whole.Ok()) << whole.error.Message();
    EXPECT_FALSE(whole.source->list.pattern.Empty());
    EXPECT_EQ(whole.source->file, listed->file);
    const SourceCatalog copy = catalog;
    EXPECT_EQ(&copy.Load(*copy.Find("good")), &whole);

    // The broken one's error names the file, the field and PCRE2's reason,
    // when it is used and when it is chosen; the built-in source stands in.
    const SourceLoad& broken = catalog.Load(*catalog.Find("pattern"));
    ASSERT_FALSE(broken.Ok());
    EXPECT_EQ(broken.error.file, badPattern);
    EXPECT_EQ(broken.error.field, "list.pattern");
    EXPECT_NE(broken.error.reason.find("does not compile: missing closing parenthesis at offset"),
              std::string::npos)
        << broken.error.Message();
    std::string error;
    EXPECT_EQ(ChooseSource(catalog, "坏模式", error).name, BuiltInSource().name);
    EXPECT_EQ(error, broken.error.Message());
    EXPECT_EQ(ChooseSource(catalog, "good", error).name, Utf8ToGbk("测试站"));
    EXPECT_EQ(error, "");
}

TEST_F(SourceCatalogTest, EveryBadKindIsToldAtStartUpOrOnFirstUse) {
    int folder = 0;
    for (const BadSourceCase& c : BadSourceCases()) {
        const std::string name = "case" + std::to_string(++folder);
        const Path file = Write(name, "bad.json", c.json);
        const SourceCatalog catalog = LoadSourceCatalog({Folder(name)});
        SourceError error;
        if (!catalog.errors.empty()) {
            error = catalog.errors[0];
        } else {
            const Source* listed = catalog.Find("bad");
            ASSERT_NE(listed, nullptr) << c.what;
            const SourceLoad& load = catalog.Load(*listed);
            ASSERT_FALSE(load.Ok()) << c.what;
            error = load.error;
        }
        EXPECT_EQ(error.file, file) << c.what;
        EXPECT_EQ(error.field, c.field) << c.what << ": " << error.Message();
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << c.what << ": " << error.Message();
    }
}

// A file past the size cap is skipped at start-up, with a message, and
// never read whole; the others are listed as ever.
TEST_F(SourceCatalogTest, AFileTooLargeIsSkippedWithAMessage) {
    const std::string good = GoodSource();
    Write("s", "good.json", good);
    const Path big = Write("s", "big.json",
                           Replace(Replace(good, "测试站", "大文件"), "\"headers\"",
                                   "\"x\": \"" + std::string(kMaxSourceFileBytes, 'y') + "\", \"headers\""));
    const SourceCatalog catalog = LoadSourceCatalog({Folder("s")});
    ASSERT_EQ(catalog.errors.size(), 1u);
    EXPECT_EQ(catalog.errors[0].file, big);
    EXPECT_NE(catalog.errors[0].reason.find("larger than 1 MiB"), std::string::npos);
    EXPECT_NE(catalog.Find("good"), nullptr);
    EXPECT_EQ(catalog.Find("big"), nullptr);
    std::string error;
    ChooseSource(catalog, big, error);
    EXPECT_NE(error.find("larger than 1 MiB"), std::string::npos) << error;
}

TEST_F(SourceCatalogTest, AnEarlierFileOfTheSameNameStandsOnlyIfItCanBeUsed) {
    const std::string second(SecondDemoSourceJson());
    // Sorted before the others: a broken copy of the second site's source,
    // and a good copy of the built-in one.
    const Path broken =
        Write("s", "a-broken.json", Replace(second, "\"method\": \"POST\"", "\"method\": \"PATCH\""));
    const Path mine = Write("s", "b-mine.json", std::string(BuiltInSourceJson()));
    const SourceCatalog catalog = LoadSourceCatalog({Folder("s")});
    ASSERT_EQ(catalog.sources.size(), 2u);
    EXPECT_EQ(catalog.sources[0].file, mine);
    EXPECT_EQ(catalog.sources[1].name, Utf8ToGbk("云阁书苑"));
    EXPECT_EQ(catalog.sources[1].file, "");
    ASSERT_EQ(catalog.errors.size(), 1u);
    EXPECT_EQ(catalog.errors[0].file, broken);
    EXPECT_EQ(catalog.errors[0].field, "search.method");
}

TEST_F(SourceCatalogTest, ThreadsReadingASourceAtOnceShareOneReading) {
    const SourceCatalog catalog = LoadSourceCatalog({Folder("none")});
    const Source* second = catalog.Find("yunge");
    ASSERT_NE(second, nullptr);
    // Each thread keeps what it was given: one reading, one compiled pattern.
    std::vector<const SourceLoad*> seen(8, nullptr);
    std::vector<const Regex*> patterns(seen.size(), nullptr);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&, i] {
            seen[i] = &catalog.Load(*second);
            if (seen[i]->Ok()) patterns[i] = seen[i]->source->list.pattern.regex.get();
        });
    for (std::thread& thread : threads) thread.join();
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i], seen[0]);
        ASSERT_TRUE(seen[i]->Ok());
        EXPECT_NE(patterns[i], nullptr);
        EXPECT_EQ(patterns[i], patterns[0]);
    }
    EXPECT_EQ(catalog.Load(*second).source->list.pattern.regex.get(), patterns[0]);
}

}  // namespace
}  // namespace novel
