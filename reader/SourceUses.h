#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "runtime/core/Files.h"
#include "runtime/core/Text.h"

namespace novel {

// How each source did when it was last used (a check, a list, a search), kept
// in the program folder so that the window can mark a source that failed.
struct SourceUse {
    bool failed = false;
    std::int64_t at = 0;  // seconds since the epoch
    std::string reason;   // why it failed, one line (English)
};

inline constexpr std::string_view kSourceUsesFileName = "source-uses.txt";

// The file in `programFolder`.
Path SourceUsesFile(const Path& programFolder);

// The uses kept, by source name (a program text); empty when there is no
// file. A line that cannot be read is passed over.
std::map<Text, SourceUse> ReadSourceUses(const Path& file);

// Keeps `use` as the last one of the source `name`; the file is written
// beside and renamed into place. False when it cannot be written.
bool RecordSourceUse(const Path& file, const Text& name, const SourceUse& use);

}  // namespace novel
