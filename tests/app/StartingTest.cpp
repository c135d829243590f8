#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>

#include "app/CommandLine.h"
#include "runtime/core/BuildInfo.h"
#include "runtime/core/Files.h"
#include "runtime/core/Texts.h"
#include "tests/app/MainWindowFixture.h"
#include "tests/support/ManPage.h"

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

std::string RunReader(const QStringList& args, int& exitCode, std::string* err = nullptr) {
    QProcess reader;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    reader.setProcessEnvironment(environment);
    reader.start(QStringLiteral(NOVEL_READER_PATH), args);
    if (!reader.waitForFinished(60000)) return {};
    exitCode = reader.exitStatus() == QProcess::NormalExit ? reader.exitCode() : -1;
    if (err != nullptr) *err = reader.readAllStandardError().toStdString();
    return reader.readAllStandardOutput().toStdString();
}

// A bad option or argument is told before the GUI run time starts: with no
// display at all the program says why and ends with 2, never aborting.
TEST(Starting, ABadOptionIsToldWithoutADisplay) {
    struct Case {
        QStringList args;
        std::string said;
    } cases[] = {
        {{QStringLiteral("--bogus")}, "novel-reader: unknown option --bogus\n"},
        {{QStringLiteral("--bogus=1")}, "novel-reader: unknown option --bogus\n"},
        {{QStringLiteral("--prefetch"), QStringLiteral("1000")}, "novel-reader: --prefetch needs"},
        {{QStringLiteral("--screenshot")}, "novel-reader: --screenshot needs a file name\n"},
        {{QStringLiteral("stray")}, "novel-reader: unknown argument stray\n"},
    };
    for (const Case& c : cases) {
        int code = -1;
        std::string err;
        EXPECT_EQ(RunReader(c.args, code, &err), "") << c.said;
        EXPECT_EQ(code, 2) << c.said;
        EXPECT_EQ(err.rfind(c.said, 0), 0u) << err;
        EXPECT_NE(err.find("usage: novel-reader"), std::string::npos) << err;
    }
}

// Every option the reader takes is in its --help and in its manual page,
// and both say what the window offers beyond reading.
TEST(Starting, TheHelpAndTheManualPageNameEveryOptionAndWhatTheWindowOffers) {
    int code = -1;
    const std::string help = RunReader({QStringLiteral("--help")}, code);
    ASSERT_EQ(code, 0);
    const std::string man =
        novel::test::ManPageText(std::string(NOVEL_SOURCE_DIR) + "/packaging/novel-reader.1.in");
    ASSERT_FALSE(man.empty());
    for (const std::string& option : ReaderOptionNames()) {
        EXPECT_NE(help.find("\n  " + option + " "), std::string::npos) << option << " is not in --help";
        // A paragraph of its own: the option is the tag.
        EXPECT_TRUE(man.find(".TP\n.BI " + option + " ") != std::string::npos ||
                    man.find(".TP\n.B " + option + "\n") != std::string::npos)
            << option << " is not in the manual page";
    }
    for (const char* offered : {"download", "export", "new chapters", "source"}) {
        EXPECT_NE(help.find(offered), std::string::npos) << offered;
        EXPECT_NE(man.find(offered), std::string::npos) << offered;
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
