/*
 * Keeps a file in the program folder holding the time each source was last searched, one
 * "milliseconds<TAB>name" line per source, and uses it to hold back a source whose search interval
 * has not passed. Last rereads the file on every call. Record rebuilds the whole file from what
 * ReadStamps reads, under a process-wide lock. SearchSecondsLeft and the text builders turn the
 * stored time into the wait shown.
 */
#include "reader/SearchTimes.h"

#include <chrono>
#include <mutex>
#include <vector>

#include "runtime/core/Texts.h"

namespace novel {
namespace {

// Records of one process are made one at a time, so that two sources
// answering at once do not each write the file without the other's line.
std::mutex& RecordLock() {
    static std::mutex lock;
    return lock;
}

struct Stamp {
    Text name;
    std::int64_t whenMs = 0;
};

std::vector<Stamp> ReadStamps(const Path& file) {
    std::vector<Stamp> stamps;
    const std::optional<Text> bytes = ReadWholeFile(file, 1 << 20);
    if (!bytes) return stamps;
    std::size_t at = 0;
    while (at < bytes->size()) {
        std::size_t end = bytes->find('\n', at);
        if (end == Text::npos) end = bytes->size();
        const std::string_view line(bytes->data() + at, end - at);
        at = end + 1;
        const std::size_t tab = line.find('\t');
        // Lines with no tab, or nothing before it, are skipped; so is any line whose time holds a
        // non-digit or would overflow. A last line without '\n' still counts.
        if (tab == std::string_view::npos || tab == 0) continue;
        std::int64_t when = 0;
        bool digits = true;
        for (const char c : line.substr(0, tab)) {
            // Checking before multiplying keeps when * 10 + 9 within INT64_MAX.
            if (c < '0' || c > '9' || when > (INT64_MAX - 9) / 10) {
                digits = false;
                break;
            }
            when = when * 10 + (c - '0');
        }
        if (digits) stamps.push_back({Text(line.substr(tab + 1)), when});
    }
    return stamps;
}

}  // namespace

SearchTimes::SearchTimes(Path programFolder) : file_(JoinPath(programFolder, kSearchTimesFileName)) {}

std::optional<std::int64_t> SearchTimes::Last(std::string_view name) const {
    // The first line with the name wins; Record leaves only one per name.
    for (const Stamp& stamp : ReadStamps(file_))
        if (stamp.name == name) return stamp.whenMs;
    return std::nullopt;
}

bool SearchTimes::Record(std::string_view name, std::int64_t whenMs) const {
    // A name that would break the file's lines is not kept.
    if (name.empty() || name.find_first_of("\r\n") != std::string_view::npos) return false;
    std::lock_guard lock(RecordLock());
    Text out;
    // Every other source's line is written back and this one goes last, replacing any earlier line
    // for the name.
    for (const Stamp& stamp : ReadStamps(file_))
        if (stamp.name != name) out += std::to_string(stamp.whenMs) + "\t" + stamp.name + "\n";
    out += std::to_string(whenMs) + "\t" + Text(name) + "\n";
    return WriteWholeFile(file_, out);
}

std::int64_t WallClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

int SearchSecondsLeft(const Source& source, const SearchTimes& times, std::int64_t nowMs) {
    if (source.search.interval <= 0) return 0;
    const std::optional<std::int64_t> last = times.Last(source.name);
    // No record, or a stored time later than now, means no wait.
    if (!last || *last > nowMs) return 0;
    const std::int64_t leftMs = *last + std::int64_t{source.search.interval} * 1000 - nowMs;
    // Rounded up to whole seconds: interval 30 s, last 10000 ms, now 25500 ms leaves 14500 ms,
    // shown as 15.
    return leftMs <= 0 ? 0 : static_cast<int>((leftMs + 999) / 1000);
}

Text SearchTooSoonText(int interval) {
    return Text(texts::kSearchTooSoonHead) + std::to_string(interval) + Text(texts::kSearchTooSoonTail);
}

Text SearchWaitText(const Source& source, int secondsLeft) {
    return source.name + Text(texts::kSearchWaitHead) + std::to_string(source.search.interval) +
           Text(texts::kSearchWaitMiddle) + std::to_string(secondsLeft) + Text(texts::kSearchWaitTail);
}

}  // namespace novel
