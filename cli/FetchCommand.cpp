#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "net/HttpFetch.h"
#include "runtime/core/Files.h"

namespace novel::cli {

// fetch URL [--method M] [--header LINE]... [--body TEXT] [--proxy HOST:PORT]
//           [--sent-headers FILE] [--response-headers FILE]
// A URL that starts with "/" is a path on the configured site.
int RunFetch(CliContext& context) {
    CliArgs args;
    std::string error;
    if (!args.Parse(context.args,
                    {{"--method"}, {"--header", true, true}, {"--body"}, {"--proxy"}, {"--sent-headers"},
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
    Text responseHeaders;
    FetchOptions options;
    options.proxy = args.Value("--proxy");
    options.responseHeaders = &responseHeaders;

    const Text body = HttpFetch(url, method, headers, args.Value("--body").value_or(""), options);

    // HttpFetch gives only the empty text when the request could not be made;
    // a server that answered sent at least a status line, so an empty body
    // with an empty header block means nothing came back.
    const bool made = !body.empty() || !responseHeaders.empty();
    if (const auto file = args.Value("--sent-headers"); file && !WriteWholeFile(*file, headers))
        return Fail("fetch: cannot write " + *file);
    if (const auto file = args.Value("--response-headers"); file && !WriteWholeFile(*file, responseHeaders))
        return Fail("fetch: cannot write " + *file);
    if (!made) return Fail("fetch: the request could not be made: " + url);
    WriteOut(body);
    return kExitOk;
}

}  // namespace novel::cli
