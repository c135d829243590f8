/*
 * Small POSIX file helpers: reading a whole file with an optional size cap, replacing a file
 * through a temporary beside it and a rename, appending CR LF lines flushed to disk, creating
 * folders, and listing files by name ending. Fd closes each descriptor on every return path, and
 * WriteAll carries the partial-write loop that both writers share.
 */
#include "runtime/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <string>

namespace novel {
namespace {

// A file descriptor closed when it goes out of scope.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Marks the descriptor closed before closing it, so the destructor never closes it twice; an
    // Fd already closed counts as success.
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

// write may take fewer bytes than asked, so the loop goes on with the rest; an interrupted call is
// retried, any other error fails.
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

bool FileExists(const Path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<Text> ReadWholeFile(const Path& path) {
    // max - 1 keeps `most + 1` in the read loop from overflowing.
    return ReadWholeFile(path, std::numeric_limits<std::size_t>::max() - 1);
}

std::optional<Text> ReadWholeFile(const Path& path, std::size_t most) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) return std::nullopt;
    Text out;
    char buffer[65536];
    // Reads at most most + 1 bytes. With most = 10 and a 20-byte file, want is 11, and the loop
    // stops at 11 bytes, one more than most.
    while (out.size() <= most) {
        const std::size_t want = std::min(sizeof buffer, most + 1 - out.size());
        const ssize_t n = ::read(fd.get(), buffer, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
}

bool WriteWholeFile(const Path& path, std::string_view bytes) {
    // A name of its own for each write: two threads replacing the same file
    // at once must not write into one temporary file and rename it twice.
    static std::atomic<unsigned> writes{0};
    // For path "shelf" in process 1234 on the third write, the name is "shelf.part1234-3".
    const Path temporary = path + ".part" + std::to_string(::getpid()) + "-" + std::to_string(++writes);
    {
        Fd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (fd.get() < 0) return false;
        // close is checked as well, since a write error may only show there; a failed temporary is
        // removed.
        if (!WriteAll(fd.get(), bytes) || !fd.Close()) {
            ::unlink(temporary.c_str());
            return false;
        }
    }
    // The temporary sits in the same folder, so rename swaps the whole file in one step.
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool AppendLine(const Path& path, std::string_view line) {
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644));
    if (fd.get() < 0) return false;
    std::string record;
    record.reserve(line.size() + 2);
    record.append(line).append("\r\n");
    if (!WriteAll(fd.get(), record)) return false;
    // Success is reported only once the data has reached the disk.
    if (::fdatasync(fd.get()) != 0) return false;
    return fd.Close();
}

bool MakeFolders(const Path& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // create_directories reports no error when the path already exists, so is_directory also
    // rejects an existing file.
    return !error && std::filesystem::is_directory(path, error);
}

Path ExecutableFolder() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return ".";
    return self.parent_path().string();
}

Path JoinPath(std::string_view folder, std::string_view name) {
    Path out(folder);
    // ("a/", "/b") gives "a/b"; an empty folder gives just "b".
    if (!out.empty() && out.back() != '/') out.push_back('/');
    while (!name.empty() && name.front() == '/') name.remove_prefix(1);
    out.append(name);
    return out;
}

std::vector<Path> FilesEndingIn(const Path& folder, std::string_view suffix) {
    std::vector<Path> files;
    std::error_code error;
    std::filesystem::directory_iterator it(folder, error);
    if (error) return files;
    for (const std::filesystem::directory_entry& entry : it) {
        const std::string name = entry.path().filename().string();
        // The name must be longer than the suffix, so a file named exactly the suffix is skipped.
        if (name.size() <= suffix.size() ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        if (entry.is_regular_file(error)) files.push_back(JoinPath(folder, name));
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace novel
