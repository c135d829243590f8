#pragma once

#include <QRgb>
#include <QString>
#include <array>
#include <optional>
#include <string_view>

#include "runtime/core/Files.h"
#include "runtime/core/Text.h"

namespace novel::app {

// How the reader window presents the program's pages: a theme and the
// text's font, spacing and width. It is applied by the pane over the pages
// shown (a style and a few marks added in the program's own script world),
// never written into them: the generated page files stay what they are, and
// with every value at its default (the page's own) a page looks exactly as
// its files say.
enum class ReadingTheme { Classic, Daylight, EyeCare, Parchment, Night };
inline constexpr std::array kReadingThemes = {ReadingTheme::Classic, ReadingTheme::Daylight,
                                              ReadingTheme::EyeCare, ReadingTheme::Parchment,
                                              ReadingTheme::Night};

// The page's own values of the chapter text (page.css), which the defaults
// keep: line height 1.9, one blank line between paragraphs, 28 px of margin
// either side and the page's own width.
inline constexpr int kPageLineHeight = 19;        // tenths
inline constexpr int kPageParagraphSpacing = 10;  // tenths of a line
inline constexpr int kPageMargins = 28;           // pixels
inline constexpr int kLowestLineHeight = 12;
inline constexpr int kHighestLineHeight = 24;
inline constexpr int kMostParagraphSpacing = 30;
inline constexpr int kNarrowestTextWidth = 16;  // characters a line
inline constexpr int kWidestTextWidth = 80;
inline constexpr int kMostMargins = 160;

struct ChapterPresentation {
    ReadingTheme theme = ReadingTheme::Classic;
    Text font;                                     // family (GB18030); empty: the page's own
    int lineHeight = kPageLineHeight;              // tenths of the text size
    int paragraphSpacing = kPageParagraphSpacing;  // tenths of a line between paragraphs
    int textWidth = 0;                             // characters a line, centred; 0: the page's own
    int margins = kPageMargins;                    // pixels either side of the text
    bool clickToTurn = false;                      // a click on the page's lower or upper third turns it

    bool operator==(const ChapterPresentation&) const = default;
};

// A theme's colours; none for 经典, which keeps the page's own.
struct ThemeColours {
    QRgb text;
    QRgb background;
    QRgb link;
    QRgb button;  // the navigation links' and the panel's fields' background
    QRgb border;
    QRgb muted;  // the progress line and the scroll bar's thumb
    bool dark;
};
std::optional<ThemeColours> ColoursOf(ReadingTheme theme);
// The colours the window's own widgets (links, notices, the settings panel)
// are drawn in: the theme's, or for 经典 those of the chapter page.
ThemeColours WindowColoursOf(ReadingTheme theme);
// The theme's name as the panel shows it, and as settings.ini keeps it.
std::string_view ThemeName(ReadingTheme theme);
std::string_view ThemeKey(ReadingTheme theme);

// The contrast ratio of two colours (1 to 21), from their relative
// luminance as WCAG 2 defines it.
double ContrastRatio(QRgb first, QRgb second);

// `text` as a JavaScript string literal; "<" escaped as well, so that the
// literal can never close a script element.
QString JsString(const QString& text);

// Read from and kept in settings.ini ("theme=", "font=", "line-height=",
// "paragraph-spacing=", "text-width=", "margins=", "click-to-turn="); a
// missing or malformed value is the default.
ChapterPresentation ReadPresentation(const Path& programFolder);
bool KeepPresentation(const Path& programFolder, const ChapterPresentation& presentation);

// Where the reader is, for the progress line: chapter `chapter` of
// `chapters` (0 when no chapter is shown).
struct ChapterPlace {
    int chapter = 0;
    int chapters = 0;
};

// The script the pane runs in its own world on every page it shows, as soon
// as the page's document is there, and again on the page shown when the
// presentation changes. It takes back what an earlier run added, then adds
// the style sheet of the presentation; on a chapter page whose text the
// site did not wrap as the built-in site does, it gives the text the same
// size and spacing; in every theme but 经典 the chapter's title heads the
// text and a progress line ends the page.
QString LookScript(const ChapterPresentation& presentation, ChapterPlace place);
// The style sheet alone: empty when every value is the page's own.
QString LookStyleSheet(const ChapterPresentation& presentation);

}  // namespace novel::app
