// Both page builders over arbitrary names, titles and chapter pages: no text
// from the site ever adds markup, and the chapter text is the piece between
// the markers.
#include <algorithm>

#include "FuzzInput.h"
#include "reader/PageBuilders.h"
#include "reader/SitePatterns.h"
#include "runtime/core/Escape.h"

namespace {

std::size_t Markup(std::string_view page) {
    return static_cast<std::size_t>(std::count(page.begin(), page.end(), '<'));
}

// The same text with every byte but line breaks made harmless, so a page
// built from it has exactly the markup of the page's own frame.
novel::Text Plain(std::string_view text) { return novel::Text(text.size(), 'a'); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace novel;
    const auto parts = fuzz::Parts(fuzz::Bytes(data, size), 4);
    const Text& name = parts[0];
    const Text& title = parts[1];
    const Text& chapterPage = parts[2];

    const Text escaped = Escaped(title, EscapeRules::PageText);
    fuzz::Require(escaped.find_first_of("<>") == Text::npos);

    ChapterRows chapters;
    for (std::size_t row = 1; row <= 3; ++row) chapters.Append(ChapterRow{parts[3], row == 2 ? title : name});
    ChapterRows plain = chapters;
    for (ChapterRow& chapter : plain) chapter.title = Plain(chapter.title);
    Random random;
    Random same;
    fuzz::Require(Markup(BuildTocPage(name, chapters, random)) ==
                  Markup(BuildTocPage(Plain(name), plain, same)));

    const Text cut = CutChapterText(chapterPage);
    if (!cut.empty()) {
        fuzz::Require(cut.starts_with(kChapterStartMarker));
        fuzz::Require(chapterPage.find(cut) != Text::npos);
        fuzz::Require(cut.find(kChapterEndMarker) == Text::npos);
    }
    const Text page = BuildChapterPage(title, cut);
    fuzz::Require(Markup(page) == Markup(BuildChapterPage(Plain(title), cut)));
    return 0;
}
