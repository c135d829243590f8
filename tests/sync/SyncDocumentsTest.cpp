/*
 * Checks the pure parts of sync: how shelf, reading-place and settings documents merge, how they
 * become JSON and come back, and how place documents are named. Each merge test expects the same
 * result whichever document comes first, and the shelf test also expects that merging a result
 * with one of its inputs changes nothing. Texts are built with G, so the documents hold GB18030
 * while the JSON text is expected to carry UTF-8.
 */
#include <gtest/gtest.h>

#include "runtime/core/Gbk.h"
#include "sync/SyncDocuments.h"

namespace novel {
namespace {

// The program's texts are GB18030; this file is UTF-8.
Text G(const char* utf8) { return Utf8ToGb18030(utf8); }

// Only the address and, when given, the name vary; the other five fields are fixed, so two rows
// differ just by those.
NovelRow Book(const char* address, const Text& name = G("书")) {
    return NovelRow{name, address, G("第一章"), G("作者"), G("10万"), "2026-01-01", G("连载")};
}

// Keys each entry by its book's address, the key the merge results are looked up by below.
ShelfDocument Shelf(std::initializer_list<ShelfEntry> entries) {
    ShelfDocument shelf;
    for (const ShelfEntry& entry : entries) shelf.books.emplace(entry.book.address, entry);
    return shelf;
}

// Each entry pairs a book with an add time and a removal time. The cases expect the book on the
// shelf only when its latest add is later than its latest removal: an add at 30 against a removal
// at 20 keeps it, while 20 against 20 drops it.
TEST(ShelfMergeTest, AddsAndRemovalsByTheirTimes) {
    const struct {
        const char* what;
        ShelfDocument a, b;
        bool onShelf;  // whether book "x" is on the merged shelf
    } cases[] = {
        {"added on one machine only", Shelf({{Book("x"), 10, 0}}), Shelf({}), true},
        {"removed later than added elsewhere", Shelf({{Book("x"), 10, 0}}), Shelf({{Book("x"), 10, 20}}),
         false},
        {"added again after a removal", Shelf({{Book("x"), 30, 0}}), Shelf({{Book("x"), 10, 20}}), true},
        {"removed and added at the same moment", Shelf({{Book("x"), 20, 0}}), Shelf({{Book("x"), 10, 20}}),
         false},
    };
    for (const auto& c : cases) {
        const ShelfDocument ab = MergeShelf(c.a, c.b);
        // The order of the inputs must not matter, and folding one input in again must leave the
        // result as it is.
        EXPECT_EQ(ab, MergeShelf(c.b, c.a)) << c.what;
        EXPECT_EQ(MergeShelf(ab, c.a), ab) << c.what;
        // A removed book still has an entry; only OnShelf tells whether it is shown.
        ASSERT_TRUE(ab.books.contains("x")) << c.what;
        EXPECT_EQ(ab.books.at("x").OnShelf(), c.onShelf) << c.what;
    }
    // Two machines adding different books keep both.
    const ShelfDocument both = MergeShelf(Shelf({{Book("x"), 10, 0}}), Shelf({{Book("y"), 11, 0}}));
    EXPECT_TRUE(both.books.at("x").OnShelf() && both.books.at("y").OnShelf());
    // The later add's fields are kept.
    const ShelfDocument renamed =
        MergeShelf(Shelf({{Book("x", G("旧名")), 10, 0}}), Shelf({{Book("x", G("新名")), 12, 0}}));
    // Add time 12 beats 10, so the name from the second shelf survives.
    EXPECT_EQ(renamed.books.at("x").book.name, G("新名"));
}

TEST(PositionMergeTest, TheLaterPlaceWinsAndTiesAgreeEverywhere) {
    const PositionDocument early{"b", "c5", G("第五章"), 0.5, 100, 1000};
    const PositionDocument late{"b", "c2", G("第二章"), 0.1, 10, 2000};
    // Time 2000 beats 1000 even though the later place is an earlier chapter at fraction 0.1.
    EXPECT_EQ(MergePosition(early, late), late);
    EXPECT_EQ(MergePosition(late, early), late);
    PositionDocument sameMoment = early;
    sameMoment.fraction = 0.7;
    // Both places share time 1000, so only agreement is checked, not which fraction wins.
    EXPECT_EQ(MergePosition(early, sameMoment), MergePosition(sameMoment, early));
}

TEST(SettingsMergeTest, EachSettingByItsOwnTime) {
    SettingsDocument a, b;
    a.values = {{"theme", {"night", 50}}, {"font", {G("宋体"), 10}}};
    b.values = {{"theme", {"paper", 40}}, {"font", {G("楷体"), 60}}, {"margins", {"20", 5}}};
    const SettingsDocument merged = MergeSettings(a, b);
    EXPECT_EQ(merged, MergeSettings(b, a));
    // Each key is decided alone: theme at 50 beats 40, font at 60 beats 10, and margins exists
    // only in b, so it is taken as it is.
    EXPECT_EQ(merged.values.at("theme").value, "night");
    EXPECT_EQ(merged.values.at("font").value, G("楷体"));
    EXPECT_EQ(merged.values.at("margins").value, "20");
}

TEST(SyncJsonTest, DocumentsRoundTripWithTheirCharacters) {
    // 𠮷 is a four-byte character in GB18030.
    const ShelfDocument shelf = Shelf({{Book("http://h/b/1", G("𠮷 书")), 10, 3}});
    std::string problem;
    const auto shelfBack = ParseShelf(ShelfJson(shelf), problem);
    ASSERT_TRUE(shelfBack) << problem;
    EXPECT_EQ(*shelfBack, shelf);
    // The serialised text itself, not just the round trip, must hold the character in UTF-8 rather
    // than as GB18030 bytes.
    EXPECT_NE(ShelfJson(shelf).find("\xF0\xA0\xAE\xB7"), std::string::npos);  // 𠮷 in UTF-8

    const PositionDocument position{"http://h/b/1", "http://h/b/1/7.html", G("第七章"), 0.42, 300, 123456789};
    EXPECT_EQ(ParsePosition(PositionJson(position), problem), position);
    SettingsDocument settings;
    settings.values = {{"theme", {"night", 7}}};
    EXPECT_EQ(ParseSettings(SettingsJson(settings), problem), settings);
}

TEST(SyncJsonTest, MalformedDocumentsAreRefusedWithAReason) {
    // The cases are an empty text, non-JSON, an array, an unknown format, no books, a field list
    // of two, a second field that differs from the entry's key, and a number where the name goes.
    const char* shelves[] = {
        "",
        "not json",
        "[1,2]",
        "{\"format\":2,\"books\":{}}",
        "{\"format\":1}",
        "{\"format\":1,\"books\":{\"a\":{\"fields\":[\"n\",\"a\"],\"added\":1,\"removed\":0}}}",
        "{\"format\":1,\"books\":{\"a\":{\"fields\":[\"n\",\"other\",\"\",\"\",\"\",\"\",\"\"],"
        "\"added\":1,\"removed\":0}}}",
        "{\"format\":1,\"books\":{\"a\":{\"fields\":[1,\"a\",\"\",\"\",\"\",\"\",\"\"],\"added\":1,"
        "\"removed\":0}}}",
    };
    for (const char* text : shelves) {
        std::string problem;
        EXPECT_FALSE(ParseShelf(text, problem)) << text;
        // Each must fail and must also leave a reason in problem.
        EXPECT_FALSE(problem.empty()) << text;
    }
    std::string problem;
    // A time given as text, and a setting given as a bare string, are refused as well.
    EXPECT_FALSE(ParsePosition("{\"format\":1,\"book\":\"b\",\"time\":\"soon\"}", problem));
    EXPECT_FALSE(ParseSettings("{\"format\":1,\"settings\":{\"theme\":\"night\"}}", problem));
}

TEST(SyncNamesTest, OneDocumentPerBook) {
    // The name comes from the address alone: the same address gives the same name and another
    // address another name, and such names are told apart from the folder's other documents such
    // as shelf.json.
    const std::string name = PositionDocumentName("http://h/b/1");
    EXPECT_TRUE(IsPositionDocumentName(name)) << name;
    EXPECT_NE(name, PositionDocumentName("http://h/b/2"));
    EXPECT_EQ(name, PositionDocumentName("http://h/b/1"));
    EXPECT_FALSE(IsPositionDocumentName("shelf.json"));
}

}  // namespace
}  // namespace novel
