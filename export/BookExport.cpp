/*
 * Exports a book by first, when the caller wants shown texts, re-entering ExportBook once with a
 * wrapped book and chapter sequence. It then creates a PendingFile, feeds the chapters through a
 * ChapterFeed into the EPUB or TXT writer, and commits the file only when the writer succeeds. The
 * summary is shared by the feed and the writers, which fill its counts, missing list and error;
 * the outcome is set here last. ExportSummaryText turns a finished summary into lines for the
 * user.
 */
#include "export/BookExport.h"

#include <ctime>

#include "export/ChapterFeed.h"
#include "export/EpubExport.h"
#include "export/PendingFile.h"
#include "export/TxtExport.h"
#include "runtime/core/Texts.h"

namespace novel {
namespace {

// The caller's chapters with their texts as ExportOptions::shownText makes
// them.
class ShownChapters final : public ChapterSequence {
public:
    // Holds both by reference, so it must not outlive the ExportBook call that builds it on its
    // stack.
    ShownChapters(ChapterSequence& chapters, const std::function<Text(std::string_view)>& shown)
        : chapters_(chapters), shown_(shown) {}
    std::size_t Count() override { return chapters_.Count(); }
    ExportChapter Next() override {
        ExportChapter chapter = chapters_.Next();
        chapter.title = shown_(chapter.title);
        // Empty html and reason stay empty, so later checks for an empty missing reason still see
        // none after conversion.
        if (!chapter.html.empty()) chapter.html = shown_(chapter.html);
        if (!chapter.missingReason.empty()) chapter.missingReason = shown_(chapter.missingReason);
        return chapter;
    }

private:
    ChapterSequence& chapters_;
    const std::function<Text(std::string_view)>& shown_;
};

}  // namespace

std::optional<ExportFormat> ParseExportFormat(std::string_view word) {
    if (EqualsNoCase(word, "epub")) return ExportFormat::Epub;
    if (EqualsNoCase(word, "txt")) return ExportFormat::Txt;
    return std::nullopt;
}

std::optional<TxtEncoding> ParseTxtEncoding(std::string_view word) {
    if (EqualsNoCase(word, "utf-8") || EqualsNoCase(word, "utf8")) return TxtEncoding::Utf8;
    if (EqualsNoCase(word, "gbk")) return TxtEncoding::Gbk;
    return std::nullopt;
}

ExportSummary ExportBook(const BookInfo& book, ChapterSequence& chapters, const Path& out,
                         const ExportOptions& options) {
    if (options.shownText) {
        BookInfo shownBook = book;
        shownBook.name = options.shownText(book.name);
        shownBook.author = options.shownText(book.author);
        ShownChapters shownChapters(chapters, options.shownText);
        ExportOptions plain = options;
        // Cleared so the recursive call takes the plain path and the conversion runs exactly once;
        // the address and cover pass through unconverted.
        plain.shownText = nullptr;
        return ExportBook(shownBook, shownChapters, out, plain);
    }
    ExportSummary summary;
    const std::size_t count = chapters.Count();
    // With no chapters the export fails before any file is created, so an existing out stays
    // untouched.
    if (count == 0) {
        summary.error = Text(texts::kExportNoChapters);
        return summary;
    }
    PendingFile file(out);
    if (!file.Create(summary.error)) return summary;
    ChapterFeed feed(chapters, count, options, summary);
    // An EPUB with modified 0 is stamped with the clock's time, so only a nonzero stamp gives
    // repeatable bytes.
    const bool written = options.format == ExportFormat::Epub
                             ? WriteEpub(book, feed, file.TempPath(),
                                         options.modified ? options.modified : std::time(nullptr), summary)
                             : WriteTxt(book, feed, file.TempPath(), options.encoding, summary);
    if (!written) {
        // A cancel is reported only when no writer error was recorded; otherwise the outcome stays
        // Failed from its default.
        if (feed.Cancelled() && summary.error.empty()) {
            summary.outcome = ExportOutcome::Cancelled;
            summary.error = Text(texts::kExportCancelled);
        }
        return summary;
    }
    if (!file.Commit(summary.error)) return summary;
    summary.outcome = ExportOutcome::Done;
    return summary;
}

Text ExportSummaryText(const ExportSummary& summary) {
    if (summary.outcome != ExportOutcome::Done) return summary.error + "\n";
    Text text = Text(texts::kExportDonePrefix) + IntToText(static_cast<long long>(summary.written)) +
                Text(texts::kExportDoneSuffix) + "\n";
    if (!summary.missing.empty()) {
        text += Text(texts::kExportMissingHeadPrefix) +
                IntToText(static_cast<long long>(summary.missing.size())) +
                Text(texts::kExportMissingHeadSuffix) + "\n";
        // One tab-separated line per gap, in the order number, title, reason, address.
        for (const MissingChapter& chapter : summary.missing)
            text += IntToText(static_cast<long long>(chapter.number)) + "\t" + chapter.title + "\t" +
                    chapter.reason + "\t" + chapter.address + "\n";
    }
    if (summary.unmappable > 0)
        text += Text(texts::kExportUnmappablePrefix) + IntToText(static_cast<long long>(summary.unmappable)) +
                Text(texts::kExportUnmappableSuffix) + "\n";
    return text;
}

}  // namespace novel
