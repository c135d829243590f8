#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "runtime/core/Files.h"
#include "runtime/core/Text.h"

namespace novel {

// What an export says about the book. Texts are GB18030 (GBK is a subset).
struct BookInfo {
    Text name;
    Text author;
    Text address;  // the book's absolute address; the EPUB's identifier is derived from it
    // The site's cover picture (JPEG, PNG or GIF bytes) for an EPUB; without
    // one, or with anything else, a cover is drawn from the name and author.
    std::string cover;
};

// One chapter as the caller hands it over.
struct ExportChapter {
    Text address;
    Text title;  // GB18030
    bool missing = false;
    Text html;           // the site's HTML fragment (GB18030), when not missing
    Text missingReason;  // why it could not be had (GB18030), when missing
};

// The chapters of a book in contents order. The export asks for Count()
// first, then calls Next() exactly Count() times and holds only the chapter
// it is writing, so a store or a download can feed a book of any size.
class ChapterSequence {
public:
    virtual ~ChapterSequence() = default;
    virtual std::size_t Count() = 0;
    virtual ExportChapter Next() = 0;
};

enum class ExportFormat { Epub, Txt };
enum class TxtEncoding { Utf8, Gbk };

// "epub" / "txt"; "utf-8" (or "utf8") / "gbk", any letter case.
std::optional<ExportFormat> ParseExportFormat(std::string_view word);
std::optional<TxtEncoding> ParseTxtEncoding(std::string_view word);

struct ExportOptions {
    ExportFormat format = ExportFormat::Epub;
    TxtEncoding encoding = TxtEncoding::Utf8;  // TXT only; an EPUB is always UTF-8
    // The EPUB's modification stamp (seconds since 1970, UTC); 0 means now.
    // Two exports with the same stamp are byte-identical.
    std::int64_t modified = 0;
    // Called after each chapter with (chapters done, all chapters); returning
    // false cancels the export, which then leaves no file behind.
    std::function<bool(std::size_t, std::size_t)> progress;
    // The texts as the reader chose to read them (simplified or traditional
    // characters): applied to the book's name and author and to each
    // chapter's title, text and missing reason, GB18030 in and out. Empty:
    // every text as it is.
    std::function<Text(std::string_view gb18030)> shownText;
};

struct MissingChapter {
    std::size_t number = 0;  // 1-based position in the contents
    Text title;
    Text address;
    Text reason;
};

enum class ExportOutcome { Done, Cancelled, Failed };

struct ExportSummary {
    ExportOutcome outcome = ExportOutcome::Failed;
    Text error;               // why it failed or was cancelled (GBK), for the user
    std::size_t written = 0;  // chapters written with their text
    // Chapters written as a marked gap, in contents order: never skipped silently.
    std::vector<MissingChapter> missing;
    // GBK TXT only: characters GBK cannot hold, each written as "?".
    std::size_t unmappable = 0;
};

// Writes the book to `out` in the chosen format. The file is written under a
// temporary name in the same folder and renamed to `out` only when complete;
// on failure or cancel nothing is left under either name and an existing
// `out` is untouched.
ExportSummary ExportBook(const BookInfo& book, ChapterSequence& chapters, const Path& out,
                         const ExportOptions& options);

// The summary as lines for the user (GB18030): chapters written, the missing
// ones with their reasons, characters GBK lacked, or the error.
Text ExportSummaryText(const ExportSummary& summary);

}  // namespace novel
