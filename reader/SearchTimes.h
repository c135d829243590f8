#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "reader/Source.h"
#include "runtime/core/Files.h"
#include "runtime/core/Text.h"

namespace novel {

// When each source's last search ended, kept in the program folder
// (search-times.txt: one "<milliseconds since 1970>\t<source name>" a line)
// so that a source's `search.interval` holds across every run of the reader
// and the tool. The file is read on each question and replaced whole on each
// change (written beside it and renamed), so a reader never sees half of it.
class SearchTimes {
public:
    explicit SearchTimes(Path programFolder);

    // When the last search of the source named `name` ended; nothing when
    // none is kept (or the file cannot be read).
    std::optional<std::int64_t> Last(std::string_view name) const;
    // Keeps `whenMs` as the end of the source's last search; false when the
    // file cannot be written.
    bool Record(std::string_view name, std::int64_t whenMs) const;

private:
    Path file_;
};

// The file's name in the program folder.
inline constexpr std::string_view kSearchTimesFileName = "search-times.txt";

// The wall clock, in milliseconds since 1970.
std::int64_t WallClockMs();

// The whole seconds a search of `source` must still wait at `nowMs` (rounded
// up); 0 when it may go. A last search stamped after `nowMs` (the clock was
// set back) does not hold a search back.
int SearchSecondsLeft(const Source& source, const SearchTimes& times, std::int64_t nowMs);

// What the window says when a search comes within `interval` seconds of the
// last one: the 30-second box's words with the source's interval.
Text SearchTooSoonText(int interval);
// The same told of one source among several, or on the command line: its
// name, its interval and the seconds left.
Text SearchWaitText(const Source& source, int secondsLeft);

}  // namespace novel
