/*
 * Imports a plain-text book: ReadTxtBook checks the file, picks its encoding from a byte order
 * mark or a scan of its first bytes, then reads it in 1 MiB chunks, cuts whole lines, decodes each
 * to UTF-8 and feeds it to a ChapterSplitter. The splitter trims lines, tells headings from
 * paragraphs and hands each finished chapter to the caller's callback, whose false return stops
 * the read. TxtChapterFragment turns such a chapter into the escaped, indented GB18030 markup the
 * store keeps for downloaded chapters.
 */
#include "book/TxtBook.h"

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <optional>

#include "export/PlainText.h"
#include "runtime/core/Gbk.h"
#include "runtime/core/Regex.h"
#include "runtime/core/Utf8.h"

namespace novel {
namespace {

constexpr std::size_t kChunk = 1 << 20;
constexpr std::size_t kUtf8Probe = 4 << 20;  // bytes checked for valid UTF-8
// Only these first bytes are searched for a NUL, and only when no byte order mark was found.
constexpr std::size_t kBinaryProbe = 64 << 10;
// A heading line is short and is no sentence.
constexpr std::size_t kLongestHeading = 40;
// Used only when options.headingPattern is empty; a custom pattern gets its own anchor instead.
constexpr std::string_view kDefaultHeading =
    "^(?:第[0-9０-９零〇一二两三四五六七八九十百千万]+[章节回卷集部篇]|序章|楔子|引子|番外|后记|尾声|"
    "完本感言)";
// A line ending in one of these reads as a sentence rather than a heading, but only under the
// built-in pattern.
constexpr std::string_view kSentenceEnds[] = {"。", "！", "？", "；", "，", "…",
                                              "”",  "」", "\"", "!",  "?",  ","};

// Deleter so the unique_ptr closes the file on every return path.
struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Whether `bytes` is UTF-8; a sequence cut by the end counts as valid when
// `cut` (more of the file follows).
bool ValidUtf8(std::string_view bytes, bool cut) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        // The lead byte fixes the sequence length: 0xxxxxxx one byte, 110xxxxx two, 1110xxxx
        // three, 11110xxx four; anything else, such as a stray continuation byte, gets length 0
        // and fails.
        std::size_t length = c < 0x80           ? 1
                             : (c >> 5) == 0x6  ? 2
                             : (c >> 4) == 0xE  ? 3
                             : (c >> 3) == 0x1E ? 4
                                                : 0;
        // Lead bytes 0xC0 and 0xC1, and any above 0xF4, are rejected outright.
        if (length == 0 || (length == 2 && c < 0xC2) || (length == 4 && c > 0xF4)) return false;
        // A sequence running past the probe's end is judged by `cut`: valid when more of the file
        // follows, so a 4 MiB probe ending inside a character does not turn the file into GB18030.
        if (i + length > bytes.size()) return cut;
        for (std::size_t k = 1; k < length; ++k)
            if (!IsContinuation(static_cast<unsigned char>(bytes[i + k]))) return false;
        i += length;
    }
    return true;
}

std::size_t CharacterCount(std::string_view utf8) {
    std::size_t count = 0;
    // Counting the bytes that are not continuation bytes counts code points in valid UTF-8: "第一章"
    // is 9 bytes and 3 characters.
    for (const char c : utf8) count += IsContinuation(static_cast<unsigned char>(c)) ? 0 : 1;
    return count;
}

// UTF-16 code units (in the byte order `bigEndian`) to UTF-8; a lone
// surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    const auto unit = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (a << 8 | b) : (b << 8 | a);
    };
    // A trailing odd byte is dropped, since each step needs two bytes.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        char32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size() && unit(i + 2) >= 0xDC00 &&
            unit(i + 2) <= 0xDFFF) {
            // A high surrogate followed by a low one combines: D83D DE00 gives 0x10000 + (0x3D <<
            // 10) + 0x200 = 0x1F600, and the low unit is then skipped.
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        AppendUtf8(out, c);
    }
    return out;
}

// The line without the blanks around it: ASCII, no-break, em and
// ideographic spaces at its start (WithoutIndent), and the same at its end.
std::string_view Trimmed(std::string_view line) {
    line = WithoutIndent(line);
    for (;;) {
        if (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
            line.remove_suffix(1);
        } else if (line.size() >= 3 && line.substr(line.size() - 3) == "\xE3\x80\x80") {
            line.remove_suffix(3);
        } else if (line.size() >= 2 && line.substr(line.size() - 2) == "\xC2\xA0") {
            line.remove_suffix(2);
        } else {
            return line;
        }
    }
}

class ChapterSplitter {
public:
    ChapterSplitter(const TxtReadOptions& options, const Regex& heading, bool builtIn,
                    const std::function<bool(TxtChapter&&)>& onChapter)
        : options_(options), heading_(heading), builtIn_(builtIn), onChapter_(onChapter) {}

    // Takes one decoded line; returns false only when the callback refused a chapter.
    bool Line(std::string_view raw) {
        const std::string_view line = Trimmed(raw);
        if (line.empty()) return true;
        if (IsHeading(line)) {
            // A heading right under another (a volume over its first
            // chapter) joins it.
            if (headed_ && current_.paragraphs.empty()) {
                current_.title += " ";
                current_.title += line;
                return true;
            }
            if (!Emit()) return false;
            headed_ = true;
            current_.title = std::string(line);
            return true;
        }
        current_.paragraphs.emplace_back(line);
        characters_ += CharacterCount(line);
        // Before the first heading, text is cut into parts once it reaches partCharacters; headed_
        // never goes back to false, so after any heading chapters are cut only at longestChapter.
        if (!headed_ && characters_ >= options_.partCharacters) return EmitPart();
        if (headed_ && characters_ >= options_.longestChapter) {
            const std::string title = current_.title;
            if (!Emit()) return false;
            // The rest of an over-long chapter goes on under its title with "（续）" appended.
            current_.title = title + "（续）";
        }
        return true;
    }

    // The last chapter; false when the book held no paragraph.
    bool End() { return Emit() && emitted_ > 0; }
    std::size_t Emitted() const { return emitted_; }
    bool Stopped() const { return stopped_; }

private:
    bool IsHeading(std::string_view line) const {
        if (builtIn_) {
            // The length and punctuation limits apply only to the built-in pattern; a custom
            // pattern is applied alone.
            if (CharacterCount(line) > kLongestHeading) return false;
            for (const std::string_view end : kSentenceEnds)
                if (line.size() >= end.size() && line.substr(line.size() - end.size()) == end) return false;
        }
        bool found = false;
        // Only a match beginning at the line's first byte makes a heading.
        heading_.ScanAll(line, [&](const Regex::Match& match) { found = found || match.Start(0) == 0; });
        return found;
    }

    // Text before any heading, cut into parts of a book without headings.
    bool EmitPart() {
        // Parts are numbered from 1 in the order they are cut.
        current_.title = "第" + std::to_string(++parts_) + "部分";
        return Emit();
    }

    bool Emit() {
        // An empty chapter is dropped unless it is a heading with no text after it, which is still
        // emitted so the heading is not lost.
        if (current_.paragraphs.empty() && (!headed_ || current_.title.empty())) return true;
        if (!headed_ && current_.title.empty())
            current_.title = parts_ == 0 ? "前言" : "第" + std::to_string(++parts_) + "部分";
        if (!onChapter_(std::move(current_))) {
            stopped_ = true;
            return false;
        }
        ++emitted_;
        // Resetting the chapter and its character count here is what starts the next chapter
        // empty.
        current_ = TxtChapter();
        characters_ = 0;
        return true;
    }

    const TxtReadOptions& options_;
    const Regex& heading_;
    bool builtIn_;
    const std::function<bool(TxtChapter&&)>& onChapter_;
    TxtChapter current_;
    std::size_t characters_ = 0;
    std::size_t parts_ = 0;
    std::size_t emitted_ = 0;
    bool headed_ = false;
    bool stopped_ = false;
};

TxtReadResult Refused(std::string error) {
    TxtReadResult result;
    result.error = std::move(error);
    return result;
}

}  // namespace

const char* TxtFileEncodingName(TxtFileEncoding encoding) {
    switch (encoding) {
        case TxtFileEncoding::Utf8:
            return "utf-8";
        case TxtFileEncoding::Utf16Le:
            return "utf-16le";
        case TxtFileEncoding::Utf16Be:
            return "utf-16be";
        case TxtFileEncoding::Gb18030:
            return "gb18030";
    }
    // An enum value outside the four named gives an empty name.
    return "";
}

TxtReadResult ReadTxtBook(const Path& file, const TxtReadOptions& options,
                          const std::function<bool(TxtChapter&&)>& onChapter,
                          const std::function<void(std::uint64_t bytesRead)>& onProgress) {
    struct stat st {};
    // stat runs before opening, so a missing file, a directory or an oversized file is refused
    // without being read.
    if (::stat(file.c_str(), &st) != 0) return Refused(file + ": cannot be read");
    if (!S_ISREG(st.st_mode)) return Refused(file + ": not a regular file");
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size == 0) return Refused(file + ": the file is empty");
    if (size > options.maxBytes)
        return Refused(file + ": larger than " + std::to_string(options.maxBytes >> 20) +
                       " MiB, the most imported");
    const std::unique_ptr<std::FILE, FileClose> in(std::fopen(file.c_str(), "rb"));
    if (!in) return Refused(file + ": cannot be read");

    const bool builtIn = options.headingPattern.empty();
    // The custom pattern is grouped before anchoring, so an alternation such as "A|B" anchors both
    // branches.
    const Regex heading(builtIn ? std::string(kDefaultHeading) : "^(?:" + options.headingPattern + ")",
                        RegexMode::Utf8);
    if (!heading.Valid()) return Refused("the heading pattern does not compile: " + heading.ErrorMessage());

    // This first read, at most 4 MiB, serves both encoding detection and the first lines.
    std::string pending(std::min<std::uint64_t>(size, kUtf8Probe), '\0');
    pending.resize(std::fread(pending.data(), 1, pending.size(), in.get()));
    std::uint64_t read = pending.size();
    TxtReadResult result;
    std::size_t skip = 0;
    // rfind(..., 0) is a prefix test; a byte order mark decides the encoding outright and is
    // dropped before splitting.
    if (pending.rfind("\xEF\xBB\xBF", 0) == 0) {
        result.encoding = TxtFileEncoding::Utf8;
        skip = 3;
    } else if (pending.rfind("\xFF\xFE", 0) == 0) {
        result.encoding = TxtFileEncoding::Utf16Le;
        skip = 2;
    } else if (pending.rfind("\xFE\xFF", 0) == 0) {
        result.encoding = TxtFileEncoding::Utf16Be;
        skip = 2;
    } else {
        if (std::string_view(pending).substr(0, kBinaryProbe).find('\0') != std::string_view::npos)
            return Refused(file + ": not a text file");
        // The encoding is chosen once from this probe: a file that is valid UTF-8 in its first 4
        // MiB is read as UTF-8 to its end.
        result.encoding = ValidUtf8(pending, read < size) ? TxtFileEncoding::Utf8 : TxtFileEncoding::Gb18030;
    }
    pending.erase(0, skip);

    const bool wide =
        result.encoding == TxtFileEncoding::Utf16Le || result.encoding == TxtFileEncoding::Utf16Be;
    const auto decode = [&](std::string_view line) -> std::string {
        if (wide) return Utf16ToUtf8(line, result.encoding == TxtFileEncoding::Utf16Be);
        if (result.encoding == TxtFileEncoding::Gb18030) return Gb18030ToUtf8(line);
        return std::string(line);
    };
    ChapterSplitter splitter(options, heading, builtIn, onChapter);
    // The end of the next line in `pending` from `from`, or npos.
    const auto lineEnd = [&](std::size_t from) -> std::size_t {
        // A single-byte newline search also holds for GB18030, whose multibyte sequences never
        // contain 0x0A.
        if (!wide) return pending.find('\n', from);
        const char lead = result.encoding == TxtFileEncoding::Utf16Le ? '\n' : '\0';
        const char trail = result.encoding == TxtFileEncoding::Utf16Le ? '\0' : '\n';
        // UTF-16 newlines are looked for only in whole code units stepping from `from`, so a 0x0A
        // byte that is half of another unit is not taken for one.
        for (std::size_t i = from; i + 1 < pending.size(); i += 2)
            if (pending[i] == lead && pending[i + 1] == trail) return i;
        return std::string::npos;
    };
    const std::size_t newline = wide ? 2 : 1;
    for (;;) {
        std::size_t from = 0;
        // Each whole line is decoded and split; what follows the last newline stays in `pending`
        // to be joined with the next chunk.
        for (std::size_t end = lineEnd(0); end != std::string::npos; end = lineEnd(from)) {
            if (!splitter.Line(decode(std::string_view(pending).substr(from, end - from))))
                return Refused("stopped");
            from = end + newline;
        }
        pending.erase(0, from);
        // Progress is reported once per chunk, with the bytes read so far rather than those split.
        if (onProgress) onProgress(read);
        if (read >= size || std::feof(in.get())) break;
        std::string chunk(kChunk, '\0');
        chunk.resize(std::fread(chunk.data(), 1, chunk.size(), in.get()));
        // A read of zero bytes ends the loop; only a stream error turns it into a refusal.
        if (chunk.empty()) {
            if (std::ferror(in.get())) return Refused(file + ": a read failed");
            break;
        }
        read += chunk.size();
        pending += chunk;
    }
    // A last line without a newline is split here.
    if (!pending.empty() && !splitter.Line(decode(pending))) return Refused("stopped");
    // End fails both when the callback stopped and when nothing was emitted; Stopped tells the two
    // apart.
    if (!splitter.End()) return splitter.Stopped() ? Refused("stopped") : Refused(file + ": no text in it");
    result.ok = true;
    result.chapters = splitter.Emitted();
    result.bytes = read;
    return result;
}

Text TxtChapterFragment(const TxtChapter& chapter) {
    std::string html;
    for (const std::string& paragraph : chapter.paragraphs) {
        // Four no-break spaces form each paragraph's indent.
        html += "&nbsp;&nbsp;&nbsp;&nbsp;";
        for (const char c : paragraph) {
            if (c == '<')
                html += "&lt;";
            else if (c == '>')
                html += "&gt;";
            else if (c == '&')
                html += "&amp;";
            else
                html += c;
        }
        html += "<br /><br />";
    }
    // The markup is built in UTF-8 and converted once at the end.
    return Utf8ToGb18030(html);
}

}  // namespace novel
