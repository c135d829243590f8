/*
 * Turns each of the caller's chapters into a UTF-8 FedChapter on demand, counts written chapters
 * and records gaps in the shared summary. Between chapters it asks the progress callback, and a
 * false answer stops the feed.
 */
#include "export/ChapterFeed.h"

#include "export/PlainText.h"
#include "runtime/core/Gbk.h"
#include "runtime/core/Texts.h"

namespace novel {

ChapterFeed::ChapterFeed(ChapterSequence& chapters, std::size_t count, const ExportOptions& options,
                         ExportSummary& summary)
    : chapters_(chapters), count_(count), options_(options), summary_(summary) {}

std::optional<FedChapter> ChapterFeed::Next() {
    if (cancelled_ || taken_ >= count_) return std::nullopt;
    // Progress is asked before each chapter after the first and once after the last, so with 3
    // chapters it sees (1,3), (2,3), (3,3). A refusal after the last still returns that chapter
    // but marks the feed cancelled.
    if (taken_ > 0 && options_.progress && !options_.progress(taken_, count_)) {
        cancelled_ = true;
        return std::nullopt;
    }
    ExportChapter chapter = chapters_.Next();
    FedChapter fed;
    fed.number = ++taken_;
    fed.title = LineText(chapter.title, Text(texts::kExportUntitledPrefix) +
                                            IntToText(static_cast<long long>(fed.number)) +
                                            Text(texts::kExportUntitledSuffix));
    fed.missing = chapter.missing;
    if (chapter.missing) {
        fed.text = GbkToUtf8(texts::kExportMissingPrefix);
        if (!chapter.missingReason.empty())
            fed.text += GbkToUtf8(texts::kExportMissingReasonSeparator) + LineText(chapter.missingReason, "");
        fed.text += GbkToUtf8(texts::kExportMissingSuffix);
        // The summary keeps the raw GB18030 title, address and reason; the moves come after every
        // other use of them.
        summary_.missing.push_back({fed.number, std::move(chapter.title), std::move(chapter.address),
                                    std::move(chapter.missingReason)});
    } else {
        fed.text = ChapterPlainText(chapter.html);
        ++summary_.written;
    }
    if (taken_ == count_ && options_.progress && !options_.progress(taken_, count_)) cancelled_ = true;
    return fed;
}

std::string LineText(std::string_view gb18030, std::string_view fallbackGbk) {
    std::string line = ChapterPlainText(gb18030);
    for (char& c : line)
        if (c == '\n') c = ' ';
    std::string squeezed;
    // Drops leading spaces and collapses runs of spaces, then trims the end, so "  a\n\n b "
    // becomes "a b".
    for (char c : line)
        if (c != ' ' || (!squeezed.empty() && squeezed.back() != ' ')) squeezed += c;
    while (!squeezed.empty() && squeezed.back() == ' ') squeezed.pop_back();
    return squeezed.empty() ? GbkToUtf8(fallbackGbk) : squeezed;
}

}  // namespace novel
