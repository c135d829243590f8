/*
 * Checks that InterceptLink turns a clicked target into a reader step and moves the current
 * chapter number. A target is the program folder followed by a marker, and every call here bounds
 * the book at 20 chapters. An "id:" marker jumps to the number after it, and 上一页 or 下一页 step back
 * or forward by one. A number outside 1 to 20, or one that cannot be read, asks for the contents
 * instead. Plain page names give no step and leave the number as it was.
 */
#include <gtest/gtest.h>

#include "reader/LinkNavigation.h"
#include "runtime/core/Gbk.h"

namespace novel {
namespace {

constexpr std::string_view kFolder = "file:///home/reader/html/";

// `after` is what `current` holds after the call; it moves even when the step is ShowContents,
// e.g. 下一页 from 20 gives 21, and an unreadable id: number sets it to 0.
TEST(InterceptLink, StepsAndTheirBounds) {
    struct Case {
        std::string target;  // UTF-8, as decoded from the pane
        std::int32_t before;
        ReaderStep step;
        std::int32_t after;
    } cases[] = {
        {"file:///home/reader/html/12345678id:5", 0, ReaderStep::ShowChapter, 5},
        {"file:///home/reader/html/12345678id:12", 3, ReaderStep::ShowChapter, 12},
        {"file:///home/reader/html/12345678id:21", 3, ReaderStep::ShowContents, 21},  // stale page
        {"file:///home/reader/html/12345678id:x", 3, ReaderStep::ShowContents, 0},
        {"file:///home/reader/html/上一页", 2, ReaderStep::ShowChapter, 1},
        {"file:///home/reader/html/上一页", 1, ReaderStep::ShowContents, 0},
        {"file:///home/reader/html/下一页", 19, ReaderStep::ShowChapter, 20},
        {"file:///home/reader/html/下一页", 20, ReaderStep::ShowContents, 21},
        {"file:///home/reader/html/下一页", 21, ReaderStep::ShowContents, 22},
        {"file:///home/reader/html/12345678id:3下一页", 9, ReaderStep::ShowChapter, 3},  // id: wins
        {"file:///home/reader/html/zebko.html", 7, ReaderStep::None, 7},
        {"file:///home/reader/html/booksources.html", 7, ReaderStep::None, 7},
    };
    for (const auto& c : cases) {
        std::int32_t current = c.before;
        // Targets go in as GBK, the way the pane gives them.
        EXPECT_EQ(InterceptLink(Utf8ToGbk(c.target), kFolder, current, 20), c.step) << c.target;
        EXPECT_EQ(current, c.after) << c.target;
    }
}

// Only the part after the folder is read for markers: this folder holds 下一页 and id:9, yet
// zebko.html gives no step and 上一页 moves 4 to 3, not to 9.
TEST(InterceptLink, MarkersInTheProgramFolderNameAreIgnored) {
    const Text folder = Utf8ToGbk("file:///home/下一页/id:9/html/");
    std::int32_t current = 4;
    EXPECT_EQ(InterceptLink(folder + "zebko.html", folder, current, 20), ReaderStep::None);
    EXPECT_EQ(current, 4);
    EXPECT_EQ(InterceptLink(folder + Utf8ToGbk("上一页"), folder, current, 20), ReaderStep::ShowChapter);
    EXPECT_EQ(current, 3);
}

}  // namespace
}  // namespace novel
