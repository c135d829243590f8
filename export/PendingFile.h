#pragma once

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
    // file gets). False with `error` set when the folder cannot take it.
    bool Create(Text& error);
    const Path& TempPath() const { return tempPath_; }
    // Flushes the temporary file to disk and renames it to the final name.
    bool Commit(Text& error);

private:
    Path finalPath_;
    Path tempPath_;
    bool committed_ = false;
};

// The user's message for a failed write with this errno (GBK).
Text WriteErrorMessage(int error);

}  // namespace novel
