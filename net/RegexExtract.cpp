/*
 * Turns every match of a compiled regex into one row of a text table, one cell per capture group,
 * with each cell's text cut from the input. Extract does all the work, and the two
 * ExtractWithStatus overloads only choose between a scan budget and the stop flag and time in
 * ScanLimits. RegexExtract compiles the pattern itself and drops the status. PercentEncode is
 * independent of the rest.
 */
#include "net/RegexExtract.h"

#include <vector>

namespace novel {

namespace {

ScanStatus Extract(std::string_view text, const Regex& pattern, TextTable& result,
                   const std::atomic<bool>* stop, const ScanBudget& budget, ScanTime* time) {
    const int groups = pattern.GroupCount();
    // An invalid pattern gives Error and a valid one without groups gives Complete; both leave an
    // empty table.
    if (!pattern.Valid() || groups == 0) {
        result = TextTable();
        return pattern.Valid() ? ScanStatus::Complete : ScanStatus::Error;
    }
    // First collect the offsets, so the table is allocated once at its final size.
    std::vector<std::size_t> offsets;
    std::size_t matches = 0;
    const ScanStatus status = pattern.ScanAll(
        text,
        [&](const Regex::Match& m) {
            // Skips the whole match's start/end pair and then takes one pair per group, so a
            // pattern with two groups stores four offsets per match.
            offsets.insert(offsets.end(), m.offsets + 2, m.offsets + 2 + 2 * groups);
            ++matches;
        },
        stop, budget, time);
    if (matches == 0) {
        result = TextTable();
        // A stopped or over-budget scan still returns its status; any matches found before that
        // are kept below.
        return status;
    }
    TextTable table(matches, static_cast<std::size_t>(groups));
    std::size_t at = 0;
    for (std::size_t row = 1; row <= matches; ++row) {
        for (std::size_t column = 1; column <= static_cast<std::size_t>(groups); ++column, at += 2) {
            if (offsets[at] == Regex::npos) continue;  // the group took no part: empty cell
            table.At(row, column).assign(text.substr(offsets[at], offsets[at + 1] - offsets[at]));
        }
    }
    result = std::move(table);
    return status;
}

}  // namespace

ScanStatus ExtractWithStatus(std::string_view text, const Regex& pattern, TextTable& result,
                             const std::atomic<bool>* stop, const ScanBudget& budget) {
    return Extract(text, pattern, result, stop, budget, nullptr);
}

ScanStatus ExtractWithStatus(std::string_view text, const Regex& pattern, TextTable& result,
                             const ScanLimits& limits) {
    return Extract(text, pattern, result, limits.stop, {}, limits.time);
}

bool RegexExtract(std::string_view text, std::string_view pattern, TextTable& result,
                  const std::atomic<bool>* stop) {
    const Regex compiled(pattern);
    ExtractWithStatus(text, compiled, result, stop);
    // The scan status is ignored, so a scan that stops after some matches still counts as success.
    return !result.IsEmpty();
}

Text PercentEncode(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    Text out;
    out.reserve(text.size() * 3);
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        // Only ASCII letters and digits pass through, and every other byte becomes %XX in
        // uppercase: a space (0x20) gives "%20".
        if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 0x0F]);
        }
    }
    return out;
}

}  // namespace novel
