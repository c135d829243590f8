/*
 * Implements the notice command, which either enciphers a plain file into a hex document or
 * decodes a document with the settings' cipher key. The document can come from a file, from a URL,
 * or from the notice server. A decoded notice prints as key=value lines. The three options exclude
 * one another, and --encipher returns before any document is read.
 */
#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "library/RemoteNotice.h"
#include "net/HttpFetch.h"
#include "runtime/core/Files.h"

namespace novel::cli {
namespace {

// notice --encipher FILE: the hex document for a plain notice, with no line
// feed after it, since a document is read to its last byte.
int Encipher(const std::string& file, const std::string& key) {
    const auto plain = ReadWholeFile(file);
    if (!plain) return Fail("notice: cannot read " + file);
    WriteOut(BytesToHex(NoticeCipher(*plain, key)));
    return kExitOk;
}

// The document at `url`; an error status counts as no document.
int FetchDocument(const std::string& url, const FetchOptions& options, Text& document) {
    FetchResult result = Fetch(url, options);
    if (!result.Succeeded()) return FetchFailed("notice", result);
    document = std::move(result.body);
    return kExitOk;
}

}  // namespace

// notice [--url URL | --file FILE] | notice --encipher FILE
int RunNotice(CliContext& context) {
    CliArgs args;
    std::string error;
    if (!args.Parse(context.args, {{"--url"}, {"--file"}, {"--encipher"}}, error))
        return UsageError("notice: " + error);
    if (!args.Positional().empty()) return UsageError("notice: unexpected argument " + args.Positional()[0]);
    if (args.Has("--url") + args.Has("--file") + args.Has("--encipher") > 1)
        return UsageError("notice: give at most one of --url, --file and --encipher");
    const std::string& key = context.settings.cipherKey;
    if (const auto file = args.Value("--encipher")) return Encipher(*file, key);

    Text document;
    if (const auto file = args.Value("--file")) {
        const auto bytes = ReadWholeFile(*file);
        if (!bytes) return Fail("notice: cannot read " + *file);
        document = *bytes;
    } else {
        std::string url = args.Value("--url").value_or("");
        if (url.empty()) {
            const std::string server = context.NoticeServer();
            if (server.empty()) return kExitFailed;
            url = server + "/1_2.txt";
        }
        if (const int code = FetchDocument(url, context.Fetching(), document); code != kExitOk) return code;
    }

    const auto notice = DecodeNoticeDocument(document, key);
    if (!notice)
        return Fail("notice: the document does not decode to a notice (wrong key or garbled)",
                    kExitNothingFound);
    Text out = "latest_version=" + IntToText(notice->latestVersion) + "\n";
    out += "message=" + notice->message + "\n";
    for (std::size_t k = 0; k < 3; ++k)
        out += "image_ad_" + IntToText(static_cast<long long>(k + 1)) + "=" + notice->imageAds[k] + "\n";
    out += "text_ad=" + notice->textAd + "\n";
    WriteOut(out);
    return kExitOk;
}

}  // namespace novel::cli
