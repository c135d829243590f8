#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

namespace novel {

// How a scan over a subject ended.
enum class ScanStatus {
    Complete,    // every match was found
    LimitHit,    // the engine hit its match, depth or heap limit; matches before it were reported
    Error,       // any other engine error; matches before it were reported
};

// A compiled Perl-compatible pattern, matched byte for byte (8-bit, no UTF
// mode, case-sensitive), with the JIT when the platform has one. The JIT runs
// on a 1 MiB stack; when that runs out the interpreter takes over. Owns its
// PCRE2 objects.
class Regex {
public:
    explicit Regex(std::string_view pattern);
    ~Regex();
    Regex(Regex&&) noexcept;
    Regex& operator=(Regex&&) noexcept;

    bool Valid() const;
    int GroupCount() const;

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
    // match moves the search on by one byte).
    ScanStatus ScanAll(std::string_view subject, const std::function<void(const Match&)>& onMatch) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace novel
