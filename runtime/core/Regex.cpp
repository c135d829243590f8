#include "runtime/core/Regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <mutex>

namespace novel {
namespace {

constexpr std::size_t kJitStackStart = 32 * 1024;
constexpr std::size_t kJitStackMax = 1024 * 1024;

// A scan looks at the clock and at the stop flag between searches, about
// every kLookInterval: after a number of searches (one while searches are
// slow, doubling up to kMaxSearchesPerLook while they are quick) or once it
// has passed a reach of bytes. A search may try at most a reach of start
// positions (an offset limit), so even a page on which every position is slow
// hands control back often. The reach starts at kFirstReach, doubles while
// looks come quickly and shrinks in proportion when one comes late.
constexpr auto kLookInterval = std::chrono::milliseconds(10);
constexpr std::size_t kFirstReach = 256;
// On the slowest page measured (rows that fail at their last cell, about 15
// to 20 microseconds a byte) 16 KB of start positions take 0.25 to 0.4 s:
// that long at most passes before the scan notices that a page turned slow.
constexpr std::size_t kMaxReach = 16 * 1024;
constexpr int kMaxSearchesPerLook = 256;

struct CodeDeleter {
    void operator()(pcre2_code* p) const { pcre2_code_free(p); }
};
struct MatchDataDeleter {
    void operator()(pcre2_match_data* p) const { pcre2_match_data_free(p); }
};
struct MatchContextDeleter {
    void operator()(pcre2_match_context* p) const { pcre2_match_context_free(p); }
};
struct JitStackDeleter {
    void operator()(pcre2_jit_stack* p) const { pcre2_jit_stack_free(p); }
};

bool IsLimit(int rc) {
    return rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT;
}

// Whether the pattern may use \G or a backtracking verb such as (*COMMIT) or
// (*SKIP): these see where a search began or end it for every later start
// position, so a search cut at an offset limit and resumed after it could
// find what one whole search would not. Read coarsely; a false alarm only
// keeps that pattern's searches whole.
bool MaySeeSearchStart(std::string_view pattern) {
    for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
        if (pattern[i] == '\\') {
            if (pattern[i + 1] == 'G') return true;
            ++i;  // the escaped character
        } else if (pattern[i] == '(' && pattern[i + 1] == '*') {
            return true;
        }
    }
    return false;
}

// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or
// values past U+10FFFF). Checked once a scan, so each search may skip it.
bool WellFormedUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra = 0;
        uint32_t value = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            value = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            value = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            value = c & 0x07;
        } else {
            return false;
        }
        if (n - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            value = (value << 6) | (p[i + k] & 0x3F);
        }
        if ((extra == 2 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF))) ||
            (extra == 3 && (value < 0x10000 || value > 0x10FFFF)))
            return false;
        i += extra + 1;
    }
    return true;
}

// The first character boundary at or after `at` (UTF-8 continuation bytes
// are 10xxxxxx).
std::size_t CharacterStart(const unsigned char* bytes, std::size_t length, std::size_t at) {
    while (at < length && (bytes[at] & 0xC0) == 0x80) ++at;
    return at;
}

}  // namespace

struct Regex::Impl {
    std::unique_ptr<pcre2_code, CodeDeleter> code;
    // The JIT compiles on the first scan, once, whichever thread scans
    // first: a source's patterns are compiled when the file is read, and most
    // of them never run in that session.
    std::once_flag jitOnce;
    bool jit = false;
    int groups = 0;
    // Searches may be cut after a number of start positions (offset limit).
    // Not those of an anchored pattern: each tries one position anyway, and
    // one resumed after a cut could only run on to the end once more.
    bool cuttable = false;
    bool utf = false;
    std::string error;
    std::size_t errorOffset = 0;
};

Regex::Regex(std::string_view pattern, RegexMode mode) : impl_(std::make_unique<Impl>()) {
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    impl_->utf = mode == RegexMode::Utf8;
    const uint32_t compileOptions = PCRE2_USE_OFFSET_LIMIT | (impl_->utf ? PCRE2_UTF : 0);
    impl_->code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                    compileOptions, &error, &errorOffset, nullptr));
    if (!impl_->code) {
        PCRE2_UCHAR message[256];
        if (pcre2_get_error_message(error, message, sizeof message) < 0) message[0] = 0;
        impl_->error = reinterpret_cast<const char*>(message);
        impl_->errorOffset = errorOffset;
        return;
    }
    uint32_t count = 0;
    pcre2_pattern_info(impl_->code.get(), PCRE2_INFO_CAPTURECOUNT, &count);
    impl_->groups = static_cast<int>(count);
    uint32_t options = 0;
    pcre2_pattern_info(impl_->code.get(), PCRE2_INFO_ALLOPTIONS, &options);
    impl_->cuttable = (options & PCRE2_ANCHORED) == 0 && !MaySeeSearchStart(pattern);
}

Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

bool Regex::Valid() const { return impl_ && impl_->code; }
int Regex::GroupCount() const { return Valid() ? impl_->groups : 0; }
const std::string& Regex::ErrorMessage() const { return impl_->error; }
std::size_t Regex::ErrorOffset() const { return impl_->errorOffset; }

namespace {

// One scan's own engine state: match data, a match context with the offset
// limit, and the JIT's stack while the JIT can be used.
class Searcher {
public:
    Searcher(pcre2_code* code, bool jit, uint32_t checked) : code_(code), checked_(checked) {
        data_.reset(pcre2_match_data_create_from_pattern(code, nullptr));
        context_.reset(pcre2_match_context_create(nullptr));
        if (jit) {
            stack_.reset(pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr));
            if (stack_ && context_) pcre2_jit_stack_assign(context_.get(), nullptr, stack_.get());
        }
        useJit_ = jit && stack_;
    }

    bool Ready() const { return data_ && context_; }
    void LimitStartsTo(std::size_t end) { pcre2_set_offset_limit(context_.get(), end); }
    PCRE2_SIZE* Offsets() { return pcre2_get_ovector_pointer(data_.get()); }

    // One search from `start`. The JIT's own entry skips the checks
    // pcre2_match repeats on every call; it cannot anchor at match time, so
    // anchored retries go the general way. When the JIT runs out of stack on
    // this page the interpreter, which keeps its state on the heap (bounded
    // by the heap limit), takes over.
    int At(PCRE2_SPTR bytes, std::size_t length, std::size_t start, uint32_t options) {
        for (;;) {
            const int rc = useJit_ && options == 0
                               ? pcre2_jit_match(code_, bytes, length, start, 0, data_.get(), context_.get())
                               : pcre2_match(code_, bytes, length, start,
                                             options | checked_ | (useJit_ ? 0 : PCRE2_NO_JIT), data_.get(),
                                             context_.get());
            if (rc != PCRE2_ERROR_JIT_STACKLIMIT || !useJit_) return rc;
            useJit_ = false;
        }
    }

private:
    pcre2_code* code_;
    uint32_t checked_;
    bool useJit_ = false;
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> data_;
    std::unique_ptr<pcre2_match_context, MatchContextDeleter> context_;
    std::unique_ptr<pcre2_jit_stack, JitStackDeleter> stack_;
};

// When a scan looks at the clock and the stop flag, and how far each search
// may go meanwhile. The engine's match limit counts from each start
// position afresh, so the whole scan has a deadline of its own. It is
// looked at, with the stop flag, after `searchesPerLook_` searches or once
// the scan reaches `lookAt_`; each look also sets the stretch of start
// positions the next searches may try (up to `stretchEnd_`; PCRE2_UNSET: to
// the end).
class ScanPace {
public:
    using Clock = std::chrono::steady_clock;

    ScanPace(std::chrono::nanoseconds allowed, const std::atomic<bool>* stop)
        : stop_(stop), began_(Clock::now()), looked_(began_), deadline_(began_ + allowed) {}

    Clock::duration Elapsed() const { return Clock::now() - began_; }
    std::size_t StretchEnd() const { return stretchEnd_; }
    bool Due(std::size_t start) { return --searchesLeft_ < 0 || start >= lookAt_; }

    // Looks at the flag and the clock at `start`: Complete to go on. For a
    // `cuttable` pattern, the next searches try start positions up to the
    // new stretch's end (rounded by `onBoundary`).
    template <typename Boundary>
    ScanStatus Look(std::size_t start, std::size_t length, bool cuttable, Searcher& searcher,
                    const Boundary& onBoundary) {
        if (stop_ && stop_->load(std::memory_order_relaxed)) return ScanStatus::Stopped;
        const Clock::time_point now = Clock::now();
        if (now >= deadline_) return ScanStatus::LimitHit;
        const auto took = now - looked_;
        if (took > kLookInterval) {
            // Slow going: fewer start positions per search, a look after each.
            const double share = std::chrono::duration<double>(kLookInterval) / took;
            reach_ = std::max<std::size_t>(1, static_cast<std::size_t>(static_cast<double>(reach_) * share));
            searchesPerLook_ = 1;
        } else if (took < kLookInterval / 2) {
            reach_ = std::min(reach_ * 2, kMaxReach);
            searchesPerLook_ = std::min(searchesPerLook_ * 2, kMaxSearchesPerLook);
        }
        looked_ = now;
        searchesLeft_ = searchesPerLook_ - 1;
        lookAt_ = start + reach_;
        if (cuttable) {
            stretchEnd_ = length - start > reach_ ? onBoundary(lookAt_) : PCRE2_UNSET;
            if (stretchEnd_ == length) stretchEnd_ = PCRE2_UNSET;
            searcher.LimitStartsTo(stretchEnd_);
        }
        return ScanStatus::Complete;
    }

private:
    const std::atomic<bool>* stop_;
    Clock::time_point began_;
    Clock::time_point looked_;
    Clock::time_point deadline_;
    std::size_t reach_ = kFirstReach;
    int searchesPerLook_ = 1;
    int searchesLeft_ = 0;
    std::size_t lookAt_ = 0;
    std::size_t stretchEnd_ = PCRE2_UNSET;
};

}  // namespace

ScanStatus Regex::ScanAll(std::string_view subject, const std::function<void(const Match&)>& onMatch,
                          const std::atomic<bool>* stop, const ScanBudget& budget, ScanTime* time) const {
    if (!Valid()) return ScanStatus::Error;
    if (time != nullptr && time->Left() <= std::chrono::nanoseconds::zero()) return ScanStatus::LimitHit;
    pcre2_code* code = impl_->code.get();
    std::call_once(impl_->jitOnce, [&] { impl_->jit = pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0; });
    const auto* bytes = reinterpret_cast<PCRE2_SPTR>(subject.data());
    const std::size_t length = subject.size();
    // A UTF-8 subject is checked here once; the searches skip the check, which
    // would otherwise read the whole page at each of them.
    if (impl_->utf && !WellFormedUtf8(subject)) return ScanStatus::Error;
    Searcher searcher(code, impl_->jit, impl_->utf ? PCRE2_NO_UTF_CHECK : 0);
    if (!searcher.Ready()) return ScanStatus::Error;
    // After a step of one byte, a UTF-8 search starts at the next character.
    const auto onBoundary = [&](std::size_t at) {
        return impl_->utf ? CharacterStart(bytes, length, at) : at;
    };
    ScanPace pace(time != nullptr ? time->Left() : budget.For(length), stop);
    const auto ended = [&](ScanStatus status) {
        if (time != nullptr) time->Spend(pace.Elapsed());
        return status;
    };
    const int pairs = impl_->groups + 1;
    std::size_t start = 0;
    uint32_t options = 0;
    while (start <= length) {
        if (pace.Due(start))
            if (const ScanStatus looked = pace.Look(start, length, impl_->cuttable, searcher, onBoundary);
                looked != ScanStatus::Complete)
                return ended(looked);
        const int rc = searcher.At(bytes, length, start, options);
        if (rc == PCRE2_ERROR_NOMATCH) {
            if (options != 0) {
                // No non-empty match at this position: step over one byte.
                options = 0;
                start = onBoundary(start + 1);
            } else if (pace.StretchEnd() != PCRE2_UNSET) {
                // Nothing starts within the stretch: search on after it.
                start = onBoundary(pace.StretchEnd() + 1);
            } else {
                break;
            }
            continue;
        }
        if (IsLimit(rc)) return ended(ScanStatus::LimitHit);
        if (rc < 0) return ended(ScanStatus::Error);

        PCRE2_SIZE* ovector = searcher.Offsets();
        // Groups that never set their pair are reported as unset.
        for (int g = rc; g < pairs; ++g) ovector[2 * g] = ovector[2 * g + 1] = PCRE2_UNSET;
        onMatch(Match{ovector, impl_->groups});

        const std::size_t end = ovector[1];
        // After an empty match, look for a non-empty one at the same place next.
        options = end == ovector[0] ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
        start = end;
    }
    return ended(ScanStatus::Complete);
}

}  // namespace novel
