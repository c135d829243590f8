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
    TooLarge,  // never a scan's own end: the work that scanned passed its cap on
               // bytes or entries (pages joined into one list, contents or chapter)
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

// The time every scan of one piece of work shares: a list, a contents or a
// chapter, over all its pages and all its patterns. Each page adds its share
// (ScanBudget::For its size) once, however many patterns scan it; each scan
// spends what it took. Twenty slow patterns on a page so take the time one
// may take, not twenty times that. Used by one thread at a time.
class ScanTime {
public:
    explicit ScanTime(ScanBudget budget = {}) : budget_(budget) {}

    // A page of `bytes` joins the work.
    void AddPage(std::size_t bytes) { left_ += budget_.For(bytes); }
    std::chrono::nanoseconds Left() const { return left_; }
    void Spend(std::chrono::nanoseconds spent) { left_ -= spent; }

private:
    ScanBudget budget_;
    std::chrono::nanoseconds left_{0};
};

// What ends the scans of one piece of work early: the caller's stop flag and
// the time they share (null: each scan has a budget of its own).
struct ScanLimits {
    ScanLimits(const std::atomic<bool>* stop = nullptr, ScanTime* time = nullptr) : stop(stop), time(time) {}

    const std::atomic<bool>* stop;
    ScanTime* time;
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
    // patterns see the budget and the flag only between matches. With a
    // shared `time` the scan runs for what is left of it instead, and spends
    // what it took.
    ScanStatus ScanAll(std::string_view subject, const std::function<void(const Match&)>& onMatch,
                       const std::atomic<bool>* stop = nullptr, const ScanBudget& budget = {},
                       ScanTime* time = nullptr) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace novel
