/*
 * Entry point. It answers --help and --version first, then removes the global options in a fixed
 * order: the output encoding, then the settings options. Next it converts the remaining text
 * arguments from the terminal's encoding, resolves the settings, and dispatches on the first
 * remaining word to one Run function. The encoding is chosen first because NameOrFileFromTerminal
 * and TakeArgumentsFromTerminal both read the encoding already set.
 */
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "cli/TerminalText.h"
#include "runtime/core/BuildInfo.h"
#include "runtime/core/Files.h"

using namespace novel;
using namespace novel::cli;

namespace {

// Takes "--output-encoding utf-8|gbk|raw" out of `args`: the encoding chosen,
// else the locale's. False with `error` set on a bad value.
bool ChooseTerminalEncoding(std::vector<std::string>& args, std::string& error) {
    std::optional<std::string> word;
    // Only arguments before "--" are searched, and only the first occurrence is taken out.
    // Example: "--output-encoding gbk search x" leaves "search x".
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--") break;
        if (args[i] == "--output-encoding") {
            // A trailing "--output-encoding" with no value is an error; it does not fall back to
            // the locale.
            if (i + 1 >= args.size()) {
                error = "--output-encoding needs utf-8, gbk or raw";
                return false;
            }
            word = args[i + 1];
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            break;
        }
        if (args[i].rfind("--output-encoding=", 0) == 0) {
            // "--output-encoding=" is 18 characters long. With nothing after the "=" the word is
            // empty, which ParseTerminalEncoding rejects.
            word = args[i].substr(18);
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    if (!word) {
        UseTerminalEncoding(LocaleTerminalEncoding(ProcessEnvironment));
        return true;
    }
    const std::optional<TerminalEncoding> chosen = ParseTerminalEncoding(*word);
    if (!chosen) {
        error = "--output-encoding needs utf-8, gbk or raw, not " + *word;
        return false;
    }
    UseTerminalEncoding(*chosen);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // A reader that goes away must not kill the process in the middle of a write.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    // --help, -h and --version win anywhere before "--", even after a command, and skip all other
    // parsing. The help text is therefore printed before any encoding is chosen.
    for (const auto& arg : args) {
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h") {
            std::fputs(UsageText(), stdout);
            return kExitOk;
        }
        if (arg == "--version") {
            std::printf("novel-cli %s\n", kProjectVersion);
            return kExitOk;
        }
    }

    std::string error;
    if (!ChooseTerminalEncoding(args, error)) return UsageError(error);
    SettingsOverrides overrides = TakeSettingsOptions(args, error);
    if (!error.empty()) return UsageError(error);
    // --source was taken out of args by TakeSettingsOptions, so it is converted here rather than
    // by TakeArgumentsFromTerminal.
    if (overrides.source) overrides.source = NameOrFileFromTerminal(*overrides.source);
    if (overrides.noticeServer) {
        std::string host;
        int port = 0;
        // Only the shape of the notice server is checked here; host and port are discarded.
        if (!SplitHostPort(*overrides.noticeServer, host, port))
            return UsageError("--notice-server needs HOST:PORT, not " + *overrides.noticeServer);
    }
    if (args.empty()) {
        std::fputs(UsageText(), stderr);
        return kExitFailed;
    }
    // An option still in front is one no earlier step knew. Its name is reported without "=value",
    // so "--foo=1" is reported as "--foo". A bare "--" falls through and is reported as an unknown
    // command.
    if (args.front().rfind("--", 0) == 0 && args.front().size() > 2)
        return UsageError("unknown option " + args.front().substr(0, args.front().find('=')));
    // This must follow the removal of the global options, because TakeArgumentsFromTerminal
    // expects the command words at the front.
    TakeArgumentsFromTerminal(args);

    CliContext context;
    context.settings = ResolveSettings(overrides, ProcessEnvironment, [] {
        return DefaultProgramFolder(ExecutableFolder(), ProcessEnvironment);
    });
    // Only a store named on the command line is used: without --store every
    // command works as it always has.
    if (overrides.store && *overrides.store != "off") context.storeFile = context.settings.storeFile;
    const std::string command = args.front();
    context.args.assign(args.begin() + 1, args.end());
    if (command == "fetch") return RunFetch(context);
    if (command == "extract") return RunExtract(context);
    if (command == "encode") return RunEncode(context);
    if (command == "notice") return RunNotice(context);
    if (command == "demo-site") return RunDemoSite(context);
    if (command == "list") return RunList(context);
    if (command == "search") return RunSearch(context);
    if (command == "toc") return RunToc(context);
    // With a store, the chapter command goes to a different routine that reads from and writes to
    // the store.
    if (command == "chapter")
        return context.storeFile.empty() ? RunChapter(context) : RunStoredChapter(context);
    if (command == "store") return RunStore(context);
    if (command == "download") return RunDownload(context);
    if (command == "export") return RunStoredExport(context);
    if (command == "updates") return RunUpdates(context);
    if (command == "find") return RunFind(context);
    if (command == "import") return RunImport(context);
    if (command == "shelf") return RunShelf(context);
    if (command == "source") return RunSource(context);
    if (command == "sync") return RunSync(context);
    if (command == "position") return RunPosition(context);
    if (command == "move") return RunMove(context);
    if (command == "cover") return RunCover(context);
    return UsageError("unknown command " + command);
}
