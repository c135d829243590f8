#pragma once

#include <string_view>

#include "reader/SiteReader.h"

namespace novel {

// OpenBookContents in its two steps, for a caller that judges the contents
// before writing: the contents fetched (pages joined) and cut, nothing
// written; then the contents page of `chapters` written to html/zebko.html
// under `programFolder` (false when it cannot be).
ContentsResult FetchBookContents(const Source& source, std::string_view bookAddress,
                                 const FetchOptions& options = {});
bool WriteContentsPage(const Source& source, std::string_view bookName, const TextTable& chapters,
                       const Path& programFolder, Random& random);

}  // namespace novel
