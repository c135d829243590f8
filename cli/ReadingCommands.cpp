#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "cli/TableOutput.h"
#include "reader/PageBuilders.h"
#include "reader/SiteReader.h"
#include "runtime/core/Random.h"

namespace novel::cli {
namespace {

// Positional arguments only, exactly `count` of them.
bool TakePositional(CliContext& context, const char* command, std::size_t count, std::vector<std::string>& out,
                    int& exitCode) {
    CliArgs args;
    std::string error;
    if (!args.Parse(context.args, {}, error)) {
        exitCode = UsageError(std::string(command) + ": " + error);
        return false;
    }
    if (args.Positional().size() != count) {
        exitCode = UsageError(std::string(command) + ": needs " + std::to_string(count) + " argument" +
                              (count == 1 ? "" : "s"));
        return false;
    }
    out = args.Positional();
    return true;
}

// An address that starts with "/" is a path on the configured site.
std::string Absolute(CliContext& context, const std::string& url) {
    if (url.empty() || url.front() != '/') return url;
    const std::string base = context.SiteBase();
    return base.empty() ? std::string() : base + url;
}

// The html folder of the program folder, made when missing.
bool PrepareHtmlFolder(CliContext& context) {
    if (MakeFolders(HtmlFolder(context.settings.programFolder))) return true;
    Fail("cannot make the folder " + HtmlFolder(context.settings.programFolder));
    return false;
}

}  // namespace

// list N
int RunList(CliContext& context) {
    std::vector<std::string> positional;
    int code = kExitOk;
    if (!TakePositional(context, "list", 1, positional, code)) return code;
    const auto tab = ParseNumber(positional[0], 2, 9);
    if (!tab) return UsageError("list: N is a category tab from 2 to 9");
    const std::string base = context.SiteBase();
    if (base.empty()) return kExitFailed;
    const TextTable rows = FetchCategoryRows(base, *tab);
    WriteRows(rows);
    return rows.IsEmpty() ? kExitNothingFound : kExitOk;
}

// search KEYWORD
int RunSearch(CliContext& context) {
    std::vector<std::string> positional;
    int code = kExitOk;
    if (!TakePositional(context, "search", 1, positional, code)) return code;
    const std::string base = context.SiteBase();
    if (base.empty()) return kExitFailed;
    const TextTable rows = FetchSearchRows(base, positional[0]);
    WriteRows(rows);
    return rows.IsEmpty() ? kExitNothingFound : kExitOk;
}

// toc NAME URL
int RunToc(CliContext& context) {
    std::vector<std::string> positional;
    int code = kExitOk;
    if (!TakePositional(context, "toc", 2, positional, code)) return code;
    const std::string address = Absolute(context, positional[1]);
    if (address.empty() || !PrepareHtmlFolder(context)) return kExitFailed;
    Random random;
    random.SeedFromClock();
    bool written = false;
    const TextTable chapters = OpenBookContents(positional[0], address, context.settings.programFolder, random, written);
    if (!written) return Fail("toc: cannot write " + JoinPath(HtmlFolder(context.settings.programFolder), kTocPageName));
    WriteRows(chapters);
    return kExitOk;
}

// chapter TITLE URL
int RunChapter(CliContext& context) {
    std::vector<std::string> positional;
    int code = kExitOk;
    if (!TakePositional(context, "chapter", 2, positional, code)) return code;
    const std::string address = Absolute(context, positional[1]);
    if (address.empty() || !PrepareHtmlFolder(context)) return kExitFailed;
    if (!WriteChapterPage(address, positional[0], context.settings.programFolder))
        return Fail("chapter: cannot write " +
                    JoinPath(HtmlFolder(context.settings.programFolder), kChapterPageName));
    return kExitOk;
}

}  // namespace novel::cli
