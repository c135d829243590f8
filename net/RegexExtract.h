#pragma once

#include <atomic>
#include <string_view>

#include "runtime/core/Regex.h"
#include "runtime/core/Text.h"
#include "runtime/core/TextTable.h"

namespace novel {

// All matches of `pattern` in `text` as a [match][group] table (1-based).
// Returns true when at least one match was found and the pattern has at least
// one group; otherwise `result` becomes the empty one-dimensional table.
//
// A page that drives the engine into its match limit, or keeps it busy past
// the scan's time budget (ScanBudget: a second plus a millisecond a kilobyte),
// does not hang or crash the caller: extraction stops there and keeps the rows
// found before, so a list shows what could be read. A set `stop` flag ends it
// the same way within a fraction of a second. ExtractWithStatus tells the
// outcomes apart.
bool RegexExtract(std::string_view text, std::string_view pattern, TextTable& result,
                  const std::atomic<bool>* stop = nullptr);

// The same with a precompiled pattern, and the way the scan ended.
ScanStatus ExtractWithStatus(std::string_view text, const Regex& pattern, TextTable& result,
                             const std::atomic<bool>* stop = nullptr, const ScanBudget& budget = {});
// The same under a piece of work's limits: its stop flag and shared time.
ScanStatus ExtractWithStatus(std::string_view text, const Regex& pattern, TextTable& result,
                             const ScanLimits& limits);

// Every byte that is not an ASCII letter or digit written as "%" and two
// upper-case hexadecimal digits.
Text PercentEncode(std::string_view text);

}  // namespace novel
