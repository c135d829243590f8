/*
 * Turns a clicked link's target into a reader step. InterceptLink strips the program-folder
 * prefix, then looks for the chapter marker, the previous-page word and the next-page word, in
 * that order, and updates currentChapter in place. ChapterOrContents then picks between showing
 * that chapter and going back to the contents.
 */
#include "reader/LinkNavigation.h"

#include <limits>

#include "reader/PageBuilders.h"
#include "runtime/core/Texts.h"

namespace novel {

ReaderStep ChapterOrContents(std::int32_t currentChapter, std::size_t chapterCount) {
    // Chapters count from 1, so 0 and negatives go to the contents just like an index past
    // chapterCount; with 10 chapters, 11 gives ShowContents.
    if (currentChapter > 0 && static_cast<std::size_t>(currentChapter) <= chapterCount)
        return ReaderStep::ShowChapter;
    return ReaderStep::ShowContents;
}

ReaderStep InterceptLink(std::string_view target, std::string_view localFolderAddress,
                         std::int32_t& currentChapter, std::size_t chapterCount) {
    if (!localFolderAddress.empty() && target.substr(0, localFolderAddress.size()) == localFolderAddress)
        target.remove_prefix(localFolderAddress.size());

    if (const auto at = target.find(kChapterLinkMarker); at != std::string_view::npos) {
        // The text after the marker is the index, so "48213907id:7" sets chapter 7.
        currentChapter = TextToInt(target.substr(at + kChapterLinkMarker.size()));
        return ChapterOrContents(currentChapter, chapterCount);
    }
    if (target.find(texts::kPreviousPage) != std::string_view::npos) {
        // The bound checks keep a step from overflowing at the int32 limits.
        if (currentChapter > std::numeric_limits<std::int32_t>::min()) --currentChapter;
        return ChapterOrContents(currentChapter, chapterCount);
    }
    if (target.find(texts::kNextPage) != std::string_view::npos) {
        if (currentChapter < std::numeric_limits<std::int32_t>::max()) ++currentChapter;
        return ChapterOrContents(currentChapter, chapterCount);
    }
    return ReaderStep::None;
}

}  // namespace novel
