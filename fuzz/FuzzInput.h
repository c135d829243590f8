#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "runtime/core/Text.h"

namespace novel::fuzz {

// The input as bytes.
inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Splits the input into at most `count` parts at the byte 0xFF, which no GBK
// text holds; missing parts are empty.
inline std::vector<Text> Parts(std::string_view input, std::size_t count) {
    std::vector<Text> parts;
    while (parts.size() + 1 < count) {
        const std::size_t at = input.find('\xff');
        if (at == std::string_view::npos) break;
        parts.emplace_back(input.substr(0, at));
        input.remove_prefix(at + 1);
    }
    parts.emplace_back(input);
    parts.resize(count);
    return parts;
}

// A broken property ends the run with a crash libFuzzer records.
inline void Require(bool holds) {
    if (!holds) std::abort();
}

}  // namespace novel::fuzz
