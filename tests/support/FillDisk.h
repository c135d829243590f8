#pragma once

#include <cstdio>
#include <string>

namespace novel::test {

// Writes a file named "filler" into `folder` until its disk is full; false
// when the file cannot be made at all.
inline bool FillDisk(const std::string& folder) {
    std::FILE* filler = std::fopen((folder + "/filler").c_str(), "wb");
    if (filler == nullptr) return false;
    const std::string block(4096, 'x');
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
    }
    std::fclose(filler);
    return true;
}

}  // namespace novel::test
