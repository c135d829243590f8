#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "demo/DemoCatalog.h"

namespace novel::demo {

// A cover picture of the demo library, painted by scripts/gen-demo-covers
// and built into the program (PNG, JPEG, WebP and GIF, of several sizes).
struct DemoCoverPicture {
    std::string_view fileName;
    std::string_view contentType;
    std::string_view bytes;
};
const std::vector<DemoCoverPicture>& DemoCoverPictures();

// The second site's cover address of a book ("/fengmian/<id>.<ext>"), and
// the picture served there; the catalog's second book has an address whose
// picture is missing (404), as real sites have.
std::string DemoCoverPath(const DemoCatalog& catalog, const DemoBook& book);
const DemoCoverPicture* DemoCoverOf(const DemoCatalog& catalog, const DemoBook& book);

}  // namespace novel::demo
