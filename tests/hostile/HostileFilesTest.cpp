// A bookshelf file that was edited by hand, torn, or filled with junk: the
// complete records read back, nothing else does, and adding still works.
#include <gtest/gtest.h>

#include <filesystem>

#include "library/Bookshelf.h"

namespace novel {
namespace {

NovelRow Book(int n) {
    const Text id = std::to_string(n);
    return {"book" + id, "http://s/" + id + "/", "c" + id, "a" + id, "1K", "13-01-01", "s"};
}

TEST(HostileFiles, BookshelfWithJunkAndPartialRecords) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("hostile-shelf-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const Path file = (folder / kBookshelfFileName).string();

    Text content;
    content += Text("\0\0\x81\xff junk\r\n", 11);
    content += BookRecordLine(Book(1)) + "\r\n";
    content += "<<<only qzx two fields>>>\r\n";            // too few fields
    content += "<<<aqzxbqzxcqzxdqzxeqzxfqzxg\r\n>>>\r\n";  // split over two lines
    content += "<<<<<<\r\n>>>>>>\r\nqzxqzxqzx\r\n";
    content += BookRecordLine(Book(2)) + "\r\n";
    content += Text(100000, '<') + "\r\n";             // a long run of markers
    content += BookRecordLine(Book(3)).substr(0, 20);  // torn at the end
    ASSERT_TRUE(WriteWholeFile(file, content));

    auto rows = ReadBookshelf(file);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->Rows(), 2u);
    EXPECT_EQ(rows->Row(1), Book(1));
    EXPECT_EQ(rows->Row(2), Book(2));

    ASSERT_TRUE(AppendBookRecord(file, Book(4)));
    rows = ReadBookshelf(file);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->Rows(), 3u);
    EXPECT_EQ(rows->Row(3), Book(4));

    // A folder where the file should be is no shelf, and no crash.
    const Path folderAsFile = (folder / "dir").string();
    std::filesystem::create_directories(folderAsFile);
    EXPECT_FALSE(ReadBookshelf(folderAsFile));
    EXPECT_FALSE(AppendBookRecord(folderAsFile, Book(5)));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace novel
