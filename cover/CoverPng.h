#pragma once

#include <string>
#include <string_view>

#include "runtime/core/Files.h"

namespace novel::cover {

struct CoverPngResult {
    bool written = false;
    bool drawn = false;  // the drawn cover, as no usable picture was kept
    std::string error;   // why nothing was written
};

// Writes the book's cover to `out` as PNG: the kept picture at its own size
// when it decodes (CoverPictures.h), else the drawn cover at the design's
// size. Starts Qt's GUI support off screen when the program has none (the
// command-line tool).
CoverPngResult WriteCoverPng(std::string_view keptImage, std::string_view name, std::string_view author,
                             const Path& out);

}  // namespace novel::cover
