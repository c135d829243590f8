/*
 * Turns a source's fetched pages into text its patterns can read, and cuts rows and fields out of
 * that text. A page goes from FetchRequest, or a caller's PageFetch, through SitePageOf, which
 * picks the encoding and converts the page to UTF-8 unless the source is GBK. PageJoin::Read then
 * hands each page to a PageCut and follows the `next` pattern to the following page, carrying the
 * seen addresses, the byte total and the shared scan time across the run; FetchJoinedPages drives
 * that loop. CutRows, CleanField, DecodeEntities and CutMatches work on one page's text, walking
 * GBK by whole characters.
 */
#include "reader/SourcePages.h"

#include <algorithm>
#include <cctype>

#include "net/AddressResolve.h"
#include "net/RegexExtract.h"
#include "runtime/core/Gbk.h"
#include "runtime/core/Utf8.h"

namespace novel {
namespace {

// The first of two scans that did not end complete.
ScanStatus Worse(ScanStatus first, ScanStatus second) {
    // Keeps the earlier failure: Complete then TooLarge gives TooLarge, but Stopped then Complete
    // gives Stopped.
    return first != ScanStatus::Complete ? first : second;
}

// The iconv name of a declared charset; GBK for the Chinese ones it covers.
std::string IconvName(const std::string& charset) {
    // An empty charset, meaning nothing was declared, maps to GBK as well. Other names are only
    // upper-cased: "utf-8" becomes "UTF-8" and "big5" becomes "BIG5".
    if (charset.empty() || charset == "gbk" || charset == "gb2312" || charset == "x-gbk" ||
        charset == "cp936")
        return "GBK";
    if (charset == "utf8") return "UTF-8";
    return ToUpperAscii(charset);
}

// The value after "charset=" in `text` (a Content-Type value or a meta tag),
// lower case, without quotes; empty when none.
std::string CharsetAfter(std::string_view text) {
    const int at = FindTextNoCase(text, "charset=");
    if (at < 0) return {};
    // The position FindTextNoCase gives is taken as counting from 1 (at - 1 is the index of "c"),
    // so adding 8 steps just past "charset=". Example: `text/html; charset="GB2312"` leaves
    // `"GB2312"`; the quote is skipped below, and the name stops at the closing quote, giving
    // "gb2312".
    std::string_view rest = text.substr(static_cast<std::size_t>(at - 1) + 8);
    while (!rest.empty() && (rest.front() == '"' || rest.front() == '\'' || rest.front() == ' '))
        rest.remove_prefix(1);
    std::size_t end = 0;
    // The name ends at the first byte that is not a letter, digit, '-', '_', '.' or ':', so a
    // closing quote, ';', '>' or a line's '\r' is dropped.
    while (end < rest.size() && (std::isalnum(static_cast<unsigned char>(rest[end])) || rest[end] == '-' ||
                                 rest[end] == '_' || rest[end] == '.' || rest[end] == ':'))
        ++end;
    return ToLowerAscii(rest.substr(0, end));
}

// The Content-Type line of a response header block.
std::string_view ContentTypeLine(std::string_view headers) {
    // Requiring a newline before the name matches only a header line that starts with it, so a
    // longer header name that ends in "content-type:" does not match. The line returned starts
    // after that newline.
    const int at = FindTextNoCase(headers, "\ncontent-type:");
    if (at < 0) return {};
    std::string_view line = headers.substr(static_cast<std::size_t>(at));
    return line.substr(0, line.find('\n', 1));
}

// The code point an entity's name (between "&" and ";") stands for; 0 for
// one this reader does not know.
unsigned long EntityCode(std::string_view name) {
    static constexpr std::pair<std::string_view, unsigned long> kNamed[] = {
        {"amp", '&'},      {"lt", '<'},       {"gt", '>'},       {"quot", '"'},     {"apos", '\''},
        {"nbsp", 0xA0},    {"emsp", 0x2003},  {"ensp", 0x2002},  {"middot", 0xB7},  {"hellip", 0x2026},
        {"ldquo", 0x201C}, {"rdquo", 0x201D}, {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"mdash", 0x2014},
    };
    // Numeric references: "#65" gives 65 and "#x4E2D" gives 0x4E2D. Any of these gives 0, which
    // leaves the reference as written: more than seven digits, a non-digit, a value past U+10FFFF,
    // or a surrogate.
    if (name.size() > 1 && name.front() == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        unsigned long code = 0;
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty() || digits.size() > 7) return 0;
        for (const char c : digits) {
            int value = -1;
            if (c >= '0' && c <= '9')
                value = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                value = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                value = c - 'A' + 10;
            if (value < 0) return 0;
            code = code * (hex ? 16 : 10) + static_cast<unsigned long>(value);
        }
        return code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) ? 0 : code;
    }
    // Names are compared exactly, so "AMP" is not known.
    for (const auto& [entity, code] : kNamed)
        if (entity == name) return code;
    return 0;
}

// Needs at < text.size(). The multi-byte checks use substr, which shortens at the end of the text
// instead of reading past it.
bool IsBlank(std::string_view text, std::size_t at, bool utf8) {
    const char c = text[at];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') return true;
    // U+00A0, U+3000 in UTF-8; "\xA1\xA1" (U+3000) in GBK.
    if (utf8) return text.substr(at, 2) == "\xC2\xA0" || text.substr(at, 3) == "\xE3\x80\x80";
    return text.substr(at, 2) == "\xA1\xA1";
}

std::size_t BlankLength(std::string_view text, std::size_t at, bool utf8) {
    if (!IsBlank(text, at, utf8)) return 0;
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x80) return 1;
    // In UTF-8 a non-ASCII blank that starts with 0xC2 is U+00A0 (two bytes), and any other is
    // U+3000 (three). In GBK the only one is the two-byte A1 A1.
    if (utf8) return c == 0xC2 ? 2 : 3;
    return 2;
}

// GBK text walks by characters: a lead byte takes its trail byte along, so a
// trail byte is never read as "<" or "&". (GBK trail bytes never are, but a
// GB18030 four-byte character has digits in it.)
std::size_t CharLength(std::string_view text, std::size_t at, bool utf8) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x80 || utf8) return 1;
    // A four-byte character is taken whole only when all four bytes are there. A lead byte at the
    // very end is taken alone.
    if (at + 3 < text.size() && static_cast<unsigned char>(text[at + 1]) >= 0x30 &&
        static_cast<unsigned char>(text[at + 1]) <= 0x39)
        return 4;
    return at + 1 < text.size() ? 2 : 1;
}

}  // namespace

std::string DeclaredCharset(std::string_view headers, std::string_view body) {
    if (std::string fromHeader = CharsetAfter(ContentTypeLine(headers)); !fromHeader.empty())
        return fromHeader;
    // The header's charset wins over any meta tag. Only the first 4096 bytes are searched, and
    // each tag is cut at its '>', so a "charset=" later in the page is not read as the tag's.
    const std::string_view head = body.substr(0, 4096);
    for (int at = FindTextNoCase(head, "<meta"); at > 0; at = FindTextNoCase(head, "<meta", at + 5)) {
        std::string_view tag = head.substr(static_cast<std::size_t>(at - 1));
        tag = tag.substr(0, tag.find('>'));
        if (std::string charset = CharsetAfter(tag); !charset.empty()) return charset;
    }
    return {};
}

FetchResult FetchRequest(const Source& source, const PageRequest& request, const FetchOptions& options) {
    Text headers = SiteHeadersFor(source.headers, source.base, request.address);
    // With no site header lines, a GET goes through the plain Fetch overload; anything else
    // carries the method, header lines and body.
    if (headers.empty() && request.method == "GET") return Fetch(request.address, options);
    Text method = request.method;
    return Fetch(request.address, method, headers, request.body, options);
}

PageFetch DirectFetch(const Source& source, const FetchOptions& options) {
    // The function captures `source` and `options` by reference.
    return [&source, &options](const PageRequest& request) { return FetchRequest(source, request, options); };
}

SitePage FetchSitePage(const Source& source, const PageRequest& request, const FetchOptions& options) {
    return SitePageOf(source, FetchRequest(source, request, options));
}

SitePage SitePageOf(const Source& source, FetchResult fetched) {
    SitePage page;
    page.fetch = std::move(fetched);
    // The body is moved out of the fetch into `body`, so the page holds its bytes once, as `text`.
    Text body = std::move(page.fetch.body);
    page.fetch.body = Text();
    switch (source.encoding) {
        case SourceEncoding::Gbk:
            page.charset = "gbk";
            // Only a GBK source's page is kept byte for byte. An `auto` page that declares GBK is
            // still converted to UTF-8 below.
            page.text = std::move(body);
            return page;
        case SourceEncoding::Gb18030:
            page.charset = "gb18030";
            break;
        case SourceEncoding::Utf8:
            page.charset = "utf-8";
            break;
        case SourceEncoding::Auto:
            page.charset = DeclaredCharset(page.fetch.headers, body);
            if (page.charset.empty()) page.charset = "gbk";
            break;
    }
    // An unknown charset is read as GBK, the default of these sites.
    auto converted = CharsetToUtf8(body, IconvName(page.charset).c_str());
    // When the conversion fails for the declared name (for instance a charset iconv does not
    // know), the page is read as GBK, and `charset` records that.
    if (!converted) {
        page.charset = "gbk";
        converted = CharsetToUtf8(body, "GBK");
    }
    page.text = std::move(*converted);
    return page;
}

void FailUnlessComplete(FetchResult& fetch, ScanStatus scan, std::string detail) {
    // A failed fetch keeps its own outcome, and a complete scan changes nothing. Otherwise status
    // is zeroed, so the fetch no longer reads as a success.
    if (scan == ScanStatus::Complete || !fetch.Succeeded()) return;
    fetch.status = 0;
    switch (scan) {
        case ScanStatus::Stopped:
            fetch.outcome = FetchOutcome::Cancelled;
            return;
        case ScanStatus::TooLarge:
            fetch.outcome = FetchOutcome::BodyTooLarge;
            // With no detail, TooLarge is taken to be the entry cap: "more than 500000 entries".
            fetch.detail = detail.empty() ? "more than " + std::to_string(kMaxJoinedEntries) + " entries"
                                          : std::move(detail);
            return;
        case ScanStatus::Complete:
        case ScanStatus::LimitHit:
        case ScanStatus::Error:
            break;
    }
    fetch.outcome = FetchOutcome::CutShort;
    fetch.detail = scan == ScanStatus::LimitHit
                       ? "a pattern hit the engine's limit or the time allowed for the page"
                       : "the pattern engine failed on it";
}

std::nullopt_t PageJoin::End() {
    FailUnlessComplete(
        result_.fetch, result_.scan,
        bytes_ > caps_.bytes ? "its pages together are larger than " + SizeText(caps_.bytes) : std::string());
    return std::nullopt;
}

std::optional<PageRequest> PageJoin::Read(const PageRequest& request, const SitePage& page,
                                          const PageCut& onPage) {
    // Each page's fetch and charset replace the result's, so the result describes the last page
    // read or the one that failed. A failed page ends the run without End, since its fetch is
    // already a failure.
    result_.fetch = page.fetch;
    result_.charset = page.charset;
    if (!page.fetch.Succeeded()) return std::nullopt;
    ++result_.pages;
    // Both the requested and the final address are recorded, so a redirect to a page read before
    // still counts as seen.
    seen_.insert(request.address);
    seen_.insert(page.fetch.finalUrl);
    bytes_ += page.text.size();
    // The byte cap is checked before the page is scanned, so a page that tips the total over it
    // never reaches onPage. Example: with a 4 MB cap, pages of 3 MB and 2 MB end the run on the
    // second page with TooLarge.
    if (bytes_ > caps_.bytes) {
        result_.scan = ScanStatus::TooLarge;
        return End();
    }
    time_.AddPage(page.text.size());
    const ScanLimits limits(stop_, &time_);
    result_.scan = Worse(result_.scan, onPage(page, limits));
    // The run also ends when the source has no next pattern, or when kMaxJoinedPages (50) pages
    // have been read.
    if (result_.scan != ScanStatus::Complete || next_.Empty() || result_.pages >= kMaxJoinedPages)
        return End();
    TextTable found;
    // Only group 1 of the first match is used (At counts rows and groups from 1). Entities such as
    // &amp; in it are decoded before it is resolved against the page's final address.
    result_.scan = ExtractWithStatus(page.text, *next_.regex, found, limits);
    if (found.IsEmpty() || result_.scan != ScanStatus::Complete) return End();
    const Text address =
        ResolveAddress(page.fetch.finalUrl, DecodeEntities(found.At(1, 1), source_.MatchesUtf8()));
    // Only http and https pages, and never one read before (a page that
    // names itself, or a ring of pages).
    if (address.empty() || seen_.count(address) != 0) return End();
    return GetRequest(address);
}

PagesResult FetchJoinedPages(const Source& source, const PageRequest& first, const SourcePattern& next,
                             const PageFetch& fetch, const std::atomic<bool>* stop, const PageCut& onPage,
                             JoinCaps caps) {
    PageJoin join(source, next, stop, caps);
    std::optional<PageRequest> request = first;
    while (request) request = join.Read(*request, SitePageOf(source, fetch(*request)), onPage);
    return join.Result();
}

PagesResult FetchJoinedPages(const Source& source, const PageRequest& first, const SourcePattern& next,
                             const FetchOptions& options, const PageCut& onPage) {
    JoinCaps caps;
    // The whole run is held to one fetch's body cap, and the fetch options' cancel flag is the
    // scans' stop flag.
    caps.bytes = options.limits.maxBodyBytes;
    return FetchJoinedPages(source, first, next, DirectFetch(source, options), options.cancel, onPage, caps);
}

Text ToProgramText(const Source& source, std::string_view matched) {
    // The program's text is GBK: text cut from UTF-8 pages is converted, and a GBK page's text is
    // copied as it is.
    return source.MatchesUtf8() ? Utf8ToGbk(matched) : Text(matched);
}

Text DecodeEntities(std::string_view text, bool utf8) {
    if (text.find('&') == std::string_view::npos) return Text(text);
    Text out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] == '&') {
            const std::size_t semicolon = text.find(';', at + 1);
            // An entity is taken only when its ';' comes within 10 bytes of the '&'. "&#x10FFFF;"
            // has its ';' 9 bytes on, so it fits; "&hellip;" has it 7 bytes on.
            if (semicolon != std::string_view::npos && semicolon - at <= 10) {
                const unsigned long code = EntityCode(text.substr(at + 1, semicolon - at - 1));
                if (code != 0) {
                    Text character;
                    AppendUtf8(character, code);
                    // The character is built as UTF-8 and converted to GBK for GBK text.
                    out += utf8 ? character : Utf8ToGbk(character);
                    at = semicolon + 1;
                    continue;
                }
            }
        }
        // Anything else, including the '&' of an unknown entity, is copied one character at a
        // time, so the scan resumes right after the '&'.
        const std::size_t length = CharLength(text, at, utf8);
        out.append(text.substr(at, length));
        at += length;
    }
    return out;
}

Text CleanField(std::string_view text, bool utf8) {
    Text plain;
    plain.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        // A tag runs from '<' to the next '>'. A '<' with no '>' after it drops the rest of the
        // field.
        if (text[at] == '<') {
            const std::size_t close = text.find('>', at);
            if (close == std::string_view::npos) break;
            at = close + 1;
            continue;
        }
        const std::size_t length = CharLength(text, at, utf8);
        plain.append(text.substr(at, length));
        at += length;
    }
    // Entities are decoded after tags are removed, so "&lt;b&gt;" becomes the text "<b>" and
    // stays.
    Text decoded = DecodeEntities(plain, utf8);
    std::size_t from = 0;
    while (from < decoded.size() && BlankLength(decoded, from, utf8) != 0)
        from += BlankLength(decoded, from, utf8);
    std::size_t to = decoded.size();
    // The end is trimmed by trying blanks of one to three bytes that end exactly at `to`, and the
    // longest fit wins. For a UTF-8 U+3000 (E3 80 80) at the end, one and two bytes give 0 and
    // three bytes give 3, so three bytes go.
    while (to > from) {
        std::size_t back = 0;
        for (std::size_t length = 1; length <= 3 && length <= to - from; ++length)
            if (BlankLength(decoded, to - length, utf8) == length) back = length;
        if (back == 0) break;
        to -= back;
    }
    return decoded.substr(from, to - from);
}

ScanStatus CutRows(const Source& source, const SitePage& page, const SourcePattern& pattern,
                   const RowFields& fields, bool clean, NovelRows& rows, const ScanLimits& limits) {
    TextTable found;
    // Every match becomes a row of `found`, with its groups as the columns, both counted from 1.
    const ScanStatus scan = ExtractWithStatus(page.text, *pattern.regex, found, limits);
    // With no match, the scan's status is returned as it is, and nothing is appended.
    if (found.IsEmpty()) return scan;
    // The cap is checked against the room left before any row is cut, so a page adds all its rows
    // or none. The subtraction does not overflow while `rows` is within the cap.
    if (found.Rows() > kMaxJoinedEntries - rows.Rows()) return ScanStatus::TooLarge;
    const bool utf8 = source.MatchesUtf8();
    NovelRows cut;
    cut.Reserve(found.Rows());
    for (std::size_t row = 1; row <= found.Rows(); ++row) {
        NovelRow book;
        // The one place a row is made from the groups of a match: field by
        // field, in the order `fields` names their groups.
        std::size_t next = 0;
        ForEachField(book, [&](Text& field) {
            // Group 0 leaves the field as NovelRow made it.
            const int group = fields[next++];
            if (group == 0) return;
            Text cell = std::move(found.At(row, static_cast<std::size_t>(group)));
            // The address field is found by identity. It only has entities decoded, not tags
            // removed, and it stays in the page's encoding. Unless source.bookLinks is set, an
            // address that is not a web address is resolved against the page's final address, and
            // it is kept as matched when it does not resolve.
            if (&field == &book.address) {
                if (clean) cell = DecodeEntities(cell, utf8);
                if (!source.bookLinks && !IsWebAddress(cell))
                    if (Text resolved = ResolveAddress(page.fetch.finalUrl, cell); !resolved.empty())
                        cell = std::move(resolved);
            } else {
                // Other fields are cleaned while still in the page's encoding, which CleanField
                // needs in order to walk the text by characters, and are then converted to GBK.
                if (clean) cell = CleanField(cell, utf8);
                cell = ToProgramText(source, cell);
            }
            field = std::move(cell);
        });
        cut.Append(std::move(book));
    }
    // The page's rows are appended together, and the scan's status is returned even when rows were
    // found.
    rows.Append(std::move(cut));
    return scan;
}

ScanStatus CutMatches(std::string_view text, const SourcePattern& pattern, Text& out,
                      const ScanLimits& limits) {
    Text kept;
    std::size_t from = 0;
    const ScanStatus scan = pattern.regex->ScanAll(
        text,
        [&](const Regex::Match& m) {
            // Each match adds the text between the end of the previous match and its own start.
            kept.append(text.substr(from, m.Start(0) - from));
            from = m.End(0);
        },
        limits.stop, {}, limits.time);
    // On a scan that did not end complete, `out` is left as it was.
    if (scan != ScanStatus::Complete) return scan;
    kept.append(text.substr(from));
    out = std::move(kept);
    return ScanStatus::Complete;
}

ScanStatus RemoveMatches(std::string_view text, const std::vector<SourcePattern>& patterns, Text& out,
                         const ScanLimits& limits) {
    out.assign(text);
    for (const SourcePattern& pattern : patterns) {
        Text kept;
        // Each pattern runs on what the patterns before it left. The result goes into `kept`
        // because CutMatches reads `out` as its text. On a failed scan, `out` holds the text with
        // the earlier patterns' matches removed.
        if (const ScanStatus scan = CutMatches(out, pattern, kept, limits); scan != ScanStatus::Complete)
            return scan;
        out = std::move(kept);
    }
    return ScanStatus::Complete;
}

}  // namespace novel
