#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "net/HttpFetch.h"
#include "runtime/core/Files.h"

namespace novel::cli {

// fetch URL [--method M] [--header LINE]... [--body TEXT] [--proxy HOST:PORT]
//           [--sent-headers FILE] [--response-headers FILE]
// A URL that starts with "/" is a path on the configured site. Any complete
// response is printed, whatever its status; a fetch the transport could not
// finish prints nothing and says why.
int RunFetch(CliContext& context) {
    CliArgs args;
    std::string error;
    if (!args.Parse(context.args,
                    {{"--method"},
                     {"--header", true, true},
                     {"--body"},
                     {"--proxy"},
                     {"--sent-headers"},
                     {"--response-headers"}},
                    error))
        return UsageError("fetch: " + error);
    if (args.Positional().size() != 1) return UsageError("fetch: needs exactly one URL");

    std::string url = args.Positional()[0];
    if (!url.empty() && url[0] == '/') {
        const std::string base = context.SiteBase();
        if (base.empty()) return kExitFailed;
        url = base + url;
    }
    Text method = args.Value("--method").value_or("");
    Text headers;
    for (const auto& line : args.Values("--header")) headers += line + "\r\n";
    FetchOptions options = context.Fetching();
    options.proxy = args.Value("--proxy");

    const FetchResult result = Fetch(url, method, headers, args.Value("--body").value_or(""), options);

    if (const auto file = args.Value("--sent-headers"); file && !WriteWholeFile(*file, headers))
        return Fail("fetch: cannot write " + *file);
    if (const auto file = args.Value("--response-headers"); file && !WriteWholeFile(*file, result.headers))
        return Fail("fetch: cannot write " + *file);
    if (result.outcome != FetchOutcome::Ok) return FetchFailed("fetch", result);
    WriteBytes(result.body);
    return kExitOk;
}

}  // namespace novel::cli
