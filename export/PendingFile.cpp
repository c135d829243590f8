#include "export/PendingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include "runtime/core/Texts.h"

namespace novel {

PendingFile::PendingFile(Path finalPath) : finalPath_(std::move(finalPath)) {}

PendingFile::~PendingFile() {
    if (!committed_ && !tempPath_.empty()) std::remove(tempPath_.c_str());
}

// Whether `path` may be replaced: nothing there, or a regular file (whose
// permission bits go to `mode`). A symbolic link is not followed, and a FIFO,
// a device node, a socket or a folder is never replaced by a new file.
bool PendingFile::MayReplace(Text& error) {
    struct stat info {};
    if (::lstat(finalPath_.c_str(), &info) != 0) {
        if (errno == ENOENT) return true;
        error = WriteErrorMessage(errno);
        return false;
    }
    if (S_ISLNK(info.st_mode)) {
        error = Text(texts::kExportTargetSymlink);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = Text(texts::kExportTargetNotFile);
        return false;
    }
    mode_ = info.st_mode & 07777;
    return true;
}

bool PendingFile::Create(Text& error) {
    if (!MayReplace(error)) return false;
    // Not seeded from the clock: two exports started in the same instant
    // must not draw the same names.
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%08x.part", static_cast<unsigned>(random()));
        const Path candidate = finalPath_ + suffix;
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            // A file it replaces keeps its permissions (a private 0600 book
            // stays private); a new one gets those the umask gives.
            const bool kept = !mode_ || ::fchmod(fd, *mode_) == 0;
            const int chmodError = errno;
            ::close(fd);
            tempPath_ = candidate;
            if (!kept) error = WriteErrorMessage(chmodError);
            return kept;
        }
        if (errno != EEXIST) {
            error = WriteErrorMessage(errno);
            return false;
        }
    }
    error = WriteErrorMessage(EEXIST);
    return false;
}

bool PendingFile::Commit(Text& error) {
    const int fd = ::open(tempPath_.c_str(), O_RDONLY | O_CLOEXEC);
    // Durable before it takes the final name: a crash right after the rename
    // must not leave an empty book there.
    if (fd < 0 || ::fsync(fd) != 0) {
        error = WriteErrorMessage(errno);
        if (fd >= 0) ::close(fd);
        return false;
    }
    ::close(fd);
    // Looked at again: what took the name while the book was written is not
    // replaced either.
    if (!MayReplace(error)) return false;
    if (std::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
        error = WriteErrorMessage(errno);
        return false;
    }
    committed_ = true;
    return true;
}

Text WriteErrorMessage(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return Text(texts::kExportDiskFull);
        case EACCES:
        case EPERM:
        case EROFS:
            return Text(texts::kExportNoPermission);
        case ENOENT:
        case ENOTDIR:
            return Text(texts::kExportNoFolder);
        default:
            return Text(texts::kExportWriteFailed) + std::strerror(error);
    }
}

}  // namespace novel
