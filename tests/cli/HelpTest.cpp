#include <gtest/gtest.h>

#include <filesystem>

#include "CliRunner.h"
#include "cli/CommandList.h"
#include "tests/support/ManPage.h"

namespace novel::cli::test {
namespace {

std::string ManText(const std::string& file) {
    return novel::test::ManPageText(std::string(NOVEL_SOURCE_DIR) + "/packaging/" + file);
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t from = 0; from < text.size();) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

bool Has(const std::string& text, const std::string& what) { return text.find(what) != std::string::npos; }

// What the help says of a command: each paragraph whose first line, two
// spaces in, names it ("  source check [NAME|FILE] ...", "  shelf add ... |
// shelf list"). Empty when none does.
std::string HelpSection(const std::string& help, const std::string& words) {
    std::string section;
    bool inside = false;
    for (const std::string& line : Lines(help)) {
        const bool heading = line.size() > 2 && line.compare(0, 2, "  ") == 0 && line[2] != ' ';
        if (heading) inside = Has(line, "  " + words) || Has(line, "| " + words);
        if (line.empty()) inside = false;
        if (inside) section += line + "\n";
    }
    return section;
}

// The same in the manual page: each ".TP" paragraph whose tag names it.
std::string ManSection(const std::string& man, const std::string& words) {
    std::string section;
    bool inside = false;
    const std::vector<std::string> lines = Lines(man);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == ".TP" || lines[i].rfind(".SH", 0) == 0) {
            inside = lines[i] == ".TP" && i + 1 < lines.size() &&
                     (Has(lines[i + 1], " " + words) || Has(lines[i + 1], "\"" + words));
            continue;
        }
        if (inside) section += lines[i] + "\n";
    }
    return section;
}

std::string After(const std::string& text, const std::string& marker) {
    const std::size_t at = text.find(marker);
    return at == std::string::npos ? std::string() : text.substr(at);
}

// Every command and option the tool knows (cli/CommandList.cpp, the
// settings' options) is in its --help and in its manual page, each option
// in its own command's paragraph. A new command or option goes into that
// list; this test then asks the help and the manual page for it.
TEST(CliHelp, TheHelpAndTheManualPageNameEveryCommandAndOption) {
    const std::string dir = std::filesystem::temp_directory_path().string();
    const CliResult result = CliRunner(dir).Run({"--help"});
    ASSERT_EQ(result.exitCode, 0);
    const std::string& help = result.out;
    const std::string man = ManText("novel-cli.1.in");
    for (const CommandEntry& command : CommandList()) {
        const std::string inHelp = HelpSection(help, command.words);
        const std::string inMan = ManSection(man, command.words);
        EXPECT_FALSE(inHelp.empty()) << "--help does not describe " << command.words;
        EXPECT_FALSE(inMan.empty()) << "the manual page does not describe " << command.words;
        for (const CommandOption& option : command.options) {
            EXPECT_TRUE(Has(inHelp, option.name))
                << command.words << " " << option.name << " is not in --help";
            EXPECT_TRUE(Has(inMan, option.name))
                << command.words << " " << option.name << " is not in the manual page";
        }
    }
    const std::string helpGlobal = After(help, "Global options");
    for (const std::string& option : GlobalOptionNames()) {
        EXPECT_TRUE(Has(helpGlobal, "\n  " + option + " ")) << option << " is not in --help";
        EXPECT_FALSE(ManSection(After(man, ".SH OPTIONS"), option).empty())
            << option << " is not in the manual page's options";
    }
}

// The list above is what the parser takes: every option it names is taken
// by its command, and one it does not name is refused. A value option given
// last says it needs a value; a flag is followed by an unknown option, which
// is the one refused. Either way the command does no work.
TEST(CliHelp, EveryListedOptionIsTakenByItsCommand) {
    char name[] = "/tmp/novel-cli-help-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    const std::string dir = name;
    const CliRunner runner(dir);
    const auto run = [&](const CommandEntry& command, std::vector<std::string> extra) {
        std::vector<std::string> args{"--store", dir + "/store.db", "--folder", dir};
        for (std::size_t from = 0; from < command.words.size();) {
            const std::size_t end = std::min(command.words.find(' ', from), command.words.size());
            args.push_back(command.words.substr(from, end - from));
            from = end + 1;
        }
        args.insert(args.end(), extra.begin(), extra.end());
        return runner.Run(args);
    };
    for (const CommandEntry& command : CommandList()) {
        const CliResult refused = run(command, {"--no-such-option"});
        EXPECT_EQ(refused.exitCode, 2) << command.words;
        EXPECT_TRUE(Has(refused.err, "unknown option --no-such-option"))
            << command.words << ": " << refused.err;
        for (const CommandOption& option : command.options) {
            const CliResult r = option.takesValue ? run(command, {option.name})
                                                  : run(command, {option.name, "--no-such-option"});
            EXPECT_EQ(r.exitCode, 2) << command.words << " " << option.name;
            EXPECT_FALSE(Has(r.err, "unknown option " + option.name)) << command.words << ": " << r.err;
            if (option.takesValue) {
                EXPECT_TRUE(Has(r.err, option.name + " needs a value")) << r.err;
            }
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace novel::cli::test
