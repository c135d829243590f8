#include "export/TxtExport.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include "export/PendingFile.h"
#include "export/PlainText.h"
#include "runtime/core/Gbk.h"
#include "runtime/core/Texts.h"

namespace novel {
namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Output in the chosen encoding, remembering the first write error.
class TxtWriter {
public:
    TxtWriter(std::FILE* file, TxtEncoding encoding, ExportSummary& summary)
        : file_(file), encoding_(encoding), summary_(summary) {}

    // Writes UTF-8 `text` with "\n" turned into CR LF.
    void Write(std::string_view text) {
        std::string lines;
        lines.reserve(text.size() + text.size() / 16);
        for (char c : text) {
            if (c == '\n') lines += '\r';
            lines += c;
        }
        if (encoding_ == TxtEncoding::Gbk) lines = Utf8ToGbk(WithGbkSpaces(lines), &summary_.unmappable);
        if (error_ == 0 && std::fwrite(lines.data(), 1, lines.size(), file_) != lines.size()) error_ = errno;
    }
    int Error() const { return error_; }

private:
    // The en and em spaces of "&emsp;" indents are one wide space each in
    // GBK text; the narrow ones are a plain space.
    static std::string WithGbkSpaces(std::string_view utf8) {
        std::string out = ReplaceAll(utf8, "\xE2\x80\x83", "\xE3\x80\x80");
        out = ReplaceAll(out, "\xE2\x80\x82", "\xE3\x80\x80");
        out = ReplaceAll(out, "\xE2\x80\x89", " ");
        return ReplaceAll(out, "\xC2\xA0", " ");
    }

    std::FILE* file_;
    TxtEncoding encoding_;
    ExportSummary& summary_;
    int error_ = 0;
};

// The text with each paragraph (a line that is not blank) indented by two
// ideographic spaces, in place of whatever indent the site wrote: the same
// in UTF-8 and in GBK, which holds U+3000.
std::string Indented(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t to = text.find('\n', from);
        if (to == std::string_view::npos) to = text.size();
        const std::string_view line = WithoutIndent(text.substr(from, to - from));
        if (!line.empty()) {
            out += "\xE3\x80\x80\xE3\x80\x80";
            out += line;
        }
        if (to < text.size()) out += '\n';
        from = to + 1;
    }
    return out;
}

}  // namespace

bool WriteTxt(const BookInfo& book, ChapterFeed& feed, const Path& path, TxtEncoding encoding,
              ExportSummary& summary) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        summary.error = WriteErrorMessage(errno);
        return false;
    }
    TxtWriter out(file.get(), encoding, summary);
    // The first line is always the title: a book without a name is named so.
    out.Write(LineText(book.name, texts::kExportUntitledBook) + "\n");
    const std::string author = LineText(book.author, "");
    if (!author.empty()) out.Write(GbkToUtf8(texts::kExportAuthorPrefix) + author + "\n");
    while (out.Error() == 0) {
        std::optional<FedChapter> chapter = feed.Next();
        if (!chapter) break;
        out.Write("\n\n" + chapter->title + "\n\n");
        out.Write(Indented(chapter->text));
        if (!chapter->text.empty()) out.Write("\n");
    }
    int error = out.Error();
    if (std::fflush(file.get()) != 0 && error == 0) error = errno;
    if (std::fclose(file.release()) != 0 && error == 0) error = errno;
    if (error != 0) {
        summary.error = WriteErrorMessage(error);
        return false;
    }
    return !feed.Cancelled();
}

}  // namespace novel
