#pragma once

#include <sys/types.h>

#include <optional>

#include "runtime/core/Files.h"
#include "runtime/core/Text.h"

namespace novel {

// A file being written under a temporary name beside its final one. It is
// renamed to the final name by Commit(); until then, and whenever Commit()
// is not reached, the temporary file is removed, so the final name only
// ever holds a complete file.
class PendingFile {
public:
    explicit PendingFile(Path finalPath);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // Reserves a fresh temporary name (created empty, with the mode a new
    // file gets, or the permissions of the regular file it will replace).
    // False with `error` set when the folder cannot take it, or when the
    // final name is a symbolic link (never followed) or anything else that
    // is not a regular file (a FIFO, a device node): those are left alone.
    bool Create(Text& error);
    const Path& TempPath() const { return tempPath_; }
    // Flushes the temporary file to disk and renames it to the final name.
    bool Commit(Text& error);

private:
    bool MayReplace(Text& error);

    Path finalPath_;
    std::optional<mode_t> mode_;  // of the regular file the final name holds
    Path tempPath_;
    bool committed_ = false;
};

// The user's message for a failed write with this errno (GBK).
Text WriteErrorMessage(int error);

}  // namespace novel
