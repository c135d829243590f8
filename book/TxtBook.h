#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/core/Files.h"
#include "runtime/core/Text.h"

namespace novel {

// How a TXT file's bytes are read: a byte order mark says UTF-8 or UTF-16;
// without one, UTF-8 when the file's first 4 MiB are valid UTF-8, else
// GB18030 (GBK's superset, what Chinese TXT books are mostly written in).
enum class TxtFileEncoding { Utf8, Utf16Le, Utf16Be, Gb18030 };

const char* TxtFileEncodingName(TxtFileEncoding encoding);

// One chapter of a TXT book: its title and its paragraphs (UTF-8, without
// their indent, blank lines dropped).
struct TxtChapter {
    std::string title;
    std::vector<std::string> paragraphs;
};

struct TxtReadOptions {
    // A PCRE2 pattern (UTF-8) that a heading line matches from its start;
    // empty: 第…章/节/回/卷/集/部/篇 with Chinese or Arabic numerals, 序章,
    // 楔子, 引子, 番外, 后记, 尾声, 完本感言.
    std::string headingPattern;
    // Larger files are refused.
    std::uint64_t maxBytes = std::uint64_t{4} << 30;
    // A book without headings, or text before the first heading longer than
    // this, is cut at the first paragraph end past this many characters.
    std::size_t partCharacters = 10000;
    // A chapter longer than this goes on in a next part ("（续）"), so that
    // a book of one endless chapter still reads in bounded memory.
    std::size_t longestChapter = 200000;
};

struct TxtReadResult {
    bool ok = false;
    std::string error;  // why the file was refused (English), when not ok
    TxtFileEncoding encoding = TxtFileEncoding::Utf8;
    std::size_t chapters = 0;
    std::uint64_t bytes = 0;
};

// Reads the TXT book at `file` a piece at a time and hands each chapter to
// `onChapter` as soon as it is complete, in order: the text before the first
// heading as "前言" (when there is any), then a chapter per heading line; a
// book without headings in parts of about `partCharacters`. `onChapter`
// returns false to stop (the result is then not ok). `onProgress` gets the
// bytes read so far. A file that is empty, not text (a NUL byte in its first
// 64 KiB outside UTF-16), too large, unreadable, or holds no paragraph is
// refused before any chapter is handed over.
TxtReadResult ReadTxtBook(const Path& file, const TxtReadOptions& options,
                          const std::function<bool(TxtChapter&&)>& onChapter,
                          const std::function<void(std::uint64_t bytesRead)>& onProgress = {});

// A chapter as the store keeps a site's cut text: its paragraphs, each
// indented by four no-break spaces and followed by two <br />, in GB18030
// with <, > and & escaped.
Text TxtChapterFragment(const TxtChapter& chapter);

}  // namespace novel
