/*
 * Tests reading plain-text books and importing them into a ChapterStore. ReadBytes writes the
 * given bytes to book.txt and gathers each chapter that ReadTxtBook hands to its callback. Utf16
 * builds UTF-16 inputs with a byte order mark, so one table covers encoding detection, heading
 * shapes and the fallback split. Further tests cover a reader's own heading pattern, refused
 * files, and ImportTxtBook storing escaped text that the full-text search finds.
 */
#include <gtest/gtest.h>

#include "book/LocalBook.h"
#include "book/TxtBook.h"
#include "runtime/core/Gbk.h"
#include "tests/support/TestFolder.h"

namespace novel {
namespace {

using test::TestFolder;

// Comparable copy of a TxtChapter's title and paragraphs; the defaulted == compares whole chapter
// lists, and operator<< below lets gtest print mismatches.
struct Chapter {
    std::string title;
    std::vector<std::string> paragraphs;
    bool operator==(const Chapter&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Chapter& chapter) {
    out << "[" << chapter.title;
    for (const std::string& paragraph : chapter.paragraphs) out << " | " << paragraph;
    return out << "]";
}

struct Read {
    TxtReadResult result;
    std::vector<Chapter> chapters;
};

// Overwrites book.txt on each call, so one folder can serve several reads; the callback copies
// every chapter and returns true for each.
Read ReadBytes(const TestFolder& folder, std::string_view bytes, const TxtReadOptions& options = {}) {
    const Path file = folder.File("book.txt");
    EXPECT_TRUE(WriteWholeFile(file, bytes));
    Read read;
    read.result = ReadTxtBook(file, options, [&](TxtChapter&& chapter) {
        read.chapters.push_back({chapter.title, chapter.paragraphs});
        return true;
    });
    return read;
}

// Decodes well-formed UTF-8, taking each sequence's length from its lead byte, then writes every
// code point as UTF-16 after the BOM. Code points above U+FFFF become surrogate pairs: U+20BB7
// minus 0x10000 is 0x10BB7, whose top ten bits 0x42 give 0xD842 and whose low ten bits 0x3B7 give
// 0xDFB7.
std::string Utf16(std::string_view utf8, bool bigEndian) {
    std::string out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    std::u32string code;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t v = n == 1 ? c : n == 2 ? c & 0x1F : n == 3 ? c & 0x0F : c & 0x07;
        for (std::size_t k = 1; k < n; ++k) v = v << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        code += v;
        i += n;
    }
    const auto unit = [&](char16_t u) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? std::string{hi, lo} : std::string{lo, hi};
    };
    for (const char32_t c : code) {
        if (c < 0x10000) {
            unit(static_cast<char16_t>(c));
        } else {
            unit(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            unit(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
    }
    return out;
}

TEST(TxtBookTest, EncodingsAndHeadingShapesSplitIntoChapters) {
    // Each line is 1,000 three-byte characters plus a newline, so the book is 25 × 3,001 = 75,025
    // bytes with no heading.
    std::string longBook;  // 25 paragraphs of 1,000 characters, no heading
    for (int p = 0; p < 25; ++p) {
        std::string paragraph;
        for (int c = 0; c < 1000; ++c) paragraph += "字";
        longBook += paragraph + "\n";
    }
    const struct {
        const char* name;
        std::string bytes;
        TxtFileEncoding encoding;
        std::vector<Chapter> chapters;
    } cases[] = {
        {"utf-8 with a preface",
         "书前的话\n\n第一章 开始\n　　他来了。\n\n  第2章 再见  \n　　她走了。\n",
         TxtFileEncoding::Utf8,
         {{"前言", {"书前的话"}}, {"第一章 开始", {"他来了。"}}, {"第2章 再见", {"她走了。"}}}},
        {"bom and crlf",
         "\xEF\xBB\xBF第一章 甲\r\n\r\n　　正文\r\n",
         TxtFileEncoding::Utf8,
         {{"第一章 甲", {"正文"}}}},
        {"utf-16le",
         Utf16("楔子\n引言文字\n第十二回 起\n内容𠮷\n", false),
         TxtFileEncoding::Utf16Le,
         {{"楔子", {"引言文字"}}, {"第十二回 起", {"内容𠮷"}}}},
        {"utf-16be",
         Utf16("序章\r\n𠮷在此\r\n尾声\r\n完\r\n", true),
         TxtFileEncoding::Utf16Be,
         {{"序章", {"𠮷在此"}}, {"尾声", {"完"}}}},
        {"gb18030",
         Utf8ToGb18030("第一章 开端\n　　𠮷字\n番外 一\n外传\n后记\n"),
         TxtFileEncoding::Gb18030,
         {{"第一章 开端", {"𠮷字"}}, {"番外 一", {"外传"}}, {"后记", {}}}},
        {"a volume heading joins its first chapter",
         "第一卷 风起\n第一章 初见\n文字\n",
         TxtFileEncoding::Utf8,
         {{"第一卷 风起 第一章 初见", {"文字"}}}},
        {"a sentence is no heading",
         "第一章 甲\n第一回合他就输了。\n第3节课上，他睡着了。\n",
         TxtFileEncoding::Utf8,
         {{"第一章 甲", {"第一回合他就输了。", "第3节课上，他睡着了。"}}}},
        {"no headings", longBook, TxtFileEncoding::Utf8, {}},
    };
    // The cases fix several rules. Text before the first heading becomes a preface chapter. Blanks
    // and full-width indents around lines are trimmed, and blank lines are dropped. A volume
    // heading joins the next chapter heading with a space. Heading-like sentences stay paragraphs,
    // and a last heading with no text gives an empty chapter.
    for (const auto& c : cases) {
        TestFolder folder;
        const Read read = ReadBytes(folder, c.bytes);
        ASSERT_TRUE(read.result.ok) << c.name << ": " << read.result.error;
        EXPECT_EQ(read.result.encoding, c.encoding) << c.name;
        // The no-headings case lists no chapters, so its split is checked after the loop.
        if (!c.chapters.empty()) EXPECT_EQ(read.chapters, c.chapters) << c.name;
    }
    TestFolder folder;
    const Read parts = ReadBytes(folder, longBook);
    // With no headings the text is cut into numbered parts: 25 paragraphs come out as 10, 10 and
    // 5.
    ASSERT_EQ(parts.chapters.size(), 3u);
    EXPECT_EQ(parts.chapters[0].title, "第1部分");
    EXPECT_EQ(parts.chapters[0].paragraphs.size(), 10u);
    EXPECT_EQ(parts.chapters[2].title, "第3部分");
    EXPECT_EQ(parts.chapters[2].paragraphs.size(), 5u);
}

TEST(TxtBookTest, AHeadingPatternOfTheReadersOwn) {
    TestFolder folder;
    TxtReadOptions options;
    options.headingPattern = "Chapter \\d+";
    // A pattern of the reader's own replaces the built-in headings, so the built-in-style line
    // stays a paragraph of Chapter 1.
    const Read read = ReadBytes(folder, "Chapter 1\nabc\n第一章 不算\nChapter 2\ndef\n", options);
    ASSERT_TRUE(read.result.ok) << read.result.error;
    EXPECT_EQ(read.chapters,
              (std::vector<Chapter>{{"Chapter 1", {"abc", "第一章 不算"}}, {"Chapter 2", {"def"}}}));
    // An unbalanced parenthesis is no valid regular expression, so the read fails.
    options.headingPattern = "(";
    EXPECT_FALSE(ReadBytes(folder, "x\n", options).result.ok);
}

TEST(TxtBookTest, FilesThatAreNoBookAreRefused) {
    TxtReadOptions small;
    // Ten bytes are allowed; the too-large case writes fourteen.
    small.maxBytes = 10;
    const struct {
        const char* name;
        std::string bytes;
        TxtReadOptions options;
        const char* says;
    } cases[] = {
        {"empty", "", {}, "empty"},
        {"binary", std::string("PK\x03\x04\0\0\x14\0", 8) + "abc", {}, "not a text file"},
        {"blank lines only", "\n\r\n　　\n   \n", {}, "no text"},
        {"too large", "01234567890123", small, "larger than"},
    };
    for (const auto& c : cases) {
        TestFolder folder;
        const Read read = ReadBytes(folder, c.bytes, c.options);
        EXPECT_FALSE(read.result.ok) << c.name;
        EXPECT_NE(read.result.error.find(c.says), std::string::npos) << c.name << ": " << read.result.error;
        EXPECT_TRUE(read.chapters.empty()) << c.name;
    }
}

// An imported book is kept like a site's: contents, chapters as the page
// builder takes them, found by the full-text search; a refused file leaves
// nothing.
TEST(LocalBookTest, AnImportedTxtIsKeptAsABookOfTheStore) {
    TestFolder folder;
    StoreOpenResult opened = ChapterStore::Open(folder.File("library.db"));
    ASSERT_TRUE(opened.store);
    ChapterStore& store = *opened.store;
    const Path file = folder.File("我的书.txt");
    ASSERT_TRUE(
        WriteWholeFile(file, Utf8ToGb18030("第一章 甲\n　　<城门>外 & 内\n第二章 乙\n　　乙的正文\n")));
    const LocalImportResult imported = ImportTxtBook(store, file, {});
    ASSERT_TRUE(imported.ok) << imported.error;
    EXPECT_TRUE(IsLocalBookAddress(imported.address));
    // The book's name is the file name without its extension, in GB18030.
    EXPECT_EQ(imported.name, Utf8ToGb18030("我的书"));
    ASSERT_EQ(imported.chapters.Rows(), 2u);
    EXPECT_EQ(store.Contents(imported.address).Row(2).title, Utf8ToGb18030("第二章 乙"));
    EXPECT_EQ(store.Book(imported.address)->name, Utf8ToGb18030("我的书"));
    // Each paragraph is stored HTML-escaped, indented by four &nbsp; and closed by two <br />.
    EXPECT_EQ(store.Chapter(imported.chapters.Row(1).address)->text,
              Utf8ToGb18030("&nbsp;&nbsp;&nbsp;&nbsp;&lt;城门&gt;外 &amp; 内<br /><br />"));
    ASSERT_TRUE(store.IndexWaiting(100).Ok());
    TextQuery query;
    // The query is written unescaped, yet it must match the escaped stored text of the first
    // chapter only.
    query.words = Utf8ToGb18030("城门>外 &");
    ASSERT_EQ(store.FindText(query).size(), 1u);
    EXPECT_EQ(store.FindText(query)[0].chapter, imported.chapters.Row(1).address);

    const StoreStats before = store.Stats();
    // An emptied file is refused, and the book and chapter counts must stay as they were.
    ASSERT_TRUE(WriteWholeFile(file, ""));
    const LocalImportResult refused = ImportTxtBook(store, file, {});
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(store.Stats().books, before.books);
    EXPECT_EQ(store.Stats().chapters, before.chapters);
}

}  // namespace
}  // namespace novel
