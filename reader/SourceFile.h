#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "reader/Source.h"
#include "runtime/core/Files.h"

namespace novel {

// Why a source file could not be used: the file, the field ("search.path",
// "categories[2].caption"; empty for the file as a whole) and the reason, in
// English.
struct SourceError {
    Path file;
    std::string field;
    std::string reason;

    // "FILE: FIELD: REASON" (without the field when there is none).
    std::string Message() const;
};

// A source read from a file, or the error that stopped it.
struct SourceLoad {
    std::optional<Source> source;
    SourceError error;

    bool Ok() const { return source.has_value(); }
};

// The largest source file read, and the deepest nesting of its JSON: a
// file past either is skipped, with an error, and never read whole.
inline constexpr std::size_t kMaxSourceFileBytes = 1 << 20;
inline constexpr int kMaxSourceNesting = 32;
// The most patterns `chapter.remove` or `chapter.placeholder` may list, and
// the most times a search's path and body together may hold {key}.
inline constexpr std::size_t kMaxListedPatterns = 16;
inline constexpr std::size_t kMaxKeyUses = 4;

// Reads a source from UTF-8 JSON text; `file` names it in errors and is kept
// in the source. Every pattern is compiled here, once. Errors: bad JSON, a
// missing field or one of the wrong kind, a pattern that does not compile
// (PCRE2's message and offset), a group number the pattern lacks, a search
// path and body without {key}, a base or path that is not http or https, an
// unknown encoding or method, more than eight categories, more patterns or
// {key} than the bounds above, JSON nested deeper than kMaxSourceNesting.
SourceLoad ParseSource(std::string_view json, const Path& file);

// Reads and parses the file; an unreadable file, or one larger than
// kMaxSourceFileBytes, is an error too.
SourceLoad LoadSourceFile(const Path& file);

// The file's text, read no further than kMaxSourceFileBytes; nothing, with
// the reason in `error`, for a file that cannot be read or is larger.
std::optional<Text> ReadSourceText(const Path& file, SourceError& error);

}  // namespace novel
