/*
 * Tests ChapterStore's shelf facts and cover handling. The first test opens a store, uses raw
 * SQLite to turn it back into the second schema holding one book, two contents rows and a
 * position, then reopens it so Open upgrades it. It checks that Facts combines the books, contents
 * and positions rows, and that SetGroup works whether or not the store knows the book. The second
 * test runs byte strings through CoverFormatOf and PutCover. Recognised, complete images are kept
 * as given; anything else keeps its address and time but an empty image.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "store/ChapterStore.h"
#include "store/CoverImage.h"
#include "tests/support/TestFolder.h"

namespace novel {
namespace {

using namespace std::string_literals;

// These three rows replace the two contents rows, so the place b/9 saved later is no longer
// listed.
ChapterRows ThreeChapters() {
    ChapterRows rows(3);
    for (std::size_t r = 1; r <= 3; ++r) {
        rows.Row(r).address = "b/" + std::to_string(r);
        rows.Row(r).title = "T" + std::to_string(r);
    }
    return rows;
}

// A store of the second schema, with a book, its contents and a place, is
// brought up to date on opening; the shelf's facts come from all of it.
TEST(ShelfStoreTest, ASecondVersionStoreGainsGroupsAndCoversAndTellsTheShelfWhereTheReaderIs) {
    test::TestFolder folder;
    const Path file = folder.File("v2.db");
    {
        StoreOpenResult opened = ChapterStore::Open(file);
        ASSERT_TRUE(opened.store);
        // The store is closed before the raw connection changes the file underneath it.
        opened.store.reset();
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        // Back to the second schema, as a build before groups, covers and the
        // text index left it.
        ASSERT_EQ(
            sqlite3_exec(
                db,
                "DROP TABLE chapter_text; DROP TABLE chapters_unindexed;"
                "DROP TABLE covers; ALTER TABLE books DROP COLUMN shelf_group;"
                "INSERT INTO books(address, name, author, new_chapters)"
                " VALUES(CAST('b' AS BLOB), CAST('Name' AS BLOB), CAST('Au' AS BLOB), 4);"
                "INSERT INTO contents VALUES(CAST('b' AS BLOB), 1, CAST('b/1' AS BLOB), CAST('T1' AS BLOB));"
                "INSERT INTO contents VALUES(CAST('b' AS BLOB), 2, CAST('b/2' AS BLOB), CAST('T2' AS BLOB));"
                "INSERT INTO positions VALUES(CAST('b' AS BLOB), CAST('b/2' AS BLOB), 0.5, 10, 1700000000);"
                "PRAGMA user_version = 2;",
                nullptr, nullptr, nullptr),
            SQLITE_OK);
        // Closing first means that Open below sees the finished second-schema file and upgrades
        // it.
        sqlite3_close(db);
    }
    StoreOpenResult opened = ChapterStore::Open(file);
    ASSERT_TRUE(opened.store) << opened.status.message;
    ChapterStore& store = *opened.store;
    // Name, author and new chapters come from books, and chapters counts the two contents rows.
    // placeNumber is 2 because the position b/2 is row 2 of contents.
    ShelfFacts facts = store.Facts("b");
    EXPECT_EQ(facts.name, "Name");
    EXPECT_EQ(facts.author, "Au");
    EXPECT_EQ(facts.newChapters, 4);
    EXPECT_EQ(facts.chapters, 2);
    EXPECT_EQ(facts.placeNumber, 2);
    EXPECT_EQ(facts.placeTitle, "T2");
    EXPECT_EQ(facts.lastRead, 1700000000);
    // The shelf_group column dropped above is back after the upgrade, and empty for the old row.
    EXPECT_EQ(facts.group, "");

    ASSERT_TRUE(store.SetGroup("b", "\xCE\xE4\xCF\xC0").Ok());  // 武侠, GBK
    // SetGroup succeeds for an address with no books row, and Facts then reports that group.
    ASSERT_TRUE(store.SetGroup("unknown", "x").Ok());           // a book the store lacked
    EXPECT_EQ(store.Facts("b").group, "\xCE\xE4\xCF\xC0");
    EXPECT_EQ(store.Facts("unknown").group, "x");
    // Setting an empty group brings Facts back to the empty string.
    ASSERT_TRUE(store.SetGroup("b", "").Ok());
    EXPECT_EQ(store.Facts("b").group, "");

    // A place the fresh contents no longer list has no number; the contents count.
    ASSERT_TRUE(store.PutContents("b", ThreeChapters()).Ok());
    // b/9 is not among the three new rows, so placeNumber falls to 0 while chapters counts 3.
    ASSERT_TRUE(store.SavePosition("b", {"b/9", 0, 0}).Ok());
    facts = store.Facts("b");
    EXPECT_EQ(facts.chapters, 3);
    EXPECT_EQ(facts.placeNumber, 0);
    ASSERT_TRUE(facts.lastRead);
    // SavePosition sets lastRead itself, to a value greater than the one inserted under the old
    // schema.
    EXPECT_GT(*facts.lastRead, 1700000000);

    // Nothing known: nothing made up.
    const ShelfFacts none = store.Facts("nowhere");
    EXPECT_EQ(none.chapters, 0);
    EXPECT_FALSE(none.lastRead);
    // The database's own integrity check still passes after the upgrade and these writes.
    EXPECT_EQ(store.IntegrityCheck(), "ok");
}

// The format's start and end markers wrapped around body; callers vary only the body's length,
// which is 13 bytes by default.
std::string Png(std::string body = std::string(13, 'i')) {
    return "\x89PNG\r\n\x1A\n"s + "\0\0\0\x0DIHDR"s + body + "\0\0\0\0IEND\xAE\x42\x60\x82"s;
}

// Builds a RIFF header holding riffSize, padded with 'w' to length bytes. WebP(32, 40) claims 32
// and has 40, while WebP(64, 40) claims more than it has.
std::string WebP(std::uint32_t riffSize, std::size_t length) {
    std::string bytes = "RIFF"s + std::string(4, '\0') + "WEBPVP8 ";
    // Byte 4 + i takes bits 8i to 8i+7, so riffSize 32 puts 0x20 in byte 4 and zeros in bytes 5 to
    // 7.
    for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<char>((riffSize >> (8 * i)) & 0xFF);
    bytes.resize(length, 'w');
    return bytes;
}

// Covers are told by their bytes, and only whole ones are kept.
TEST(ShelfStoreTest, OnlyWholePicturesOfTheCoverFormatsAreKept) {
    // Each case pairs bytes with the format CoverFormatOf must give. None marks bytes that must
    // not be kept, including a PNG whose body alone is kMaxCoverBytes long.
    const struct {
        const char* what;
        std::string bytes;
        CoverFormat format;
    } cases[] = {
        {"png", Png(), CoverFormat::Png},
        {"png padded with zeros", Png() + std::string(5, '\0'), CoverFormat::Png},
        {"png cut short", Png().substr(0, 30), CoverFormat::None},
        {"jpeg", "\xFF\xD8\xFF\xE0"s + std::string(40, 'j') + "\xFF\xD9", CoverFormat::Jpeg},
        {"jpeg cut short", "\xFF\xD8\xFF\xE0"s + std::string(40, 'j'), CoverFormat::None},
        {"gif", "GIF89a"s + std::string(20, 'g') + ";", CoverFormat::Gif},
        {"gif without its trailer", "GIF89a"s + std::string(20, 'g'), CoverFormat::None},
        {"webp", WebP(32, 40), CoverFormat::WebP},
        {"webp shorter than it says", WebP(64, 40), CoverFormat::None},
        {"a page", "<html><body>404</body></html>", CoverFormat::None},
        {"an svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", CoverFormat::None},
        {"too big", Png(std::string(kMaxCoverBytes, 'i')), CoverFormat::None},
        {"nothing", "", CoverFormat::None},
    };
    test::TestFolder folder;
    StoreOpenResult opened = ChapterStore::Open(folder.File("c.db"));
    ASSERT_TRUE(opened.store);
    ChapterStore& store = *opened.store;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CoverFormatOf(c.bytes), c.format);
        // PutCover succeeds even for bytes it does not recognise; the row is still written with
        // its address and time.
        ASSERT_TRUE(store.PutCover("b", {"http://h/c", c.bytes, 7}).Ok());
        const auto kept = store.Cover("b");
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->address, "http://h/c");
        EXPECT_EQ(kept->fetchedAt, 7);
        // Bytes of format None come back as an empty image.
        EXPECT_EQ(kept->image, c.format == CoverFormat::None ? std::string() : c.bytes);
    }
    EXPECT_FALSE(store.Cover("other"));
    ASSERT_TRUE(store.DeleteBook("b").Ok());
    // DeleteBook removes the book's cover along with the book.
    EXPECT_FALSE(store.Cover("b"));
}

}  // namespace
}  // namespace novel
