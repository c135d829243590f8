#include <pthread.h>

#include <csignal>
#include <cstdio>

#include "cli/CliArgs.h"
#include "cli/Commands.h"

namespace novel::cli {

// demo-site [--port N] [--chapters N] [--rows N]: serves until SIGINT or SIGTERM.
int RunDemoSite(CliContext& context) {
    CliArgs args;
    std::string error;
    if (!args.Parse(context.args, {{"--port"}, {"--chapters"}, {"--rows"}}, error))
        return UsageError("demo-site: " + error);
    if (!args.Positional().empty())
        return UsageError("demo-site: unexpected argument " + args.Positional()[0]);

    demo::DemoSiteOptions options;
    const std::pair<const char*, int*> numbers[] = {{"--port", &options.port},
                                                    {"--chapters", &options.size.bigBookChapters},
                                                    {"--rows", &options.size.rowsPerList}};
    const int highest[] = {65535, 99999, 100000};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& [name, field] = numbers[i];
        if (const auto text = args.Value(name)) {
            const auto value = ParseWholeNumber(*text, 1, highest[i]);
            if (!value)
                return UsageError(std::string("demo-site: ") + name + " needs a number from 1 to " +
                                  std::to_string(highest[i]));
            *field = *value;
        }
    }

    // The signals are blocked before the server's threads exist, so they all
    // inherit the mask and only sigwait below ever sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    demo::DemoServer server(options, context.settings.cipherKey);
    if (!server.Ok()) return Fail("demo-site: " + server.Error());
    std::printf("%s\n", server.BaseAddress().c_str());
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    return kExitOk;
}

}  // namespace novel::cli
