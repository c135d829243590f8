#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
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

// A name that holds anything but a regular file is left alone: a FIFO (the
// export would otherwise hang or replace it), a device node, a symbolic
// link (never followed: its target stays as it was too).
TEST(ExportFailure, OnlyARegularFileIsReplaced) {
    for (const FormatCase& c : kFormats) {
        TempFolder folder;
        const std::string target = folder.File("target");
        ASSERT_TRUE(WriteWholeFile(target, kOld));
        ASSERT_EQ(symlink(target.c_str(), folder.File("link").c_str()), 0);
        ASSERT_EQ(mkfifo(folder.File("fifo").c_str(), 0600), 0);
        const bool device = mknod(folder.File("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
        struct Target {
            const char* name;
            std::string_view error;
        };
        for (const Target& t :
             {Target{"link", texts::kExportTargetSymlink}, Target{"fifo", texts::kExportTargetNotFile},
              Target{"null", texts::kExportTargetNotFile}}) {
            if (std::string_view(t.name) == "null" && !device) continue;
            ListedChapters chapters(SampleChapters());
            ExportOptions options;
            options.format = c.format;
            const ExportSummary summary = ExportBook(SampleBook(), chapters, folder.File(t.name), options);
            EXPECT_EQ(summary.outcome, ExportOutcome::Failed) << c.name << " " << t.name;
            EXPECT_EQ(summary.error, t.error) << c.name << " " << t.name;
            struct stat info {};
            ASSERT_EQ(lstat(folder.File(t.name).c_str(), &info), 0);
            EXPECT_FALSE(S_ISREG(info.st_mode)) << c.name << " " << t.name << " was replaced";
        }
        EXPECT_EQ(ReadFile(target), kOld) << c.name;
        EXPECT_EQ(folder.Names().size(), device ? 4u : 3u) << c.name << ": a temporary file was left";
    }
}

// A book exported over a private file stays private; a new one gets the
// mode the umask gives.
TEST(ExportFailure, AReplacedFileKeepsItsMode) {
    for (const FormatCase& c : kFormats) {
        TempFolder folder;
        const std::string out = folder.File("book");
        ASSERT_TRUE(WriteWholeFile(out, kOld));
        ASSERT_EQ(chmod(out.c_str(), 0600), 0);
        ListedChapters chapters(SampleChapters());
        ExportOptions options;
        options.format = c.format;
        ASSERT_EQ(ExportBook(SampleBook(), chapters, out, options).outcome, ExportOutcome::Done) << c.name;
        struct stat info {};
        ASSERT_EQ(stat(out.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0600u) << c.name;
        EXPECT_NE(ReadFile(out), kOld) << c.name;

        const mode_t old = umask(022);
        ListedChapters again(SampleChapters());
        ASSERT_EQ(ExportBook(SampleBook(), again, folder.File("new"), options).outcome, ExportOutcome::Done);
        umask(old);
        ASSERT_EQ(stat(folder.File("new").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0644u) << c.name;
    }
}

}  // namespace
}  // namespace novel::test
