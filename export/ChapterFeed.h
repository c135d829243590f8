#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "export/BookExport.h"

namespace novel {

// A chapter ready to be written: everything UTF-8.
struct FedChapter {
    std::size_t number = 0;  // 1-based
    std::string title;       // never empty: an untitled chapter is named by its number
    std::string text;        // plain text; for a missing chapter the marked gap
    bool missing = false;
};

// Takes the caller's chapters one at a time for a writer: turns each into
// plain text, records the missing ones in the summary, reports progress and
// notices a cancel. Holds nothing of a chapter once the next is asked for.
class ChapterFeed {
public:
    ChapterFeed(ChapterSequence& chapters, std::size_t count, const ExportOptions& options,
                ExportSummary& summary);

    std::size_t Count() const { return count_; }
    // The next chapter; nothing after the last one or once cancelled.
    std::optional<FedChapter> Next();
    bool Cancelled() const { return cancelled_; }

private:
    ChapterSequence& chapters_;
    std::size_t count_;
    const ExportOptions& options_;
    ExportSummary& summary_;
    std::size_t taken_ = 0;
    bool cancelled_ = false;
};

// A one-line text (a title, a name) as UTF-8 with markup and entities
// decoded; `fallback` (GBK) when nothing is left.
std::string LineText(std::string_view gb18030, std::string_view fallbackGbk);

}  // namespace novel
