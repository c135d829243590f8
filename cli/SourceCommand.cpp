#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <tuple>

#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "cli/TableOutput.h"
#include "net/RegexExtract.h"
#include "reader/SiteReader.h"
#include "reader/SourcePages.h"
#include "reader/SourceUses.h"
#include "runtime/core/Gbk.h"

namespace novel::cli {
namespace {

// source list: each source's name (a program text) and the file it came
// from. Every source is read whole here, so that each file that cannot be
// used is named with its error.
int ListSources(CliContext& context) {
    const SourceCatalog& catalog = context.Sources();
    for (const Source& source : catalog.sources) {
        const SourceLoad& load = catalog.Load(source);
        if (!load.Ok()) {
            Fail("source skipped: " + load.error.Message(), 0);
            continue;
        }
        WriteOut(source.name + "\t" + (source.file.empty() ? std::string("(built in)") : source.file) + "\n");
    }
    return kExitOk;
}

// One step of a check: what it fetched and what the patterns found.
struct Step {
    const char* name;
    PageRequest request;
    SitePage page;
    std::size_t matches = 0;
    std::string first;  // the first match's fields, as one line
};

// The step found `rows`.
template <typename Row>
void Take(Step& step, const RowTable<Row>& rows) {
    step.matches = rows.Rows();
    step.first = rows.IsEmpty() ? std::string() : FormatRows(RowTable<Row>({rows.Row(1)}));
}

void PrintStep(const Step& step) {
    std::string out = std::string(step.name) + ":\n  address: " + Abridged(step.request.address);
    if (step.request.method == "POST") out += "\n  post: " + Abridged(step.request.body);
    out += "\n  fetch: ";
    out +=
        step.page.fetch.outcome == FetchOutcome::Ok ? std::string("ok") : FetchFailureReason(step.page.fetch);
    out += ", HTTP " + std::to_string(step.page.fetch.status);
    if (step.page.fetch.finalUrl != step.request.address)
        out += "\n  final address: " + Abridged(step.page.fetch.finalUrl);
    out += "\n  encoding: " + step.page.charset;
    out += "\n  matches: " + std::to_string(step.matches) + "\n";
    WriteOut(out);
    if (step.matches > 0) {
        WriteOut("  first: ");
        WriteOut(step.first);
    }
}

// How a check goes: printed step by step (one source), or kept quiet with
// a cell per step for the table of `source check --all`.
struct CheckRun {
    bool verbose = true;
    std::array<std::string, 4> cells{"-", "-", "-", "-"};  // category, search, contents, chapter
    std::size_t step = 0;                                  // the cell of the step under way
    std::string failure;                                   // "search failed: why"; empty when all passed
};

bool Failed(CheckRun& run, const Step& step, const std::string& why) {
    run.cells[run.step] = "failed";
    run.failure = std::string(step.name) + " failed: " + why;
    if (run.verbose) Fail("source check: " + run.failure);
    return false;
}

// Fetches the step's page; false (with the step named on standard error)
// when the fetch did not succeed.
bool Fetched(const Source& source, Step& step, const FetchOptions& options, CheckRun& run) {
    if (const std::string why = OversizedRequest(step.request); !why.empty()) return Failed(run, step, why);
    step.page = FetchSitePage(source, step.request, options);
    if (step.page.fetch.Succeeded()) return true;
    if (run.verbose) PrintStep(step);
    return Failed(run, step, Abridged(step.page.fetch.finalUrl) + ": " + FetchFailureReason(step.page.fetch));
}

bool Found(Step& step, const std::string& what, CheckRun& run) {
    if (run.verbose) PrintStep(step);
    if (step.matches == 0) return Failed(run, step, what);
    run.cells[run.step++] = "ok " + std::to_string(step.matches);
    return true;
}

// The chapter's text on `page`, and why there is none: the markers or the
// chapter pattern find nothing, a `remove` pattern cuts away all that is
// left (that pattern is named), or a scan is cut short.
std::string CheckedChapterText(const Source& source, const SitePage& page, Text& text) {
    const SourceChapter& chapter = source.chapter;
    const char* cutShort = "a pattern hit the engine's limit or the time allowed for the page";
    if (CutChapterBody(source, page.text, text) != ScanStatus::Complete) return cutShort;
    if (text.empty())
        return chapter.pattern.Empty() ? "the start and end markers are not on the page"
                                       : "the chapter pattern matches nothing on the page";
    for (std::size_t i = 0; i < chapter.remove.size(); ++i) {
        Text kept;
        if (RemoveMatches(text, {chapter.remove[i]}, kept) != ScanStatus::Complete) return cutShort;
        text = std::move(kept);
        if (text.empty()) return "chapter.remove[" + std::to_string(i) + "] cuts away the whole text";
    }
    return {};
}

// Category, search, contents and chapter, each on its first page, stopping
// at the first that fails; false then.
bool CheckSteps(const Source& source, const std::string& base, const std::optional<std::string>& keywordGiven,
                const FetchOptions& options, CheckRun& run) {
    Step category{"category", GetRequest(CategoryAddress(source, base, 2)), {}, {}};
    if (category.request.address.empty()) return Failed(run, category, "the source has no categories");
    if (!Fetched(source, category, options, run)) return false;
    NovelRows books;
    CutRows(source, category.page, source.list.pattern, source.list.fields, source.list.clean, books, {});
    Take(category, books);
    if (!Found(category, "the list pattern matches nothing on the page", run)) return false;

    const std::string keyword = keywordGiven.value_or(books.Row(1).name);
    Step search{"search", SearchRequest(source, base, keyword), {}, {}};
    if (!Fetched(source, search, options, run)) return false;
    NovelRows found;
    CutRows(source, search.page, source.search.pattern, source.search.fields, source.search.clean, found, {});
    if (found.IsEmpty()) {
        // A page that shows the one book found.
        RowsResult single = FetchSearchRows(source, base, keyword, options);
        found = std::move(single.rows);
    }
    Take(search, found);
    if (!Found(search, "neither the result pattern nor the single-book pattern matches", run)) return false;

    Step contents{"contents", GetRequest(books.Row(1).address), {}, {}};
    if (!Fetched(source, contents, options, run)) return false;
    ChapterRows chapters;
    CutContents(source, contents.page, contents.request.address, chapters);
    Take(contents, chapters);
    if (!Found(contents, "the contents pattern matches nothing on the page", run)) return false;
    // What the book's own patterns find there; an empty one is told, not failed.
    const BookFacts facts = CutBookFacts(source, contents.page);
    for (const auto& [label, pattern, value] :
         {std::tuple{"  name: ", &source.contents.name, &facts.name},
          std::tuple{"  author: ", &source.contents.author, &facts.author},
          std::tuple{"  cover: ", &source.contents.cover, &facts.cover}})
        if (run.verbose && !pattern->Empty())
            WriteOut(label + (value->empty() ? std::string("(no match)") : *value) + "\n");

    Step chapter{"chapter", GetRequest(chapters.Row(1).address), {}, {}};
    if (!Fetched(source, chapter, options, run)) return false;
    Text text;
    const std::string why = CheckedChapterText(source, chapter.page, text);
    if (why.empty()) {
        // The text's length and its start, made plain.
        std::string plain = CleanField(text, source.MatchesUtf8());
        if (!source.MatchesUtf8()) plain = GbkToUtf8(plain);
        std::size_t cut = 0;
        for (int characters = 0; cut < plain.size() && characters < 30; ++characters) {
            ++cut;
            while (cut < plain.size() && (static_cast<unsigned char>(plain[cut]) & 0xC0) == 0x80) ++cut;
        }
        chapter.matches = 1;
        chapter.first = FormatLine({std::to_string(text.size()) + " bytes", Utf8ToGbk(plain.substr(0, cut))});
    }
    return Found(chapter, why, run);
}

// Keeps how the source's use went, for the window's source menu.
void RecordCheck(CliContext& context, const Source& source, const CheckRun& run) {
    SourceUse use;
    use.failed = !run.failure.empty();
    use.at = static_cast<std::int64_t>(std::time(nullptr));
    use.reason = run.failure;
    if (MakeFolders(context.settings.programFolder))
        RecordSourceUse(SourceUsesFile(context.settings.programFolder), source.name, use);
}

// source check [NAME|FILE] [--keyword WORD]: category, search, contents and
// chapter, each on its first page, stopping at the first that fails.
int CheckSource(CliContext& context, const CliArgs& args) {
    std::string error;
    if (args.Positional().size() > 1) return UsageError("source check: takes at most one source");
    if (args.Positional().size() == 1 && !context.ChooseSource(args.Positional()[0], error))
        return Fail("source check: " + error, kExitNothingFound);
    const Source& source = context.ChosenSource();
    const std::string base = context.SiteBase();
    if (base.empty()) return kExitFailed;
    WriteOut("source: " + source.name + " (" + (source.file.empty() ? std::string("built in") : source.file) +
             ")\nbase: " + base + "\n");
    CheckRun run;
    const bool passed = CheckSteps(source, base, args.Value("--keyword"), context.Fetching(), run);
    RecordCheck(context, source, run);
    if (!passed) return kExitNothingFound;
    WriteOut("ok\n");
    return kExitOk;
}

std::string Seconds(std::chrono::steady_clock::duration took) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1fs", std::chrono::duration<double>(took).count());
    return text;
}

// source check --all: every source, quietly, as a table; exit 1 naming the failing ones.
int CheckAllSources(CliContext& context, const CliArgs& args) {
    if (!args.Positional().empty()) return UsageError("source check --all: takes no source");
    const SourceCatalog& catalog = context.Sources();
    std::vector<std::string> failing;
    WriteOut(FormatLine({"source", "category", "search", "contents", "chapter", "time"}));
    for (const Source& listed : catalog.sources) {
        const SourceLoad& load = catalog.Load(listed);
        CheckRun run;
        run.verbose = false;
        const auto start = std::chrono::steady_clock::now();
        if (!load.Ok()) {
            run.failure = load.error.Message();
        } else {
            const std::string base = context.BaseOf(*load.source);
            if (base.empty()) return kExitFailed;
            CheckSteps(*load.source, base, args.Value("--keyword"), context.Fetching(), run);
        }
        RecordCheck(context, listed, run);
        const auto took = std::chrono::steady_clock::now() - start;
        WriteOut(
            FormatLine({listed.name, run.cells[0], run.cells[1], run.cells[2], run.cells[3], Seconds(took)}));
        if (!run.failure.empty()) failing.push_back(listed.name + ": " + run.failure);
    }
    for (const std::string& line : failing) Fail("source check: " + line, kExitOk);
    return failing.empty() ? kExitOk : kExitNothingFound;
}

}  // namespace

// source list | source check [NAME|FILE] [--keyword WORD] | source check --all | source add FILE [--replace]
int RunSource(CliContext& context) {
    if (context.args.empty()) return UsageError("source: needs list or check");
    const std::string what = context.args.front();
    const std::vector<std::string> rest(context.args.begin() + 1, context.args.end());
    if (what == "list") {
        CliArgs args;
        std::string error;
        if (!args.Parse(rest, {}, error)) return UsageError("source list: " + error);
        if (!args.Positional().empty()) return UsageError("source list: takes no arguments");
        return ListSources(context);
    }
    if (what == "check") {
        CliArgs args;
        std::string error;
        if (!args.Parse(rest, {{"--keyword"}, {"--all", false}}, error))
            return UsageError("source check: " + error);
        return args.Has("--all") ? CheckAllSources(context, args) : CheckSource(context, args);
    }
    if (what == "add") return AddSource(context, rest);
    return UsageError("source: unknown subcommand " + what);
}

}  // namespace novel::cli
