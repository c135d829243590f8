#include "runtime/core/Regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace novel {
namespace {

constexpr std::size_t kJitStackStart = 32 * 1024;
constexpr std::size_t kJitStackMax = 1024 * 1024;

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
    return rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT ||
           rc == PCRE2_ERROR_HEAPLIMIT;
}

}  // namespace

struct Regex::Impl {
    std::unique_ptr<pcre2_code, CodeDeleter> code;
    bool jit = false;
    int groups = 0;
};

Regex::Regex(std::string_view pattern) : impl_(std::make_unique<Impl>()) {
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    impl_->code.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), 0,
                                    &error, &errorOffset, nullptr));
    if (!impl_->code) return;
    impl_->jit = pcre2_jit_compile(impl_->code.get(), PCRE2_JIT_COMPLETE) == 0;
    uint32_t count = 0;
    pcre2_pattern_info(impl_->code.get(), PCRE2_INFO_CAPTURECOUNT, &count);
    impl_->groups = static_cast<int>(count);
}

Regex::~Regex() = default;
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;

bool Regex::Valid() const { return impl_ && impl_->code; }
int Regex::GroupCount() const { return Valid() ? impl_->groups : 0; }

ScanStatus Regex::ScanAll(std::string_view subject,
                          const std::function<void(const Match&)>& onMatch) const {
    if (!Valid()) return ScanStatus::Error;
    pcre2_code* code = impl_->code.get();
    std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
        pcre2_match_data_create_from_pattern(code, nullptr));
    std::unique_ptr<pcre2_match_context, MatchContextDeleter> context(pcre2_match_context_create(nullptr));
    std::unique_ptr<pcre2_jit_stack, JitStackDeleter> stack;
    if (!data || !context) return ScanStatus::Error;
    if (impl_->jit) {
        stack.reset(pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr));
        if (stack) pcre2_jit_stack_assign(context.get(), nullptr, stack.get());
    }

    const auto* bytes = reinterpret_cast<PCRE2_SPTR>(subject.data());
    const std::size_t length = subject.size();
    const int pairs = impl_->groups + 1;
    std::size_t start = 0;
    uint32_t options = 0;
    bool useJit = impl_->jit && stack;

    while (start <= length) {
        // The JIT's own entry skips the checks pcre2_match repeats on every
        // call; it cannot anchor at match time, so anchored retries go the
        // general way.
        int rc = useJit && options == 0
                     ? pcre2_jit_match(code, bytes, length, start, 0, data.get(), context.get())
                     : pcre2_match(code, bytes, length, start, options | (useJit ? 0 : PCRE2_NO_JIT), data.get(),
                                   context.get());
        if (rc == PCRE2_ERROR_JIT_STACKLIMIT && useJit) {
            // The JIT ran out of stack on this page: the interpreter keeps its
            // state on the heap, bounded by the heap limit.
            useJit = false;
            continue;
        }
        if (rc == PCRE2_ERROR_NOMATCH) {
            if (options == 0) break;
            // No non-empty match at this position: step over one byte.
            options = 0;
            ++start;
            continue;
        }
        if (IsLimit(rc)) return ScanStatus::LimitHit;
        if (rc < 0) return ScanStatus::Error;

        PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
        // Groups that never set their pair are reported as unset.
        for (int g = rc; g < pairs; ++g) ovector[2 * g] = ovector[2 * g + 1] = PCRE2_UNSET;
        onMatch(Match{ovector, impl_->groups});

        const std::size_t end = ovector[1];
        if (end == ovector[0]) {
            // An empty match: look for a non-empty one at the same place next.
            options = PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED;
        } else {
            options = 0;
        }
        start = end;
    }
    return ScanStatus::Complete;
}

}  // namespace novel
