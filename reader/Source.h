#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "runtime/core/Files.h"
#include "runtime/core/Regex.h"
#include "runtime/core/Text.h"

namespace novel {

// A site source: where a novel site's pages are and how to cut them. Read
// from a JSON file (SourceFile.h), or the built-in one (BuiltInSource).
// Nothing in a source runs: it holds addresses, markers and patterns, and
// its patterns run with the same limits as every other pattern.

// How a site's pages are encoded.
enum class SourceEncoding {
    Gbk,      // matched on the page's bytes, as the program's texts are GBK
    Gb18030,  // converted to UTF-8 and matched there
    Utf8,     // matched as UTF-8
    Auto,     // the page's declared charset (HTTP, then <meta>), else GBK
};

// Which characters a site writes in: a search keyword typed in the other
// script is converted to the site's before it is sent.
enum class SourceScript { Simplified, Traditional };

// A pattern of a source, compiled once when the source is read. Empty when
// the file leaves it out.
struct SourcePattern {
    Text text;  // as the file writes it (UTF-8)
    std::shared_ptr<const Regex> regex;

    bool Empty() const { return regex == nullptr; }
};

// The seven columns of a list row: name, address, latest chapter, author,
// word count, update time, status.
inline constexpr std::size_t kRowColumns = 7;
// For each column the pattern's group that fills it; 0 leaves it empty.
using RowFields = std::array<int, kRowColumns>;

struct SourceCategory {
    Text caption;  // a program text (GB18030), drawn on the tab
    Text path;     // appended to the base address
};

struct SourceList {
    SourcePattern pattern;
    RowFields fields{};
    SourcePattern next;  // group 1: the list's next page
    bool clean = false;  // fields lose tags, entities and outer blanks
};

struct SourceSingle {
    SourcePattern pattern;
    int address = 0;  // 0: the address the page was finally fetched from
    int name = 0;
};

struct SourceSearch {
    Text path;            // with {key}
    Text method = "GET";  // GET or POST
    Text body;            // with {key} for a POST
    SourceEncoding keyEncoding = SourceEncoding::Gbk;
    SourcePattern pattern;
    RowFields fields{};
    SourcePattern next;
    bool clean = false;
    SourceSingle single;  // a page that shows one book instead of a result table
    // The search by author, sent with the same method and read with the
    // same patterns; an empty path: the site cannot search by author.
    Text authorPath;  // with {key}
    Text authorBody;  // with {key} for a POST
    // The least seconds between two searches of the site, over every run of
    // the program and the tool (SearchTimes.h); 0 for none.
    int interval = 0;
};

// The longest interval a source may ask for between searches: a day.
inline constexpr int kMaxSearchInterval = 86400;

struct SourceContents {
    SourcePattern pattern;
    int address = 1;
    int title = 2;
    SourcePattern next;
    bool clean = false;
    // Cut out of every chapter address (a per-visit "?sid=..."), so that a
    // chapter keeps one address from visit to visit.
    SourcePattern addressClean;
    // Group 1 of each, on the contents' first page: the book's name, its
    // author and the address of its cover picture. Optional.
    SourcePattern name;
    SourcePattern author;
    SourcePattern cover;
};

struct SourceChapter {
    Text start;  // in the site's matching encoding (see MatchesUtf8)
    Text end;
    SourcePattern pattern;  // group 1 the text, in place of the markers
    SourcePattern next;
    std::vector<SourcePattern> remove;
    std::vector<SourcePattern> placeholder;
};

// How politely a site asks to be fetched ("pace"): requests at once to its
// host and the gap between their starts, drawn between two bounds (ms).
// Sites ban readers who fetch too fast; the defaults are the program's own.
struct SourcePace {
    int perHost = 2;
    int gapLow = 500;
    int gapHigh = 1500;
    bool given = false;  // the file says; else the settings' policy holds

    bool operator==(const SourcePace&) const = default;
};

// The bounds a pace is held to.
inline constexpr int kMaxPacePerHost = 16;
inline constexpr int kMaxPaceGap = 60000;

struct Source {
    Text name;  // a program text (GB18030)
    Text base;  // scheme and host, no trailing "/"
    SourceEncoding encoding = SourceEncoding::Gbk;
    SourceScript script = SourceScript::Simplified;
    Text headers;  // extra request lines, each ending CR LF
    std::vector<SourceCategory> categories;
    SourceList list;
    SourceSearch search;
    SourceContents contents;
    SourceChapter chapter;
    // Which site of the embedded demo library this source describes (1 or
    // 2); 0 for none. With no site address set, that demo site's address
    // stands in for `base`.
    int demoSite = 0;
    // Links are resolved against the page they were found on ("links":
    // "page"). With "links": "book" they are taken as the program always
    // took the built-in site's: list and search addresses as written, and
    // chapter links appended to the book's address with every "index.html"
    // taken out.
    bool bookLinks = false;
    SourcePace pace;
    Path file;  // the file it was read from; empty for one built into the program
    Text stem;  // the file's name without ".json": a name the user may choose it by

    // Whether pages are converted to UTF-8 and matched there (every
    // encoding but GBK); GBK pages are matched on their bytes.
    bool MatchesUtf8() const { return encoding != SourceEncoding::Gbk; }
};

// The most categories a source may have: tabs 2 to 9.
inline constexpr std::size_t kMaxCategories = 8;

// The site the program was made for, as a source: with it every request,
// cut and page is what the program did before sources existed. Built once.
const Source& BuiltInSource();

// The built-in source as its file (UTF-8 JSON), as installed in sources/.
std::string_view BuiltInSourceJson();

}  // namespace novel
