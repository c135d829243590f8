#include "export/PendingFile.h"

#include <fcntl.h>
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

bool PendingFile::Create(Text& error) {
    // Not seeded from the clock: two exports started in the same instant
    // must not draw the same names.
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".%08x.part", static_cast<unsigned>(random()));
        const Path candidate = finalPath_ + suffix;
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            tempPath_ = candidate;
            return true;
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
