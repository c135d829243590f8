#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Commands.h"
#include "runtime/core/BuildInfo.h"
#include "runtime/core/Files.h"

using namespace novel;
using namespace novel::cli;

int main(int argc, char** argv) {
    // A reader that goes away must not kill the process in the middle of a write.
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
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
    const SettingsOverrides overrides = TakeSettingsOptions(args, error);
    if (!error.empty()) return UsageError(error);
    if (overrides.noticeServer) {
        std::string host;
        int port = 0;
        if (!SplitHostPort(*overrides.noticeServer, host, port))
            return UsageError("--notice-server needs HOST:PORT, not " + *overrides.noticeServer);
    }
    if (args.empty()) {
        std::fputs(UsageText(), stderr);
        return kExitFailed;
    }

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
    if (command == "chapter")
        return context.storeFile.empty() ? RunChapter(context) : RunStoredChapter(context);
    if (command == "store") return RunStore(context);
    if (command == "download") return RunDownload(context);
    if (command == "export") return RunStoredExport(context);
    if (command == "updates") return RunUpdates(context);
    if (command == "shelf") return RunShelf(context);
    if (command == "source") return RunSource(context);
    return UsageError("unknown command " + command);
}
