/*
 * Tests for the chapter store and its background writer. ChapterStore::Open returns a status plus
 * a store that is null on refusal; the tests write books, contents, chapters and reading positions
 * through it and read them back, often after reopening the same file. StoreWriter::Start opens its
 * own connection to the file and queues writes; Flush waits for the queue, and destroying the
 * writer writes what is still queued. A failure is reported once through the optional callback.
 * The last groups cover a nearly full tmpfs disk and the upgrade of a first-schema store.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <atomic>
#include <filesystem>

#include "runtime/core/Files.h"
#include "store/ChapterStore.h"
#include "store/StoreWriter.h"
#include "tests/store/OldSchemas.h"
#include "tests/support/FillDisk.h"
#include "tests/support/TestFolder.h"

namespace novel {
namespace {

using test::TestFolder;

// Bytes of every value, GBK lead and trail bytes and quotes included.
Text AllBytes() {
    // Starts at 1, so no NUL byte is in the text; every other byte value appears once.
    Text text;
    for (int b = 1; b < 256; ++b) text += static_cast<char>(b);
    // The quote-laden SQL tail means any quoting slip would show up as a changed value read back
    // or as a failed statement.
    return text + "'\"; DROP TABLE chapters; --";
}

// Row numbers are 1-based: a list of two pairs fills Row(1) and Row(2) of a table sized to the
// list.
ChapterRows Contents(std::initializer_list<std::pair<const char*, const char*>> rows) {
    ChapterRows table(rows.size());
    std::size_t row = 1;
    for (const auto& [address, title] : rows) {
        table.Row(row).address = address;
        table.Row(row).title = title;
        ++row;
    }
    return table;
}

// A failed open is only an EXPECT, so the test goes on; callers follow with ASSERT_TRUE on the
// null store this returns.
std::unique_ptr<ChapterStore> OpenOk(const Path& file) {
    StoreOpenResult opened = ChapterStore::Open(file);
    EXPECT_TRUE(opened.status.Ok()) << opened.status.message;
    return std::move(opened.store);
}

TEST(ChapterStoreTest, KeepsEveryByteAndSurvivesReopening) {
    TestFolder folder;
    const Path file = folder.File("library.db");
    const StoredChapter chapter{"http://site/b/1.html", "http://site/b/", AllBytes(), AllBytes() + AllBytes(),
                                1234};
    {
        auto store = OpenOk(file);
        ASSERT_TRUE(store);
        EXPECT_FALSE(store->Chapter(chapter.address));
        EXPECT_TRUE(store->PutBook({"http://site/b/", "site", AllBytes(), "\xD7\xF7\xD5\xDF"}).Ok());
        EXPECT_TRUE(store->PutChapter(chapter).Ok());
        // Empty title and text must come back as empty strings, not as a missing chapter (checked
        // at 253).
        EXPECT_TRUE(store->PutChapter({"http://site/b/2.html", "http://site/b/", "", "", 1}).Ok());
    }
    auto store = OpenOk(file);
    ASSERT_TRUE(store);
    const auto back = store->Chapter(chapter.address);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->title, chapter.title);
    EXPECT_EQ(back->text, chapter.text);
    EXPECT_EQ(back->book, chapter.book);
    EXPECT_EQ(back->fetchedAt, 1234);
    ASSERT_TRUE(store->Chapter("http://site/b/2.html"));
    EXPECT_EQ(store->Chapter("http://site/b/2.html")->text, "");
    EXPECT_EQ(store->Book("http://site/b/")->name, AllBytes());
    const StoreStats stats = store->Stats();
    EXPECT_EQ(stats.books, 1);
    // Two PutChapter calls give two chapters; the PutBook call gives the one book.
    EXPECT_EQ(stats.chapters, 2);
    EXPECT_GT(stats.bytes, 0);
    EXPECT_EQ(store->IntegrityCheck(), "ok");
}

// A chapter inserted mid-book shifts the contents, never what is stored.
TEST(ChapterStoreTest, ChaptersAreKeyedByAddressNotPosition) {
    TestFolder folder;
    auto store = OpenOk(folder.File("library.db"));
    ASSERT_TRUE(store);
    const Text book = "http://site/b/index.html";
    ASSERT_TRUE(
        store->PutContents(book, Contents({{"http://site/b/1.html", "one"}, {"http://site/b/2.html", "two"}}))
            .Ok());
    for (const char* address : {"http://site/b/1.html", "http://site/b/2.html"})
        ASSERT_TRUE(store->PutChapter({address, book, "t", Text("text of ") + address, 1}).Ok());
    const ChapterRows inserted = Contents(
        {{"http://site/b/1.html", "one"}, {"http://site/b/1a.html", "new"}, {"http://site/b/2.html", "two"}});
    // Rewriting the contents with a row inserted between 1 and 2 changes only the contents; the
    // stored chapter text of 2.html is untouched.
    ASSERT_TRUE(store->PutContents(book, inserted).Ok());
    EXPECT_EQ(store->Contents(book), inserted);
    EXPECT_EQ(store->Chapter("http://site/b/2.html")->text, "text of http://site/b/2.html");
    // 1a.html is listed in the contents but was never stored, so HasChapter is false, yet
    // BookOfChapter still finds its book from the contents.
    EXPECT_FALSE(store->HasChapter("http://site/b/1a.html"));
    EXPECT_EQ(store->BookOfChapter("http://site/b/1a.html"), book);
    EXPECT_FALSE(store->BookOfChapter("http://elsewhere/1.html"));
}

TEST(ChapterStoreTest, ThePositionIsSavedPerBook) {
    TestFolder folder;
    auto store = OpenOk(folder.File("library.db"));
    ASSERT_TRUE(store);
    EXPECT_FALSE(store->Position("book a"));
    ASSERT_TRUE(store->SavePosition("book a", {"http://site/a/3.html", 0.25, 840}).Ok());
    ASSERT_TRUE(store->SavePosition("book b", {"http://site/b/1.html", 7.0, -5}).Ok());
    // A second save for the same book replaces the first, so "book a" reads back chapter 4 at 0.5
    // and 1200.
    ASSERT_TRUE(store->SavePosition("book a", {"http://site/a/4.html", 0.5, 1200}).Ok());
    const auto a = store->Position("book a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->chapter, "http://site/a/4.html");
    EXPECT_DOUBLE_EQ(a->fraction, 0.5);
    EXPECT_EQ(a->offset, 1200);
    // Out of range is kept in range.
    EXPECT_DOUBLE_EQ(store->Position("book b")->fraction, 1.0);
    EXPECT_EQ(store->Position("book b")->offset, 0);
}

// Files that are not ours to write: refused with a clear message and left
// exactly as they were.
TEST(ChapterStoreTest, FilesItMayNotWriteAreLeftAlone) {
    TestFolder folder;
    // Builds a file with raw sqlite calls: the extra statements and then a user_version. Return
    // codes are ignored because only the file it leaves matters.
    const auto makeVersion = [&](const Path& file, int version, const char* extra) {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, (std::string(extra) + "PRAGMA user_version = " + std::to_string(version)).c_str(),
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
    };
    const Path garbage = folder.File("garbage.db");
    WriteWholeFile(garbage, std::string(8192, 'x') + "not a database");
    const Path newer = folder.File("newer.db");
    // One past the store's own schema version, with a table the store does not know.
    makeVersion(newer, kStoreSchemaVersion + 1, "CREATE TABLE future(x);");
    const Path foreign = folder.File("foreign.db");
    makeVersion(foreign, 0, "CREATE TABLE accounts(x);");
    // Another program that numbers its schema in user_version too.
    const Path numbered = folder.File("numbered.db");
    makeVersion(numbered, 1, "CREATE TABLE accounts(x);");
    // What is not a file at all: a folder, and a device (made where the test may).
    const Path notAFile = folder.File("folder.db");
    std::filesystem::create_directory(notAFile);
    const Path device = folder.File("null.db");
    // mknod needs privilege. When it fails, haveDevice is false and the device case is skipped in
    // the loop.
    const bool haveDevice = ::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const Path readOnly = folder.File("readonly.db");
    // Created as a valid store first, then made read-only, so the refusal comes from the
    // permissions and not from the content.
    OpenOk(readOnly);
    ::chmod(readOnly.c_str(), 0444);
    const Path truncated = folder.File("truncated.db");
    {
        auto store = OpenOk(truncated);
        for (int i = 0; i < 200; ++i)
            store->PutChapter({std::to_string(i), "b", "t", std::string(4000, 'c'), 1});
    }
    ::truncate((truncated + "-wal").c_str(), 0);  // what is left of a checkpointed store
    {
        const auto whole = ReadWholeFile(truncated);
        // Keeps the first 100 bytes, the SQLite file header, and overwrites every later page with
        // filler, so the file looks like a database but is damaged.
        WriteWholeFile(truncated, whole->substr(0, 100) + std::string(whole->size() - 100, '\x5A'));
    }

    // Each case gives the problem expected and a phrase the message must contain.
    const struct {
        Path file;
        StoreProblem problem;
        const char* says;
    } cases[] = {
        {garbage, StoreProblem::Corrupt, "damaged"},
        {newer, StoreProblem::NewerVersion, "newer version"},
        {foreign, StoreProblem::Corrupt, "damaged"},
        {readOnly, StoreProblem::ReadOnly, "read-only"},
        {truncated, StoreProblem::Corrupt, "damaged"},
        {numbered, StoreProblem::Corrupt, "a database of another program"},
        {notAFile, StoreProblem::CannotOpen, "not a regular file"},
        {device, StoreProblem::CannotOpen, "not a regular file"},
    };
    // Every refusal must leave no store, name the file, say that reading goes on "without
    // storing", and leave the file byte for byte as before. It must not call itself "not an error"
    // and must create no -journal or -wal file beside it.
    for (const auto& c : cases) {
        if (c.file == device && !haveDevice) continue;
        const auto before = ReadWholeFile(c.file);
        const StoreOpenResult opened = ChapterStore::Open(c.file);
        EXPECT_FALSE(opened.store) << c.file;
        EXPECT_EQ(opened.status.problem, c.problem) << c.file << ": " << opened.status.message;
        EXPECT_NE(opened.status.message.find(c.says), std::string::npos) << opened.status.message;
        EXPECT_NE(opened.status.message.find(c.file), std::string::npos) << opened.status.message;
        EXPECT_NE(opened.status.message.find("without storing"), std::string::npos) << opened.status.message;
        EXPECT_EQ(ReadWholeFile(c.file), before) << c.file;
        EXPECT_EQ(opened.status.message.find("not an error"), std::string::npos) << opened.status.message;
        for (const char* beside : {"-journal", "-wal"})
            EXPECT_FALSE(std::filesystem::exists(c.file + beside)) << c.file << beside;
    }
}

TEST(ChapterStoreTest, TheWriterWritesOffTheCallersThreadAndDrainsOnClose) {
    TestFolder folder;
    const Path file = folder.File("library.db");
    // A second connection used only to read, showing what the writer has committed.
    auto reads = OpenOk(file);
    ASSERT_TRUE(reads);
    StoreStatus status;
    {
        // The empty callback means failures are not reported anywhere; status receives the result
        // of starting the writer.
        auto writer = StoreWriter::Start(file, {}, status);
        ASSERT_TRUE(writer) << status.message;
        writer->PutBook({"book", "site", "name", "author"});
        writer->PutContents("book", Contents({{"c1", "one"}}));
        writer->SavePosition("book", {"c1", 0.5, 10});
        writer->PutChapter({"c1", "book", "one", "text one", 1});
        // Flush returns once the queued writes are done, so the reads on the other connection see
        // them right away.
        writer->Flush();
        EXPECT_EQ(reads->Chapter("c1")->text, "text one");
        EXPECT_EQ(reads->Position("book")->chapter, "c1");
        // 300 more writes are queued without a Flush. Leaving the scope destroys the writer, which
        // must write them all, giving 1 + 300 = 301 chapters.
        for (int i = 0; i < 300; ++i) writer->PutChapter({"more" + std::to_string(i), "book", "t", "x", 1});
    }  // closing writes what is queued
    EXPECT_EQ(reads->Stats().chapters, 301);
}

// A write that fails is told once, not once a chapter.
TEST(ChapterStoreTest, TheWriterTellsAFailureOnce) {
    TestFolder folder;
    const Path file = folder.File("library.db");
    auto other = OpenOk(file);
    ASSERT_TRUE(other);
    // Atomic because the callback is called from the writer's thread while the test reads the
    // count.
    std::atomic<int> told{0};
    StoreStatus status;
    auto writer = StoreWriter::Start(
        file,
        [&](const StoreStatus& problem) {
            EXPECT_FALSE(problem.message.empty());
            ++told;
        },
        status);
    ASSERT_TRUE(writer);
    // Another program holds the write lock longer than the writer waits.
    sqlite3* blocker = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &blocker), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock and holds it until the ROLLBACK below, so every write
    // the writer attempts meanwhile fails.
    ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int i = 0; i < 2; ++i) writer->PutChapter({"c" + std::to_string(i), "book", "t", "x", 1});
    writer->Flush();
    // Two failed chapters, but one report.
    EXPECT_EQ(told.load(), 1);
    sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(blocker);
    // After the lock is released the same writer stores again, so a failure does not stop it for
    // good.
    writer->PutChapter({"after", "book", "t", "x", 1});
    writer->Flush();
    EXPECT_TRUE(other->HasChapter("after"));
}

}  // namespace
}  // namespace novel

namespace novel {
namespace {

// A small file system of its own, so that the disk really fills up. Needs
// the right to mount; skipped without it.
class FullDiskTest : public ::testing::Test {
protected:
    // Mounts a 384 KiB tmpfs inside the test folder. Without the right to mount, the test is
    // skipped before anything is written.
    void SetUp() override {
        mountPoint = folder.File("small");
        std::filesystem::create_directories(mountPoint);
        const std::string command = "mount -t tmpfs -o size=384k tmpfs " + mountPoint + " 2>/dev/null";
        if (std::system(command.c_str()) != 0) GTEST_SKIP() << "cannot mount a small file system here";
        mounted = true;
    }
    // Unmounts only what SetUp mounted; a skipped SetUp leaves mounted false.
    void TearDown() override {
        if (mounted) std::system(("umount " + mountPoint).c_str());
    }

    test::TestFolder folder;
    std::string mountPoint;
    bool mounted = false;
};

TEST_F(FullDiskTest, AFullDiskIsToldAndWhatWasStoredStays) {
    const Path file = mountPoint + "/library.db";
    std::atomic<int> told{0};
    StoreProblem problem = StoreProblem::None;
    std::string message;
    StoreStatus status;
    {
        auto writer = StoreWriter::Start(
            file,
            [&](const StoreStatus& failure) {
                ++told;
                problem = failure.problem;
                message = failure.message;
            },
            status);
        ASSERT_TRUE(writer) << status.message;
        // 60 chapters of 16000 bytes is about 960000 bytes, far past the 384 KiB, so the disk
        // fills part way through.
        for (int i = 0; i < 60; ++i)
            writer->PutChapter({"c" + std::to_string(i), "book", "t", std::string(16000, 'a' + i % 26), 1});
        writer->Flush();
    }
    EXPECT_EQ(told.load(), 1);
    EXPECT_EQ(problem, StoreProblem::Full);
    EXPECT_NE(message.find("disk is full"), std::string::npos) << message;
    EXPECT_NE(message.find("reading goes on"), std::string::npos) << message;
    // Opening needs some room too; when there is none, the test is skipped instead of failing.
    auto store = std::move(ChapterStore::Open(file).store);
    if (!store) GTEST_SKIP() << "no room left even to open it again";
    const std::int64_t kept = store->Stats().chapters;
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, 60);
    // Chapters are written in queue order, so the ones kept are expected to be c0 up to c(kept-1),
    // each with its full text.
    for (int i = 0; i < kept; ++i)
        EXPECT_EQ(store->Chapter("c" + std::to_string(i))->text, std::string(16000, 'a' + i % 26)) << i;
    EXPECT_EQ(store->IntegrityCheck(), "ok");
}

// A store that was fine is opened on a disk that has filled up since: the
// disk is full, the file is not damaged.
TEST_F(FullDiskTest, AStoreOnAFullDiskIsNotCalledDamaged) {
    const Path file = mountPoint + "/library.db";
    ASSERT_TRUE(ChapterStore::Open(file).store);
    // Fills what space is left on the small file system after the valid store has been created.
    ASSERT_TRUE(test::FillDisk(mountPoint));
    const StoreOpenResult opened = ChapterStore::Open(file);
    if (opened.store) GTEST_SKIP() << "the store still found room";
    EXPECT_EQ(opened.status.problem, StoreProblem::Full) << opened.status.message;
    EXPECT_NE(opened.status.message.find("disk is full"), std::string::npos) << opened.status.message;
    EXPECT_EQ(opened.status.message.find("damaged"), std::string::npos) << opened.status.message;
}

}  // namespace
}  // namespace novel

namespace novel {
namespace {

// A store written by the first schema (before new-chapter marks) is brought
// up to date on opening, keeping everything it held.
TEST(ChapterStoreMigrationTest, AFirstVersionStoreGainsNewChapterMarksAndKeepsItsChapters) {
    test::TestFolder folder;
    const Path file = folder.File("v1.db");
    {
        sqlite3* db = nullptr;
        // Builds the first-schema file directly, with values cast to BLOB as that schema stores
        // them, and marks it user_version 1.
        sqlite3_open(file.c_str(), &db);
        // The first schema, exactly as it was written.
        const std::string v1 =
            test::kFirstStoreSchema +
            "INSERT INTO books(address, name) VALUES(CAST('b' AS BLOB), CAST('Name' AS BLOB));"
            "INSERT INTO chapters VALUES(CAST('b/1' AS BLOB), CAST('b' AS BLOB), CAST('T' AS BLOB),"
            " CAST('text' AS BLOB), 5);"
            "PRAGMA user_version = 1;";
        ASSERT_EQ(sqlite3_exec(db, v1.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    StoreOpenResult opened = ChapterStore::Open(file);
    ASSERT_TRUE(opened.store) << opened.status.message;
    ChapterStore& store = *opened.store;
    ASSERT_TRUE(store.Chapter("b/1"));
    EXPECT_EQ(store.Chapter("b/1")->text, "text");
    EXPECT_EQ(store.Book("b")->name, "Name");
    // The upgrade adds the mark with a starting value of 0.
    EXPECT_EQ(store.NewChapters("b"), 0);
    ASSERT_TRUE(store.AddNewChapters("b", 3).Ok());
    ASSERT_TRUE(store.AddNewChapters("b", 2).Ok());
    ASSERT_TRUE(store.AddNewChapters("other", 1).Ok());  // a book the store lacked
    // Marks add up across calls: 3 + 2 = 5.
    EXPECT_EQ(store.NewChapters("b"), 5);
    // A mark for a book with no books row still counts, here 1.
    EXPECT_EQ(store.NewChapters("other"), 1);
    // Adding marks leaves the book's other columns unchanged.
    EXPECT_EQ(store.Book("b")->name, "Name");
    ASSERT_TRUE(store.ClearNewChapters("b").Ok());
    EXPECT_EQ(store.NewChapters("b"), 0);
    EXPECT_EQ(store.IntegrityCheck(), "ok");
}

}  // namespace
}  // namespace novel
