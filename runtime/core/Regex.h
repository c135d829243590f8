#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace novel {

// How a scan over a subject ended.
enum class ScanStatus {
    Complete,  // every match was found
    LimitHit,  // the engine hit its match, depth or heap limit, or the scan ran out of its
               // budget; matches before it were reported
    Stopped,   // the caller's stop flag was set; matches before it were reported
    Error,     // any other engine error; matches before it were reported
};

// How long one scan may run: a floor for any subject plus a share for every
// 1,024 bytes of it. The engine's match limit bounds the backtracking from one
// start position only; a page on which every start position backtracks almost
// to that limit would otherwise take minutes. The defaults are hundreds of
// times what a page of the site takes (about 3 microseconds a kilobyte), and a
// 2 MB page ends after at most about 3 seconds.
struct ScanBudget {
    std::chrono::milliseconds floor{1000};
    std::chrono::microseconds perKilobyte{1000};

    std::chrono::nanoseconds For(std::size_t bytes) const {
        return floor + perKilobyte * static_cast<std::int64_t>(bytes / 1024);
    }
};

// How a pattern reads its subject: byte for byte (the program's GBK and
// GB18030 texts), or as UTF-8 characters (a site's page converted to UTF-8),
// where a match can only start and end between whole characters.
enum class RegexMode { Bytes, Utf8 };

// A compiled Perl-compatible pattern, matched byte for byte (8-bit, no UTF
// mode, case-sensitive) or in UTF-8 mode, with the JIT when the platform has one. The JIT runs
// on a 1 MiB stack; when that runs out the interpreter takes over. Owns its
// PCRE2 objects.
class Regex {
public:
    explicit Regex(std::string_view pattern, RegexMode mode = RegexMode::Bytes);
    ~Regex();
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;

    bool Valid() const;
    int GroupCount() const;
    // Why the pattern did not compile (PCRE2's words) and the offset in the
    // pattern where it noticed; empty and 0 for a valid pattern.
    const std::string& ErrorMessage() const;
    std::size_t ErrorOffset() const;

    // Offsets of one match: start and end of the whole match and of each
    // group; a group that took no part in the match has start == npos.
    struct Match {
        const std::size_t* offsets;
        int groups;
        std::size_t Start(int group) const { return offsets[2 * group]; }
        std::size_t End(int group) const { return offsets[2 * group + 1]; }
        bool Took(int group) const { return offsets[2 * group] != npos; }
    };
    static constexpr std::size_t npos = ~static_cast<std::size_t>(0);

    // Calls `onMatch` for every match from the start of `subject`; each search
    // resumes where the previous match ended (matches never overlap; an empty
    // match moves the search on by one byte). The scan ends with LimitHit once
    // it has run for `budget.For(subject.size())` (steady clock), and with
    // Stopped soon after `*stop` becomes true: within about 10 ms while the
    // page stays slow, up to about 0.4 s where a quick page turns slow (the
    // slowest page measured). Searches with \G or a backtracking verb such as
    // (*COMMIT) depend on where they begin and are never cut short; these
    // patterns see the budget and the flag only between matches.
    ScanStatus ScanAll(std::string_view subject, const std::function<void(const Match&)>& onMatch,
                       const std::atomic<bool>* stop = nullptr, const ScanBudget& budget = {}) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace novel
