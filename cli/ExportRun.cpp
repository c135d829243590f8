#include "cli/ExportRun.h"

#include "cli/CliContext.h"
#include "cli/ProgressLine.h"

namespace novel::cli {

std::vector<OptionSpec> ExportOptionSpecs() {
    return {{"--format"}, {"--encoding"}, {"--name"}, {"--author"}, {"--out"}};
}

bool ExportRequestFrom(const CliArgs& args, ExportRequest& request, std::string& error) {
    if (args.Positional().size() != 1) {
        error = "needs exactly one BOOK_ADDRESS";
        return false;
    }
    request.address = args.Positional()[0];
    const std::optional<std::string> format = args.Value("--format");
    const std::optional<ExportFormat> parsed = format ? ParseExportFormat(*format) : std::nullopt;
    if (!parsed) {
        error = "--format must be epub or txt";
        return false;
    }
    request.options.format = *parsed;
    if (const std::optional<std::string> encoding = args.Value("--encoding")) {
        const std::optional<TxtEncoding> chosen = ParseTxtEncoding(*encoding);
        if (!chosen || request.options.format != ExportFormat::Txt) {
            error = "--encoding is utf-8 or gbk, and only for --format txt";
            return false;
        }
        request.options.encoding = *chosen;
    }
    const std::optional<std::string> out = args.Value("--out");
    if (!out || out->empty()) {
        error = "needs --out FILE";
        return false;
    }
    request.out = *out;
    request.name = args.Value("--name");
    request.author = args.Value("--author");
    return true;
}

int RunExportTo(const BookInfo& book, ChapterSequence& chapters, const ExportRequest& request) {
    ProgressLine progress("export");
    ExportOptions options = request.options;
    options.progress = [&progress](std::size_t done, std::size_t total) {
        progress.Show(done, total);
        return true;
    };
    const ExportSummary summary = ExportBook(book, chapters, request.out, options);
    const Text said = ExportSummaryText(summary);
    std::fwrite(said.data(), 1, said.size(), stderr);
    if (summary.outcome != ExportOutcome::Done) return kExitFailed;
    return summary.missing.empty() ? kExitOk : kExitNothingFound;
}

}  // namespace novel::cli
