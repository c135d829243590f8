#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "library/Bookshelf.h"
#include "runtime/core/Files.h"
#include "runtime/core/Gbk.h"
#include "tests/support/TestFolder.h"

namespace novel {
namespace {

NovelRow Book(const std::string& name, const std::string& address) {
    return {Utf8ToGbk(name), address,      Utf8ToGbk("第一章"), Utf8ToGbk("作者"),
            "1000",          "2013-01-01", Utf8ToGbk("连载")};
}

class BookshelfTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(made_.Made());
        folder_ = made_.path;
        file_ = (folder_ / "MyBook.xs").string();
    }
    test::TestFolder made_{"novel-shelf"};
    std::filesystem::path folder_;
    Path file_;
};

TEST_F(BookshelfTest, RecordsAreWrittenByteForByteAndReadBackInOrder) {
    ASSERT_TRUE(AppendBookRecord(file_, Book("甲", "http://s/1/index.html")));
    ASSERT_TRUE(AppendBookRecord(file_, Book("乙", "http://s/2/")));
    ASSERT_TRUE(AppendBookRecord(file_, Book("甲", "http://s/1/index.html")));

    const auto bytes = ReadWholeFile(file_);
    ASSERT_TRUE(bytes);
    const Text first = "<<<" + Utf8ToGbk("甲") + "qzxhttp://s/1/index.htmlqzx" + Utf8ToGbk("第一章") + "qzx" +
                       Utf8ToGbk("作者") + "qzx1000qzx2013-01-01qzx" + Utf8ToGbk("连载") + ">>>\r\n";
    EXPECT_EQ(bytes->substr(0, first.size()), first);

    const auto rows = ReadBookshelf(file_);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->Rows(), 3u);
    // Every record reads back with all seven of its fields.
    for (const NovelRow& row : *rows)
        ForEachField(row, [](const Text& field) { ASSERT_FALSE(field.empty()); });
    EXPECT_EQ(rows->Row(2).address, "http://s/2/");
    EXPECT_EQ(rows->Row(1), rows->Row(3));  // the same book twice gives two records
}

TEST_F(BookshelfTest, MissingEmptyAndTornFiles) {
    EXPECT_FALSE(ReadBookshelf(file_));  // no file

    ASSERT_TRUE(WriteWholeFile(file_, ""));
    auto rows = ReadBookshelf(file_);
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->IsEmpty());

    // Text between records is ignored; a record without its closing marker is not one.
    ASSERT_TRUE(WriteWholeFile(file_, "junk<<<aqzxbqzxcqzxdqzxeqzxfqzxg>>>\r\nnoise<<<hqzxiqzx"));
    rows = ReadBookshelf(file_);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->Rows(), 1u);
    EXPECT_EQ(rows->Row(1).status, "g");
}

// A record added after a torn last line starts a line of its own instead of
// being read as the rest of the torn one.
TEST_F(BookshelfTest, RecordAddedAfterATornLineReadsBackIntact) {
    for (const char* torn : {"<<<hqzxiqzx", "<<<aqzxbqzxcqzxdqzxeqzxfqzxg>>>\r\n<<<hqz", "noise\r"}) {
        ASSERT_TRUE(WriteWholeFile(file_, torn));
        ASSERT_TRUE(AppendBookRecord(file_, Book("乙", "http://s/2/")));
        const auto rows = ReadBookshelf(file_);
        ASSERT_TRUE(rows);
        ASSERT_FALSE(rows->IsEmpty()) << torn;
        EXPECT_EQ(rows->Row(rows->Rows()), Book("乙", "http://s/2/")) << torn;
    }
    // A file that ends with a whole line gets no empty line in between.
    ASSERT_TRUE(WriteWholeFile(file_, BookRecordLine(Book("甲", "u")) + "\r\n"));
    ASSERT_TRUE(AppendBookRecord(file_, Book("乙", "v")));
    EXPECT_EQ(*ReadWholeFile(file_),
              BookRecordLine(Book("甲", "u")) + "\r\n" + BookRecordLine(Book("乙", "v")) + "\r\n");
}

// Fields holding the record's markers, the references the record uses for
// them, or a line break read back as they were written, and the record
// after them is unharmed.
TEST_F(BookshelfTest, FieldsHoldingMarkersReferencesOrLineBreaksRoundTrip) {
    const std::vector<NovelRow> cases = {
        {"aqzxb", "http://s/1/", "c>>>d", "qzx", "e", "f", "g>"},
        {"a&#62;b", "qz&#120;", "&#38;", "line\nbreak", "&amp;&lt;", "&#10;", "&"},
    };
    for (const NovelRow& fields : cases) {
        ASSERT_TRUE(WriteWholeFile(file_, ""));
        ASSERT_TRUE(AppendBookRecord(file_, fields));
        ASSERT_TRUE(AppendBookRecord(file_, Book("乙", "http://s/2/")));
        const auto rows = ReadBookshelf(file_);
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->Rows(), 2u);
        EXPECT_EQ(rows->Row(1), fields) << fields.name;
        EXPECT_EQ(rows->Row(2).address, "http://s/2/");
    }
    // Fields with nothing to escape keep their bytes.
    EXPECT_EQ(BookRecordLine(Book("甲", "http://s/1/")).find('&'), Text::npos);
}

// An edit rewrites only the records it changes or drops: the noise between
// records, the other records' bytes and the line ends stay; a dropped
// record takes its line break along; a changed one is escaped as appended.
TEST_F(BookshelfTest, EditingRecordsKeepsEveryOtherByte) {
    const Text a = BookRecordLine(Book("甲", "http://s/1/"));
    const Text b = BookRecordLine(Book("乙", "http://s/2/"));
    const Text file = "noise " + a + "\r\n" + b + "\r\n" + a + "\ntail";
    auto latest = Book("甲", "http://s/1/");
    latest.latestChapter = "new>qzx";
    const struct {
        const char* name;
        std::function<RecordEdit(NovelRow&)> edit;
        Text after;
    } cases[] = {
        {"nothing changed", [](NovelRow&) { return RecordEdit::Keep; }, file},
        {"drop a book",
         [](NovelRow& f) { return f.address == "http://s/1/" ? RecordEdit::Drop : RecordEdit::Keep; },
         "noise " + b + "\r\ntail"},
        {"change a field",
         [](NovelRow& f) {
             if (f.address == "http://s/1/") f.latestChapter = "new>qzx";
             return RecordEdit::Keep;
         },
         "noise " + BookRecordLine(latest) + "\r\n" + b + "\r\n" + BookRecordLine(latest) + "\ntail"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteWholeFile(file_, file));
        EXPECT_TRUE(EditBookshelf(file_, c.edit)) << c.name;
        EXPECT_EQ(ReadWholeFile(file_).value_or(""), c.after) << c.name;
    }
    EXPECT_EQ(ReadBookshelf(file_)->Row(1).latestChapter, "new>qzx");

    // No file: nothing to edit, and none made.
    std::filesystem::remove(file_);
    EXPECT_TRUE(EditBookshelf(file_, [](NovelRow&) { return RecordEdit::Drop; }));
    EXPECT_FALSE(FileExists(file_));
}

TEST_F(BookshelfTest, AppendFailureIsReported) {
    EXPECT_FALSE(AppendBookRecord((folder_ / "missing-dir" / "MyBook.xs").string(), Book("甲", "u")));
}

}  // namespace
}  // namespace novel
