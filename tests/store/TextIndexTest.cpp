#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/core/Gbk.h"
#include "runtime/core/Utf8.h"
#include "store/ChapterStore.h"
#include "store/StoreWriter.h"
#include "tests/store/OldSchemas.h"
#include "tests/support/TestFolder.h"

namespace novel {
namespace {

using test::TestFolder;

Text G(std::string_view utf8) { return Utf8ToGb18030(utf8); }

// A chapter fragment as the sites send it: indented paragraphs between <br>.
Text Fragment(std::initializer_list<std::string_view> paragraphs) {
    Text html;
    for (const std::string_view paragraph : paragraphs)
        html += G("&nbsp;&nbsp;&nbsp;&nbsp;") + G(paragraph) + "<br /><br />";
    return html;
}

std::unique_ptr<ChapterStore> OpenOk(const Path& file) {
    StoreOpenResult opened = ChapterStore::Open(file);
    EXPECT_TRUE(opened.status.Ok()) << opened.status.message;
    return std::move(opened.store);
}

std::vector<Text> ChaptersFound(ChapterStore& store, std::string_view words, std::string_view book = {}) {
    TextQuery query;
    query.words = G(words);
    query.book = Text(book);
    std::vector<Text> chapters;
    for (const TextHit& hit : store.FindText(query)) chapters.push_back(hit.chapter);
    return chapters;
}

void IndexAll(ChapterStore& store) {
    ASSERT_TRUE(store.IndexWaiting(1000).Ok());
    ASSERT_EQ(store.IndexState().waiting, 0);
}

class TextSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        store = OpenOk(folder.File("library.db"));
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->PutBook({"b1", "site", G("第一本书"), G("作者")}).Ok());
        Put("b1/1", "b1", {"张三走进了城门。", "他说", "好的，𠮷祥如意。"});
        Put("b1/2", "b1", {"李四在等候。", "他喊 \"NEAR(甲 乙)\" OR * 完", "The Quick brown fox."});
        Put("b2/1", "b2", {"张三又来了，这回带着一本书，书里写满了前所未有的古老文字。"});
        IndexAll(*store);
    }
    void Put(const char* address, const char* book, std::initializer_list<std::string_view> paragraphs) {
        ASSERT_TRUE(store->PutChapter({address, book, G("章"), Fragment(paragraphs), 1}).Ok());
    }

    TestFolder folder;
    std::unique_ptr<ChapterStore> store;
};

// Substrings of every length, as typed; the words of FTS syntax are plain
// text; a hit never spans a paragraph break.
TEST_F(TextSearchTest, FindsAnySubstringAsPlainText) {
    const struct {
        const char* words;
        std::vector<Text> chapters;
    } cases[] = {
        {"𠮷", {"b1/1"}},            // one character outside GBK
        {"张三", {"b1/1", "b2/1"}},  // two, in the order stored
        {"城门", {"b1/1"}},
        {"李四在", {"b1/2"}},              // three
        {"前所未有的古老文字", {"b2/1"}},  // longer
        {"  张三走 ", {"b1/1"}},           // blanks around the words go
        {"说好", {}},                      // across a paragraph break
        {"他说好的", {}},
        {"城门。他", {}},
        {"\"NEAR(", {"b1/2"}},  // FTS syntax is text
        {"\" OR *", {"b1/2"}},
        {"*", {"b1/2"}},
        {"\"", {"b1/2"}},
        {"甲 OR 乙", {}},  // not an OR of two words
        {"\"甲\"", {}},
        {"NEAR(甲 乙)", {"b1/2"}},
        {"Quick", {"b1/2"}},  // letters as written
        {"quick", {}},
        {"王五", {}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(ChaptersFound(*store, c.words), c.chapters) << c.words;
    EXPECT_EQ(ChaptersFound(*store, "张三", "b2"), std::vector<Text>{"b2/1"});
}

TEST_F(TextSearchTest, AHitNamesItsBookAndChapterAndMarksTheWordsInTheirLine) {
    TextQuery query;
    query.words = G("未有");
    const std::vector<TextHit> hits = store->FindText(query);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].book, "b2");
    EXPECT_EQ(hits[0].bookName, "");
    EXPECT_EQ(hits[0].title, G("章"));
    EXPECT_EQ(hits[0].snippet, G("…，这回带着一本书，书里写满了前所【未有】的古老文字。"));
    query.words = G("城门");
    EXPECT_EQ(store->FindText(query).at(0).snippet, G("张三走进了【城门】。"));
    EXPECT_EQ(store->FindText(query).at(0).bookName, G("第一本书"));
    query.limit = 1;
    query.words = G("张三");
    EXPECT_EQ(store->FindText(query).size(), 1u);
}

// A character followed by many different pairs is found by scanning, up to
// the limit, in the order stored.
TEST_F(TextSearchTest, ACommonCharacterIsFoundByAScanThatStopsAtTheLimit) {
    std::string many;
    for (char32_t c = 0x4E00; c < 0x4E00 + 300; ++c) {
        many += "的";
        AppendUtf8(many, c);
        AppendUtf8(many, c + 1000);
    }
    for (int n = 0; n < 5; ++n) Put(("b3/" + std::to_string(n)).c_str(), "b3", {many});
    IndexAll(*store);
    TextQuery query;
    query.words = G("的");
    query.limit = 3;
    std::vector<Text> chapters;
    for (const TextHit& hit : store->FindText(query)) chapters.push_back(hit.chapter);
    EXPECT_EQ(chapters, (std::vector<Text>{"b1/1", "b2/1", "b3/0"}));
    EXPECT_EQ(ChaptersFound(*store, "的", "b3").size(), 5u);
}

// A chapter stored again is found by its new text only, keeps its place in
// the order, and a book removed leaves no hits.
TEST_F(TextSearchTest, TheIndexFollowsChaptersStoredAgainAndBooksRemoved) {
    Put("b1/1", "b1", {"城门换成了新的文字。"});
    EXPECT_EQ(store->IndexState().waiting, 1);
    IndexAll(*store);
    EXPECT_EQ(ChaptersFound(*store, "张三走进"), std::vector<Text>{});
    EXPECT_EQ(ChaptersFound(*store, "新的文字"), std::vector<Text>{"b1/1"});
    EXPECT_EQ(ChaptersFound(*store, "城门"), std::vector<Text>{"b1/1"});
    EXPECT_EQ(ChaptersFound(*store, "张三"), std::vector<Text>{"b2/1"});
    ASSERT_TRUE(store->DeleteBook("b2").Ok());
    EXPECT_EQ(ChaptersFound(*store, "张三"), std::vector<Text>{});
    EXPECT_EQ(ChaptersFound(*store, "古老文字"), std::vector<Text>{});
    EXPECT_EQ(store->IndexState().total, 2);
    EXPECT_EQ(store->IntegrityCheck(), "ok");
}

// A store written before the index is indexed by the writer in the
// background, in batches with progress, while it reads and writes as ever.
TEST(TextIndexMigrationTest, AnOlderStoreIsIndexedInTheBackgroundAndStaysUsable) {
    TestFolder folder;
    const Path file = folder.File("v2.db");
    constexpr int kOldChapters = 40;
    {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        // The second schema, exactly as it was written.
        const std::string v2 = test::kSecondStoreSchema + "PRAGMA user_version = 2;";
        ASSERT_EQ(sqlite3_exec(db, v2.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_stmt* put = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO chapters VALUES(?1, 'b', 'T', ?2, 5)", -1, &put, nullptr);
        for (int n = 0; n < kOldChapters; ++n) {
            const Text address = "b/" + std::to_string(n);
            const Text text = Fragment({"旧章节第" + std::to_string(n) + "号的文字"});
            sqlite3_bind_blob(put, 1, address.data(), static_cast<int>(address.size()), SQLITE_TRANSIENT);
            sqlite3_bind_blob(put, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
            sqlite3_step(put);
            sqlite3_reset(put);
        }
        sqlite3_finalize(put);
        sqlite3_close(db);
    }
    auto reads = OpenOk(file);
    ASSERT_TRUE(reads);
    EXPECT_EQ(reads->IndexState().waiting, kOldChapters);
    EXPECT_EQ(ChaptersFound(*reads, "号的文字"), std::vector<Text>{});

    std::mutex mutex;
    std::vector<std::int64_t> waiting;
    StoreStatus status;
    auto writer = StoreWriter::Start(file, {}, status, [&](const IndexProgress& progress) {
        std::lock_guard lock(mutex);
        waiting.push_back(progress.waiting);
        EXPECT_GE(progress.total, kOldChapters + 1);
    });
    ASSERT_TRUE(writer) << status.message;
    writer->PutChapter({"c/1", "c", G("新"), Fragment({"新存的一章"}), 6});
    writer->Flush();
    EXPECT_TRUE(reads->Chapter("c/1"));
    EXPECT_EQ(reads->Chapter("b/7")->title, "T");
    writer->FlushIndex();
    EXPECT_EQ(reads->IndexState().waiting, 0);
    EXPECT_EQ(ChaptersFound(*reads, "第7号").size(), 1u);
    EXPECT_EQ(ChaptersFound(*reads, "号的文字").size(), static_cast<std::size_t>(kOldChapters));
    EXPECT_EQ(ChaptersFound(*reads, "新存的"), std::vector<Text>{"c/1"});
    {
        std::lock_guard lock(mutex);
        ASSERT_GE(waiting.size(), 3u);  // batches, each told
        EXPECT_TRUE(std::is_sorted(waiting.rbegin(), waiting.rend()));
        EXPECT_EQ(waiting.back(), 0);
    }
    // A chapter another connection stores (a download) is found by the idle
    // writer and indexed too.
    ASSERT_TRUE(reads->PutChapter({"d/1", "d", G("下"), Fragment({"下载来的一章"}), 7}).Ok());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (reads->IndexState().waiting > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(ChaptersFound(*reads, "下载来的"), std::vector<Text>{"d/1"});
}

}  // namespace
}  // namespace novel
