#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/core/Files.h"

typedef struct zip zip_t;

namespace novel {

// An entry's bytes, produced while the archive is written: the archive asks
// for them entry by entry, in the order the entries were added, so only the
// entry being written needs to be in memory.
class EntrySource {
public:
    virtual ~EntrySource() = default;
    // Starts (or starts again) the entry; false fails the archive.
    virtual bool Open() = 0;
    // The next piece of the entry into `chunk` (given empty); false at the end.
    virtual bool NextChunk(std::string& chunk) = 0;
    virtual void Close() {}
    // The entry's size when it is known before it is read. Without it the
    // archive must allow for a large entry (a ZIP64 field in its header),
    // which some readers, and the EPUB rules for the mimetype, do not accept.
    virtual std::optional<std::uint64_t> Size() { return std::nullopt; }
};

// A ZIP archive written with libzip. Entries are added first and their bytes
// pulled from their sources when Close() writes the archive.
class ZipWriter {
public:
    ZipWriter();
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Starts a new archive at `path` (replacing what is there). False with
    // the system error in `sysError` (0 when libzip gave none).
    bool Create(const Path& path, int& sysError);
    // Adds an entry; `level` 0 stores it, 1-9 deflates at that level.
    bool Add(const std::string& name, std::unique_ptr<EntrySource> source, int level, std::int64_t mtime);
    // Writes the archive. False with the system error in `sysError` (0 when
    // a source failed or libzip gave none); nothing is left at the path then.
    bool Close(int& sysError);

    struct Stream;  // an entry's source as libzip sees it

private:
    zip_t* zip_ = nullptr;
    std::vector<std::unique_ptr<Stream>> streams_;
};

}  // namespace novel
