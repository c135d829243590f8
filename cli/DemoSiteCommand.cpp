#include <pthread.h>

#include <csignal>
#include <cstdio>

#include "cli/CliArgs.h"
#include "cli/Commands.h"

namespace novel::cli {

// demo-site [--port N] [--chapters N] [--rows N]: serves until SIGINT or
// SIGTERM. The sites listen on the ports their sources name, or on others
// when those are taken (told on standard error); --port takes exactly that
// port for the first site. Prints both sites' addresses, a line each.
int RunDemoSite(CliContext& context) {
    CliArgs args;
    std::string error;
    if (!args.Parse(context.args, {{"--port"}, {"--chapters"}, {"--rows"}}, error))
        return UsageError("demo-site: " + error);
    if (!args.Positional().empty())
        return UsageError("demo-site: unexpected argument " + args.Positional()[0]);

    demo::DemoSiteOptions options;
    options.port = context.settings.demoPort;
    options.secondPort = context.settings.demoSecondPort;
    options.otherPortWhenTaken = !args.Value("--port");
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
    for (const demo::DemoPortMove& moved : server.Moved())
        Fail("demo-site: port " + std::to_string(moved.wanted) +
                 " is taken; serving on 127.0.0.1:" + std::to_string(moved.served),
             kExitOk);
    // Other processes reach the sites where they listen.
    std::printf("%s\n%s\n", server.ServedAddress().c_str(), server.SecondServedAddress().c_str());
    std::fflush(stdout);
    int received = 0;
    sigwait(&stopSignals, &received);
    return kExitOk;
}

}  // namespace novel::cli
