#pragma once

#include <cstdint>
#include <string_view>

#include "runtime/core/Text.h"

namespace novel {

// What the reader pane should do after a link was clicked.
enum class ReaderStep {
    None,          // not one of ours: the navigation goes ahead
    ShowChapter,   // show the waiting page and fetch the chapter `currentChapter`
    ShowContents,  // index out of range: back to the contents page
};

// Applies a clicked link target to `currentChapter`. `target` is the
// address as GBK text, already percent-decoded; `localFolderAddress` is the
// address prefix of the program folder ("file:///..."): markers are looked
// for only after it, so a folder whose name holds a marker word cannot turn
// every local page into a step. A target that carries "id:" is a chapter
// link even if it also holds one of the step words.
ReaderStep InterceptLink(std::string_view target, std::string_view localFolderAddress,
                         std::int32_t& currentChapter, std::size_t chapterCount);

// The decision shared by the three kinds of link.
ReaderStep ChapterOrContents(std::int32_t currentChapter, std::size_t chapterCount);

}  // namespace novel
