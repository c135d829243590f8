/*
 * Turns the export command's arguments into an ExportRequest and runs the export, reporting the
 * outcome in English on standard error and as an exit code. ExportRequestFrom checks the parsed
 * arguments and attaches a script conversion when --convert is given. RunExportTo then hands the
 * book and its chapters to ExportBook with a progress line, and passes a failed outcome or the
 * written summary through the two helpers.
 */
#include "cli/ExportRun.h"

#include "cli/CliContext.h"
#include "cli/ConvertOption.h"
#include "cli/ProgressLine.h"
#include "runtime/core/Texts.h"

namespace novel::cli {

std::vector<OptionSpec> ExportOptionSpecs() {
    return {{"--format"}, {"--encoding"}, {"--name"}, {"--author"}, {"--out"}, kConvertOption};
}

bool ExportRequestFrom(const CliArgs& args, ExportRequest& request, std::string& error) {
    if (args.Positional().size() != 1) {
        error = "needs exactly one BOOK_ADDRESS";
        return false;
    }
    request.address = args.Positional()[0];
    const std::optional<std::string> format = args.Value("--format");
    // A missing --format and an unknown one get the same message, since both leave parsed empty.
    const std::optional<ExportFormat> parsed = format ? ParseExportFormat(*format) : std::nullopt;
    if (!parsed) {
        error = "--format must be epub or txt";
        return false;
    }
    request.options.format = *parsed;
    if (const std::optional<std::string> encoding = args.Value("--encoding")) {
        const std::optional<TxtEncoding> chosen = ParseTxtEncoding(*encoding);
        // The format is read first, so "--format epub --encoding gbk" fails here even though gbk
        // is a known encoding.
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
    const ScriptConverter* converter = nullptr;
    if (!ConverterFrom(args, converter, error)) return false;
    // The lambda copies the converter's pointer, not the converter itself.
    if (converter != nullptr)
        request.options.shownText = [converter](std::string_view text) { return converter->Shown(text); };
    return true;
}

namespace {

// Why nothing was exported, in the tool's language: the export's own
// messages are the window's.
std::string FailureInEnglish(const ExportSummary& summary, const Path& out) {
    const std::pair<std::string_view, std::string> known[] = {
        {texts::kExportDiskFull, "the disk is full"},
        {texts::kExportNoPermission, "no permission to write " + out},
        {texts::kExportNoFolder, "the folder of " + out + " does not exist"},
        {texts::kExportTargetSymlink,
         out + " is a symbolic link, which export does not follow: name the file it points to"},
        {texts::kExportTargetNotFile, out + " is not a regular file (a FIFO, a device node or a folder)"},
        {texts::kExportCancelled, "cancelled"},
        {texts::kExportNoChapters, "the book's contents list no chapters"},
    };
    // Exact messages are checked first. A write failure carries detail after a fixed prefix, so it
    // is matched by that prefix below: the prefix followed by "xyz" becomes "cannot write OUT:
    // xyz; nothing was exported". Any other message is passed on untranslated.
    for (const auto& [text, english] : known)
        if (summary.error == text) return english + "; nothing was exported";
    const std::string_view writeFailed = texts::kExportWriteFailed;
    if (summary.error.compare(0, writeFailed.size(), writeFailed) == 0)
        return "cannot write " + out + ": " + summary.error.substr(writeFailed.size()) +
               "; nothing was exported";
    return summary.error;
}

// The summary of a finished export: chapters written, those missing with
// their reasons, characters GBK lacked.
std::string SummaryInEnglish(const ExportSummary& summary, const Path& out) {
    std::string text = "exported " + std::to_string(summary.written) + " chapters to " + out + "\n";
    if (!summary.missing.empty()) {
        text += std::to_string(summary.missing.size()) + " chapters missing (marked in the book):\n";
        for (const MissingChapter& chapter : summary.missing)
            text += std::to_string(chapter.number) + "\t" + chapter.title + "\t" + chapter.reason + "\t" +
                    chapter.address + "\n";
    }
    if (summary.unmappable > 0)
        text += std::to_string(summary.unmappable) + " characters GBK cannot hold were written as \"?\"\n";
    return text;
}

}  // namespace

int RunExportTo(const BookInfo& book, ChapterSequence& chapters, const ExportRequest& request) {
    ProgressLine progress("export");
    ExportOptions options = request.options;
    // Always returns true, so the progress line never cancels the export.
    options.progress = [&progress](std::size_t done, std::size_t total) {
        progress.Show(done, total);
        return true;
    };
    const ExportSummary summary = ExportBook(book, chapters, request.out, options);
    // Ended before any message is written, so the summary or the failure starts after the progress
    // line.
    progress.End();
    if (summary.outcome != ExportOutcome::Done)
        return Fail("export: " + FailureInEnglish(summary, request.out));
    WriteErr(SummaryInEnglish(summary, request.out));
    // A written file with missing chapters exits with 1. For example, 120 chapters written and 3
    // missing prints the three and returns kExitNothingFound.
    return summary.missing.empty() ? kExitOk : kExitNothingFound;
}

}  // namespace novel::cli
