#include <cstdio>
#include <tuple>

#include "cli/CliArgs.h"
#include "cli/Commands.h"
#include "cli/TableOutput.h"
#include "net/RegexExtract.h"
#include "reader/SiteReader.h"
#include "reader/SourcePages.h"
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

// Fetches the step's page; false (with the step named on standard error)
// when the fetch did not succeed.
bool Fetched(const Source& source, Step& step, const FetchOptions& options) {
    if (const std::string why = OversizedRequest(step.request); !why.empty()) {
        Fail(std::string("source check: ") + step.name + " failed: " + why);
        return false;
    }
    step.page = FetchSitePage(source, step.request, options);
    if (step.page.fetch.Succeeded()) return true;
    PrintStep(step);
    Fail(std::string("source check: ") + step.name + " failed: " + Abridged(step.page.fetch.finalUrl) + ": " +
         FetchFailureReason(step.page.fetch));
    return false;
}

bool Found(Step& step, const std::string& what) {
    PrintStep(step);
    if (step.matches > 0) return true;
    Fail(std::string("source check: ") + step.name + " failed: " + what);
    return false;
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

// source check [NAME|FILE] [--keyword WORD]: category, search, contents and
// chapter, each on its first page, stopping at the first that fails.
int CheckSource(CliContext& context, const std::vector<std::string>& rest) {
    CliArgs args;
    std::string error;
    if (!args.Parse(rest, {{"--keyword"}}, error)) return UsageError("source check: " + error);
    if (args.Positional().size() > 1) return UsageError("source check: takes at most one source");
    if (args.Positional().size() == 1 && !context.ChooseSource(args.Positional()[0], error))
        return Fail("source check: " + error, kExitNothingFound);
    const Source& source = context.ChosenSource();
    const std::string base = context.SiteBase();
    if (base.empty()) return kExitFailed;
    const FetchOptions options = context.Fetching();
    WriteOut("source: " + source.name + " (" + (source.file.empty() ? std::string("built in") : source.file) +
             ")\nbase: " + base + "\n");

    Step category{"category", GetRequest(CategoryAddress(source, base, 2)), {}, {}};
    if (category.request.address.empty())
        return Fail("source check: category failed: the source has no categories", 1);
    if (!Fetched(source, category, options)) return kExitNothingFound;
    NovelRows books;
    CutRows(source, category.page, source.list.pattern, source.list.fields, source.list.clean, books, {});
    Take(category, books);
    if (!Found(category, "the list pattern matches nothing on the page")) return kExitNothingFound;

    const std::string keyword = args.Value("--keyword").value_or(books.Row(1).name);
    Step search{"search", SearchRequest(source, base, keyword), {}, {}};
    if (!Fetched(source, search, options)) return kExitNothingFound;
    NovelRows found;
    CutRows(source, search.page, source.search.pattern, source.search.fields, source.search.clean, found, {});
    if (found.IsEmpty()) {
        // A page that shows the one book found.
        RowsResult single = FetchSearchRows(source, base, keyword, options);
        found = std::move(single.rows);
    }
    Take(search, found);
    if (!Found(search, "neither the result pattern nor the single-book pattern matches"))
        return kExitNothingFound;

    Step contents{"contents", GetRequest(books.Row(1).address), {}, {}};
    if (!Fetched(source, contents, options)) return kExitNothingFound;
    ChapterRows chapters;
    CutContents(source, contents.page, contents.request.address, chapters);
    Take(contents, chapters);
    if (!Found(contents, "the contents pattern matches nothing on the page")) return kExitNothingFound;
    // What the book's own patterns find there; an empty one is told, not failed.
    const BookFacts facts = CutBookFacts(source, contents.page);
    for (const auto& [label, pattern, value] :
         {std::tuple{"  name: ", &source.contents.name, &facts.name},
          std::tuple{"  author: ", &source.contents.author, &facts.author},
          std::tuple{"  cover: ", &source.contents.cover, &facts.cover}})
        if (!pattern->Empty()) WriteOut(label + (value->empty() ? std::string("(no match)") : *value) + "\n");

    Step chapter{"chapter", GetRequest(chapters.Row(1).address), {}, {}};
    if (!Fetched(source, chapter, options)) return kExitNothingFound;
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
    if (!Found(chapter, why)) return kExitNothingFound;
    WriteOut("ok\n");
    return kExitOk;
}

}  // namespace

// source list | source check [NAME|FILE] [--keyword WORD]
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
    if (what == "check") return CheckSource(context, rest);
    return UsageError("source: unknown subcommand " + what);
}

}  // namespace novel::cli
