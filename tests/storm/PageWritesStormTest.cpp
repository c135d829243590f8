#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "runtime/core/Files.h"

namespace novel {
namespace {

// Several workers replacing the same page at once, as chapter workers do:
// every write succeeds, and a reader only ever sees one writer's whole page.
TEST(PageWritesStorm, WritersOfOnePageNeverLeaveAMixedOrFailedPage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Path page = JoinPath(dir.path().toStdString(), "page.html");
    std::vector<Text> versions;
    for (char c : {'a', 'b', 'c', 'd'}) versions.push_back(Text(256 * 1024, c));
    const std::set<Text> whole(versions.begin(), versions.end());

    std::atomic<int> failed{0};
    std::atomic<int> writing{static_cast<int>(versions.size())};
    std::vector<std::thread> writers;
    for (const Text& version : versions)
        writers.emplace_back([&, version] {
            for (int i = 0; i < 40; ++i) failed += WriteWholeFile(page, version) ? 0 : 1;
            --writing;
        });
    int mixed = 0;
    while (writing > 0)
        if (auto read = ReadWholeFile(page); read && !whole.count(*read)) ++mixed;
    for (auto& writer : writers) writer.join();

    EXPECT_EQ(failed, 0);
    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(whole.count(ReadWholeFile(page).value_or("")), 1u);
}

}  // namespace
}  // namespace novel
