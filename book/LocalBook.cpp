/*
 * Imports a local text file as a book. It gives the book a fresh "local:" address and stores each
 * chapter as ReadTxtBook hands it over. Only then does it write the book record and its contents.
 * If reading is refused or any store write fails, it deletes everything under that address.
 */
#include "book/LocalBook.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdio>

#include "runtime/core/Gbk.h"
#include "store/StoredReading.h"

namespace novel {
namespace {

// An address of its own for each import: the file, its size and time and
// the moment, hashed (FNV-1a).
Text NewLocalAddress(const Path& file) {
    // A failed stat leaves size and time at zero; the clock reading still makes each seed differ.
    struct stat st {};
    ::stat(file.c_str(), &st);
    const std::string seed = file + "|" + std::to_string(st.st_size) + "|" + std::to_string(st.st_mtime) +
                             "|" +
                             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    // These are the 64-bit FNV-1a offset basis and prime.
    std::uint64_t hash = 1469598103934665603ULL;
    for (const char c : seed) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
    char hex[17];
    // 16 hex digits plus the terminator fill hex[17], zero-padded.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return Text(kLocalScheme) + "txt/" + hex + "/";
}

Text NameFromFile(const Path& file) {
    std::string name = file.substr(file.rfind('/') == Path::npos ? 0 : file.rfind('/') + 1);
    // dot > 0 keeps a name like ".notes" whole; "book.txt" becomes "book".
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    return Utf8ToGb18030(name);
}

}  // namespace

bool IsLocalBookAddress(std::string_view address) { return address.rfind(kLocalScheme, 0) == 0; }

LocalImportResult ImportTxtBook(ChapterStore& store, const Path& file, const LocalImport& what,
                                const std::function<void(std::uint64_t bytesRead)>& onProgress) {
    LocalImportResult result;
    result.address = NewLocalAddress(file);
    result.name = what.name.empty() ? NameFromFile(file) : what.name;
    StoreStatus failed;
    const std::int64_t now = SecondsNow();
    const TxtReadResult read = ReadTxtBook(
        file, what.read,
        [&](TxtChapter&& chapter) {
            // Chapter addresses are the book's address plus the 1-based row, e.g. ".../3" for the
            // third chapter.
            ChapterRow row{result.address + std::to_string(result.chapters.Rows() + 1),
                           Utf8ToGb18030(chapter.title)};
            failed =
                store.PutChapter({row.address, result.address, row.title, TxtChapterFragment(chapter), now});
            // Returning false stops the reading; `failed` keeps the store's message.
            if (!failed.Ok()) return false;
            result.chapters.Append(std::move(row));
            return true;
        },
        onProgress);
    result.encoding = read.encoding;
    if (read.ok) failed = store.PutBook({result.address, "local", result.name, what.author});
    if (read.ok && failed.Ok()) failed = store.PutContents(result.address, result.chapters);
    if (read.ok && failed.Ok()) {
        result.ok = true;
        return result;
    }
    // A store failure's message takes precedence over the reader's error.
    result.error = !failed.Ok() ? failed.message : read.error;
    store.DeleteBook(result.address);
    result.chapters = ChapterRows();
    return result;
}

}  // namespace novel
