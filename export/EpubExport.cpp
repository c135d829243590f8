#include "export/EpubExport.h"

#include <cerrno>
#include <cstdio>

#include "export/EpubDocuments.h"
#include "export/PendingFile.h"
#include "export/ZipWriter.h"
#include "runtime/core/Gbk.h"
#include "runtime/core/Texts.h"

namespace novel {
namespace {

constexpr int kDeflateLevel = 6;  // what common zip tools use: the size gain of 9 costs far more time

// A fixed text as an entry.
class TextSource : public EntrySource {
public:
    explicit TextSource(std::string text) : text_(std::move(text)) {}
    bool Open() override {
        given_ = false;
        return true;
    }
    bool NextChunk(std::string& chunk) override {
        if (given_) return false;
        chunk = text_;
        given_ = true;
        return true;
    }
    std::optional<std::uint64_t> Size() override { return text_.size(); }

private:
    std::string text_;
    bool given_ = false;
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The chapters as the archive asks for them, one at a time. Each chapter's
// entries in the navigation document and the NCX go to spool files, since
// those can only be written once every title has been seen.
class ChapterWriter {
public:
    explicit ChapterWriter(ChapterFeed& feed)
        : feed_(feed), navSpool_(std::tmpfile()), ncxSpool_(std::tmpfile()) {}

    bool Ready() const { return navSpool_ != nullptr && ncxSpool_ != nullptr; }
    int Error() const { return error_; }
    std::FILE* NavSpool() const { return navSpool_.get(); }
    std::FILE* NcxSpool() const { return ncxSpool_.get(); }

    // Makes chapter `number` the current one. The archive asks in order;
    // asking again for the current one (a retried entry) gives it again.
    bool Open(std::size_t number) {
        if (!Prepare(number)) return false;
        reading_ = true;
        return true;
    }
    void Close() { reading_ = false; }

    // The size of chapter `number`, when it can be made the current one
    // without disturbing a chapter being read.
    std::optional<std::uint64_t> Size(std::size_t number) {
        if (number != current_ && (reading_ || number != current_ + 1)) return std::nullopt;
        if (!Prepare(number)) return std::nullopt;
        return xhtml_.size();
    }
    const std::string& Xhtml() const { return xhtml_; }
    // True once the last chapter is written and its entry spooled.
    bool Finished() const { return current_ == feed_.Count() && !reading_; }

private:
    bool Prepare(std::size_t number) {
        if (number == current_) return true;
        if (number != current_ + 1) return false;
        std::optional<FedChapter> chapter = feed_.Next();
        if (!chapter) return false;
        current_ = number;
        const std::string file = ChapterFileName(number, feed_.Count());
        xhtml_ = ChapterXhtml(chapter->title, chapter->text);
        return Spool(navSpool_.get(), NavEntry(file, chapter->title)) &&
               Spool(ncxSpool_.get(), NcxEntry(file, chapter->title, number));
    }
    bool Spool(std::FILE* spool, const std::string& entry) {
        if (std::fwrite(entry.data(), 1, entry.size(), spool) == entry.size()) return true;
        error_ = errno;
        return false;
    }

    ChapterFeed& feed_;
    std::unique_ptr<std::FILE, FileCloser> navSpool_;
    std::unique_ptr<std::FILE, FileCloser> ncxSpool_;
    std::size_t current_ = 0;
    std::string xhtml_;
    bool reading_ = false;
    int error_ = 0;
};

class ChapterSource : public EntrySource {
public:
    ChapterSource(ChapterWriter& writer, std::size_t number) : writer_(writer), number_(number) {}
    bool Open() override {
        given_ = false;
        return writer_.Open(number_);
    }
    bool NextChunk(std::string& chunk) override {
        if (given_) return false;
        chunk = writer_.Xhtml();
        given_ = true;
        return true;
    }
    void Close() override { writer_.Close(); }
    std::optional<std::uint64_t> Size() override { return writer_.Size(number_); }

private:
    ChapterWriter& writer_;
    std::size_t number_;
    bool given_ = false;
};

// The package document, generated a few hundred lines at a time.
class PackageSource : public EntrySource {
public:
    PackageSource(PackageMeta meta, std::size_t count) : meta_(std::move(meta)), count_(count) {}
    // Every chapter's file name has the same width, so every line of a kind
    // has the same length.
    std::optional<std::uint64_t> Size() override {
        const std::string file = ChapterFileName(1, count_);
        return PackageHead(meta_).size() +
               count_ * (PackageItem(file).size() + PackageSpineItem(file).size()) +
               PackageSpineHead().size() + PackageTail().size();
    }
    bool Open() override {
        stage_ = 0;
        next_ = 1;
        return true;
    }
    bool NextChunk(std::string& chunk) override {
        switch (stage_) {
            case 0:
                chunk = PackageHead(meta_);
                break;
            case 1:
                for (std::size_t end = std::min(count_ + 1, next_ + 256); next_ < end; ++next_)
                    chunk += PackageItem(ChapterFileName(next_, count_));
                if (next_ <= count_) return true;
                chunk += PackageSpineHead();
                next_ = 1;
                break;
            case 2:
                for (std::size_t end = std::min(count_ + 1, next_ + 512); next_ < end; ++next_)
                    chunk += PackageSpineItem(ChapterFileName(next_, count_));
                if (next_ <= count_) return true;
                chunk += PackageTail();
                break;
            default:
                return false;
        }
        ++stage_;
        return true;
    }

private:
    PackageMeta meta_;
    std::size_t count_;
    int stage_ = 0;
    std::size_t next_ = 1;
};

// A table of contents (the navigation document, the NCX): its head, the
// spooled entries, its tail. Both come after the chapters, so every chapter
// has been written when they are read.
class SpooledSource : public EntrySource {
public:
    SpooledSource(ChapterWriter& writer, std::FILE* spool, std::string head, std::string tail)
        : writer_(writer), spool_(spool), head_(std::move(head)), tail_(std::move(tail)) {}
    std::optional<std::uint64_t> Size() override {
        if (!writer_.Finished() || std::fflush(spool_) != 0) return std::nullopt;
        const long spooled = std::ftell(spool_);
        if (spooled < 0) return std::nullopt;
        return head_.size() + static_cast<std::uint64_t>(spooled) + tail_.size();
    }
    bool Open() override {
        stage_ = 0;
        return std::fflush(spool_) == 0 && std::fseek(spool_, 0, SEEK_SET) == 0;
    }
    bool NextChunk(std::string& chunk) override {
        if (stage_ == 0) {
            chunk = head_;
            stage_ = 1;
            return true;
        }
        if (stage_ == 1) {
            chunk.resize(64 * 1024);
            const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), spool_);
            chunk.resize(got);
            if (got > 0) return true;
            stage_ = 2;
        }
        if (stage_ == 2) {
            chunk = tail_;
            stage_ = 3;
            return true;
        }
        return false;
    }

private:
    ChapterWriter& writer_;
    std::FILE* spool_;
    std::string head_;
    std::string tail_;
    int stage_ = 0;
};

}  // namespace

bool WriteEpub(const BookInfo& book, ChapterFeed& feed, const Path& path, std::int64_t modified,
               ExportSummary& summary) {
    ChapterWriter chapters(feed);
    if (!chapters.Ready()) {
        summary.error = WriteErrorMessage(errno);
        return false;
    }
    int sysError = 0;
    ZipWriter zip;
    if (!zip.Create(path, sysError)) {
        summary.error = WriteErrorMessage(sysError);
        return false;
    }
    const std::string title = LineText(book.name, texts::kExportUntitledBook);
    const std::string author = LineText(book.author, "");
    CoverImage cover = MakeCover(title, author, book.cover);
    PackageMeta meta{BookIdentifier(book.address), title,          author,
                     IsoUtcTime(modified),         cover.fileName, cover.mediaType};
    const std::string ncxHead = NcxHead(meta.identifier, title, author);
    const std::size_t count = feed.Count();
    const auto text = [](std::string bytes) { return std::make_unique<TextSource>(std::move(bytes)); };

    bool added =
        zip.Add("mimetype", text("application/epub+zip"), 0, modified) &&
        zip.Add("META-INF/container.xml", text(ContainerXml()), kDeflateLevel, modified) &&
        zip.Add("OEBPS/content.opf", std::make_unique<PackageSource>(std::move(meta), count), kDeflateLevel,
                modified) &&
        zip.Add("OEBPS/style.css", text(StyleSheet()), kDeflateLevel, modified) &&
        // A picture is compressed already; the drawn one is text.
        zip.Add("OEBPS/" + cover.fileName, text(std::move(cover.bytes)),
                cover.mediaType == "image/svg+xml" ? kDeflateLevel : 0, modified) &&
        zip.Add("OEBPS/cover.xhtml", text(CoverXhtml(title, cover.fileName)), kDeflateLevel, modified);
    for (std::size_t number = 1; added && number <= count; ++number)
        added = zip.Add("OEBPS/" + ChapterFileName(number, count),
                        std::make_unique<ChapterSource>(chapters, number), kDeflateLevel, modified);
    added =
        added &&
        zip.Add("OEBPS/nav.xhtml",
                std::make_unique<SpooledSource>(chapters, chapters.NavSpool(),
                                                NavHead(title, GbkToUtf8(texts::kExportContents)), NavTail()),
                kDeflateLevel, modified) &&
        zip.Add("OEBPS/toc.ncx",
                std::make_unique<SpooledSource>(chapters, chapters.NcxSpool(), ncxHead, NcxTail()),
                kDeflateLevel, modified);
    if (!added) {
        summary.error = WriteErrorMessage(ENOMEM);
        return false;
    }
    if (!zip.Close(sysError)) {
        if (feed.Cancelled()) return false;
        summary.error = WriteErrorMessage(chapters.Error() ? chapters.Error() : sysError ? sysError : EIO);
        return false;
    }
    return !feed.Cancelled();
}

}  // namespace novel
