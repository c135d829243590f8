/*
 * Implements list, toc and chapter. Each parses its arguments and fetches something from the
 * source serving the address: a category listing, a book's contents or a chapter. It then prints
 * rows or writes an HTML page into the program folder's html folder. toc hands over to the
 * stored-contents command when a store or --offline is given.
 */
#include <algorithm>

#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "cli/ConvertOption.h"
#include "cli/TableOutput.h"
#include "reader/PageBuilders.h"
#include "reader/SiteReader.h"
#include "runtime/core/Random.h"

namespace novel::cli {
namespace {

// Positional arguments only, exactly `count` of them.
bool TakePositional(CliContext& context, const char* command, std::size_t count,
                    std::vector<std::string>& out, int& exitCode) {
    CliArgs args;
    std::string error;
    if (!args.Parse(context.args, {}, error)) {
        exitCode = UsageError(std::string(command) + ": " + error);
        return false;
    }
    // Any count other than `count` is refused, with "argument" made plural when count is not 1, as
    // in "toc: needs 2 arguments".
    if (args.Positional().size() != count) {
        exitCode = UsageError(std::string(command) + ": needs " + std::to_string(count) + " argument" +
                              (count == 1 ? "" : "s"));
        return false;
    }
    out = args.Positional();
    return true;
}

// The html folder of the program folder, made when missing.
bool PrepareHtmlFolder(CliContext& context) {
    // Reports the failure itself, so callers just return kExitFailed.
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
    // Tabs outside 2..9 are refused before any fetch is made.
    const auto tab = ParseWholeNumber(positional[0], 2, 9);
    if (!tab) return UsageError("list: N is a category tab from 2 to 9");
    const std::string base = context.SiteBase();
    if (base.empty()) return kExitFailed;
    const RowsResult result = FetchCategoryRows(context.ChosenSource(), base, *tab, context.Fetching());
    if (!result.fetch.Succeeded()) return FetchFailed("list", result.fetch);
    WriteRows(result.rows);
    // An empty listing exits with kExitNothingFound, which is kept apart from a fetch failure.
    return result.rows.IsEmpty() ? kExitNothingFound : kExitOk;
}

// toc NAME URL: a contents page that could not be fetched, or lists no
// chapter, leaves the page already written. With --store (or --offline) the
// store's contents stand in.
int RunToc(CliContext& context) {
    // --offline is looked for in the raw arguments, because the positional parse below is given no
    // options.
    const bool offline =
        std::find(context.args.begin(), context.args.end(), "--offline") != context.args.end();
    if (!context.storeFile.empty() || offline) return RunStoredToc(context);
    std::vector<std::string> positional;
    int code = kExitOk;
    if (!TakePositional(context, "toc", 2, positional, code)) return code;
    const std::string address = context.Absolute(positional[1]);
    if (address.empty() || !PrepareHtmlFolder(context)) return kExitFailed;
    const Source& source = context.SourceFor(address);
    const ContentsResult result = FetchBookContents(source, address, context.Fetching());
    if (!result.fetch.Succeeded()) return FetchFailed("toc", result.fetch);
    // A contents page that lists no chapter is no book: the page stays too.
    if (result.chapters.Rows() == 0) return Fail("toc: " + address + ": the contents page lists no chapters");
    Random random;
    random.SeedFromClock();
    // The page is written with a clock-seeded random generator; the chapter rows are printed only
    // after the page is written.
    if (!WriteContentsPage(source, positional[0], result.chapters, context.settings.programFolder, random))
        return Fail("toc: cannot write " +
                    JoinPath(HtmlFolder(context.settings.programFolder), kTocPageName));
    WriteRows(result.chapters);
    return kExitOk;
}

// chapter TITLE URL: likewise for the chapter page.
int RunChapter(CliContext& context) {
    CliArgs args;
    std::string error;
    const ScriptConverter* converter = nullptr;
    // Option parsing and converter lookup share one error path. The converter may stay null, and
    // then no conversion is done.
    if (!args.Parse(context.args, {kConvertOption}, error) || !ConverterFrom(args, converter, error))
        return UsageError("chapter: " + error);
    if (args.Positional().size() != 2) return UsageError("chapter: needs 2 arguments");
    const std::vector<std::string>& positional = args.Positional();
    const std::string address = context.Absolute(positional[1]);
    if (address.empty() || !PrepareHtmlFolder(context)) return kExitFailed;
    const ChapterResult result = WriteChapterPage(context.SourceFor(address), address, positional[0],
                                                  context.settings.programFolder, context.Fetching());
    if (!result.fetch.Succeeded()) return FetchFailed("chapter", result.fetch);
    if (!result.written)
        return Fail("chapter: cannot write " +
                    JoinPath(HtmlFolder(context.settings.programFolder), kChapterPageName));
    // Conversion runs on the program folder's chapter page after it is written, and only when a
    // converter was chosen.
    if (converter != nullptr && !ConvertChapterPage(context.settings.programFolder, *converter, error))
        return Fail("chapter: " + error);
    return kExitOk;
}

}  // namespace novel::cli
