/*
 * Turns a Retry-After header into a wait. HeaderValue scans the raw header block line by line and
 * keeps the last matching field. RetryAfterDelay reads that value as whole seconds, or else passes
 * it to ParseHttpDate, whose UTC result is measured against the caller's clock.
 */
#include "net/RetryAfter.h"

#include <ctime>
#include <string>

#include "runtime/core/Text.h"

namespace novel {
namespace {

// The value of the header `name` (any letter case) in a header block, blanks
// trimmed; the last one when a redirect left several blocks.
std::optional<std::string> HeaderValue(std::string_view headers, std::string_view name) {
    std::optional<std::string> value;
    std::size_t pos = 0;
    while (pos < headers.size()) {
        auto end = headers.find('\n', pos);
        if (end == std::string_view::npos) end = headers.size();
        std::string_view line = headers.substr(pos, end - pos);
        pos = end + 1;
        // The size test comes before the index, so line[name.size()] stays in range. A line such
        // as "Retry-After-X:" fails the colon test, so only the exact field name matches.
        if (line.size() > name.size() && line[name.size()] == ':' &&
            EqualsNoCase(line.substr(0, name.size()), name)) {
            line.remove_prefix(name.size() + 1);
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
                line.remove_suffix(1);
            // A later match overwrites an earlier one, so the last header block wins.
            value = std::string(line);
        }
    }
    return value;
}

std::optional<std::time_t> ParseHttpDate(const std::string& text) {
    // IMF-fixdate, then the obsolete RFC 850 and asctime forms.
    for (const char* format :
         {"%a, %d %b %Y %H:%M:%S GMT", "%A, %d-%b-%y %H:%M:%S GMT", "%a %b %e %H:%M:%S %Y"}) {
        std::tm tm{};
        const char* end = ::strptime(text.c_str(), format, &tm);
        // The whole string must be consumed, so trailing text rejects a format. timegm reads tm as
        // UTC, which fits the GMT suffix.
        if (end != nullptr && *end == '\0') return ::timegm(&tm);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::chrono::milliseconds> RetryAfterDelay(std::string_view headers,
                                                         std::chrono::system_clock::time_point now) {
    const auto value = HeaderValue(headers, "Retry-After");
    if (!value || value->empty()) return std::nullopt;
    if (value->find_first_not_of("0123456789") == std::string::npos) {
        // Ten or more digits are capped at a year, so stoll only ever sees nine digits or fewer.
        if (value->size() > 9) return std::chrono::hours(24 * 365);  // absurd, but a wait all the same
        return std::chrono::seconds(std::stoll(*value));
    }
    const auto when = ParseHttpDate(*value);
    if (!when) return std::nullopt;
    const auto delay = std::chrono::system_clock::from_time_t(*when) - now;
    if (delay <= std::chrono::system_clock::duration::zero()) return std::chrono::milliseconds(0);
    // Rounded up: a wait of 1.2 ms becomes 2 ms and never ends early.
    return std::chrono::ceil<std::chrono::milliseconds>(delay);
}

}  // namespace novel
