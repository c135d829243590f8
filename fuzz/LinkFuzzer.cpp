// Reading a chapter index out of a clicked link target: whatever the target,
// a chapter step names a chapter that exists.
#include <cstring>

#include "FuzzInput.h"
#include "reader/LinkNavigation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace novel;
    if (size < 6) return 0;
    std::int32_t current = 0;
    std::uint16_t count = 0;
    std::memcpy(&current, data, 4);
    std::memcpy(&count, data + 4, 2);
    const auto parts = fuzz::Parts(fuzz::Bytes(data + 6, size - 6), 2);
    const ReaderStep step = InterceptLink(parts[1], parts[0], current, count);
    if (step == ReaderStep::ShowChapter)
        fuzz::Require(current >= 1 && static_cast<std::size_t>(current) <= count);
    return 0;
}
