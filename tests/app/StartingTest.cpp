#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>

#include "runtime/core/BuildInfo.h"
#include "runtime/core/Files.h"
#include "runtime/core/Texts.h"
#include "tests/app/MainWindowFixture.h"

namespace novel::app::maintest {
namespace {

// --help and --version answer before the GUI run time starts: the
// executable is run with no display and no platform named at all.
TEST(Starting, HelpAndVersionAnswerWithoutADisplay) {
    struct Case {
        const char* option;
        std::string expected;  // what standard output starts with
    } cases[] = {
        {"--version", std::string("novel-reader ") + kProjectVersion + "\n"},
        {"--help", "usage: novel-reader "},
    };
    for (const Case& c : cases) {
        QProcess reader;
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        reader.setProcessEnvironment(environment);
        reader.start(QStringLiteral(NOVEL_READER_PATH), {QString::fromLatin1(c.option)});
        ASSERT_TRUE(reader.waitForFinished(60000)) << c.option;
        const std::string out = reader.readAllStandardOutput().toStdString();
        EXPECT_EQ(reader.exitStatus(), QProcess::NormalExit) << c.option;
        EXPECT_EQ(reader.exitCode(), 0) << c.option;
        EXPECT_EQ(out.substr(0, c.expected.size()), c.expected) << c.option;
        EXPECT_EQ(reader.readAllStandardError().toStdString(), "") << c.option;
    }
}

// A program folder whose html folder cannot be made (it would lie under a
// regular file, which not even the superuser can write into): the window
// opens all the same and says so once; opening a book then says the page
// could not be written, and no reader window opens.
TEST_F(MainWindowTest, AnHtmlFolderThatCannotBeMadeIsSaidOnceAndWhenABookIsOpened) {
    ASSERT_TRUE(WriteWholeFile(Folder() + "/afile", "not a folder"));
    programFolder_ = Folder() + "/afile/sub";
    Start();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Window().isVisible());
    const Message folderMessage{Text(texts::kHtmlFolderNotMade), false};
    auto folderMessages = [&] { return std::count(messages_.begin(), messages_.end(), folderMessage); };
    EXPECT_TRUE(WaitFor([&] { return folderMessages() == 1; }));

    ClickTab(2);
    ASSERT_TRUE(WaitForWorkers());
    ASSERT_GT(List().RowCount(), 0);
    List().SetSelectedRow(0);
    OpenSelectedBook(P());
    EXPECT_EQ(P().state.StatusText(), Text(texts::kOpenBookFailedPrefix) + Text(texts::kPageNotWritten));
    EXPECT_TRUE(P().readerWindow.isNull());
    EXPECT_EQ(folderMessages(), 1);
}

}  // namespace
}  // namespace novel::app::maintest
