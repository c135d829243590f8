#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "BookFixture.h"
#include "runtime/core/Texts.h"

namespace novel::test {
namespace {

// A book of `count` chapters of about 3 KB each.
std::vector<ListedChapters::Chapter> LongBook(int count) {
    std::vector<ListedChapters::Chapter> chapters;
    std::string text;
    for (int line = 0; line < 40; ++line)
        text += "&emsp;&emsp;第" + std::to_string(line) + "行，一段正文。<br /><br />";
    for (int i = 1; i <= count; ++i) chapters.push_back({"第" + std::to_string(i) + "章", text, ""});
    return chapters;
}

const std::string kOld = "the book exported before";

struct FormatCase {
    const char* name;
    ExportFormat format;
};
const FormatCase kFormats[] = {{"epub", ExportFormat::Epub}, {"txt", ExportFormat::Txt}};

// A write that runs into the end of the disk (here a file size limit, which
// fails the write as a full disk does) is reported as such, and leaves
// neither a partial file nor a temporary one; the old file stays as it was.
TEST(ExportFailure, FullDiskLeavesNothingBehind) {
    for (const FormatCase& c : kFormats) {
        TempFolder folder;
        const std::string out = folder.File(std::string("book.") + c.name);
        ASSERT_TRUE(WriteWholeFile(out, kOld));
        const pid_t child = fork();
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{64 * 1024, 64 * 1024};
            setrlimit(RLIMIT_FSIZE, &limit);
            ListedChapters chapters(LongBook(200));
            ExportOptions options;
            options.format = c.format;
            const ExportSummary summary = ExportBook(SampleBook(), chapters, out, options);
            _exit(summary.outcome == ExportOutcome::Failed && summary.error == texts::kExportDiskFull ? 0
                                                                                                      : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name;
        EXPECT_EQ(ReadFile(out), kOld) << c.name;
        EXPECT_EQ(folder.Names(), std::vector<std::string>{std::string("book.") + c.name}) << c.name;
    }
}

TEST(ExportFailure, CancelLeavesNothingBehind) {
    for (const FormatCase& c : kFormats) {
        TempFolder folder;
        ListedChapters chapters(LongBook(50));
        ExportOptions options;
        options.format = c.format;
        options.progress = [](std::size_t done, std::size_t) { return done < 10; };
        const ExportSummary summary = ExportBook(SampleBook(), chapters, folder.File("book"), options);
        EXPECT_EQ(summary.outcome, ExportOutcome::Cancelled) << c.name;
        EXPECT_EQ(summary.error, texts::kExportCancelled) << c.name;
        EXPECT_LE(chapters.Asked(), 11u) << c.name;  // it stops taking chapters
        EXPECT_TRUE(folder.Names().empty()) << c.name;
    }
}

TEST(ExportFailure, ClearMessages) {
    TempFolder folder;
    ListedChapters none({});
    EXPECT_EQ(ExportBook(SampleBook(), none, folder.File("a.epub"), {}).error, texts::kExportNoChapters);
    ListedChapters some(SampleChapters());
    const ExportSummary summary = ExportBook(SampleBook(), some, folder.File("missing/a.epub"), {});
    EXPECT_EQ(summary.outcome, ExportOutcome::Failed);
    EXPECT_EQ(summary.error, texts::kExportNoFolder);
    EXPECT_TRUE(folder.Names().empty());
}

}  // namespace
}  // namespace novel::test
