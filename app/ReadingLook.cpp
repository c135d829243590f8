/*
 * Turns the reader's presentation settings into what a page needs to show them: a style sheet and
 * a script that lays it over the page. ReadPresentation reads the settings file into a
 * ChapterPresentation, and KeepPresentation writes it back under the same keys. LookStyleSheet
 * adds only the rules whose values differ from the page's own defaults, plus the theme's colours.
 * LookScript wraps that sheet in a script that first removes whatever an earlier run added, so
 * running it again on the same page replaces the look instead of stacking it. The theme table also
 * supplies the colours for the window's own widgets and the contrast check used on them.
 */
#include "app/ReadingLook.h"

#include <QColor>
#include <cmath>

#include "runtime/core/Settings.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/DisplayText.h"

namespace novel::app {
namespace {

// One theme: `key` is what the settings file stores and `name` is what the reader sees. Empty
// `colours` (Classic) means the page keeps its own page.css colours and gets no theme sheet.
struct ThemeEntry {
    ReadingTheme theme;
    std::string_view key;
    std::string_view name;
    std::optional<ThemeColours> colours;
};

// Every new theme's text stands out from its background by at least 4.5 : 1.
const ThemeEntry kThemes[] = {
    {ReadingTheme::Classic, "classic", texts::kThemeClassic, std::nullopt},
    {ReadingTheme::Daylight, "day", texts::kThemeDaylight,
     ThemeColours{0xff1f1f1f, 0xffffffff, 0xff1a5c85, 0xfff2f4f5, 0xffd0d5d8, 0xff7a7f83, false}},
    {ReadingTheme::EyeCare, "green", texts::kThemeEyeCare,
     ThemeColours{0xff1f3b24, 0xffcce8cf, 0xff1d5a3a, 0xffbfdfc3, 0xff9dc5a3, 0xff5e7f63, false}},
    {ReadingTheme::Parchment, "sepia", texts::kThemeParchment,
     ThemeColours{0xff4a3523, 0xfff3e9d2, 0xff7a4a1e, 0xffeadbbc, 0xffd3bf98, 0xff8b7355, false}},
    {ReadingTheme::Night, "night", texts::kThemeNight,
     ThemeColours{0xffbdbdb5, 0xff1a1c1f, 0xff7e93a6, 0xff25282c, 0xff3a3e44, 0xff6b7075, true}},
};

// The chapter page's own colours (page.css), for the window's widgets in 经典.
constexpr ThemeColours kPageColours{0xff2b2b2b, 0xffeaf6f8, 0xff2f5d73, 0xfff7fcfd,
                                    0xffb9d6dd, 0xff888888, false};

// Linear search of the table; a theme not in it falls back to the first entry, Classic.
const ThemeEntry& EntryOf(ReadingTheme theme) {
    for (const ThemeEntry& entry : kThemes)
        if (entry.theme == theme) return entry;
    return kThemes[0];
}

// One sRGB channel made linear, as relative luminance requires: 0 gives 0 and 255 gives 1.0, and a
// low value such as 10 (0.039, under the 0.04045 knee) is simply divided by 12.92.
double Channel(int value) {
    const double c = value / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(QRgb colour) {
    return 0.2126 * Channel(qRed(colour)) + 0.7152 * Channel(qGreen(colour)) +
           0.0722 * Channel(qBlue(colour));
}

// QColor's name is "#rrggbb", so the alpha byte of the table's colours is dropped.
QString Css(QRgb colour) { return QColor(colour).name(); }

// A decimal with one place: 19 tenths → "1.9".
QString Tenths(int tenths) { return QString::number(tenths / 10.0, 'f', 1); }

// A font family as a CSS string.
QString CssString(const QString& text) {
    // Quotes and backslashes are escaped and line breaks dropped, since a CSS string cannot hold a
    // raw line break: My "Font" becomes "My \"Font\"".
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\')) out += QLatin1Char('\\');
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) continue;
        out += c;
    }
    return out + QLatin1Char('"');
}

// The chapter text of a site that puts it straight into the page's text
// block (no #content of its own) gets the built-in site's size and spacing.
constexpr const char* kBareTextSheet =
    ".lz-bare #title{font-size:19px;line-height:1.9;letter-spacing:0.5px;text-align:justify}"
    ".lz-bare #linkright{line-height:normal;letter-spacing:normal}";

// Both kinds of chapter text: the built-in site's #content, or the page's
// text block itself.
constexpr const char* kTextBlock = "#content,.lz-bare #title";

// Every colour rule is !important so it wins over page.css. The #lz-head and #lz-progress rules
// style the elements LookScript inserts only for themed pages. The bottom padding of 48px keeps
// the last lines clear of the fixed 22px progress line.
QString ThemeSheet(const ThemeColours& c) {
    const QString text = Css(c.text), back = Css(c.background), link = Css(c.link), button = Css(c.button),
                  border = Css(c.border), muted = Css(c.muted);
    QString css;
    css += QStringLiteral(":root{color-scheme:%1}").arg(QLatin1String(c.dark ? "dark" : "light"));
    css += QStringLiteral("html,body{background:%1!important;color:%2!important}").arg(back, text);
    css += QStringLiteral("a,a:visited,a:hover{color:%1!important}h3{color:%1!important}").arg(link);
    css +=
        QStringLiteral("#linkright a{background:%1!important;border-color:%2!important}").arg(button, border);
    css += QStringLiteral("ul{border-bottom-color:%1!important}").arg(border);
    css +=
        QStringLiteral(".ring{border-color:%1!important;border-top-color:%2!important}").arg(border, muted);
    css += QStringLiteral(".hint{color:%1!important}").arg(muted);
    css += QStringLiteral("::-webkit-scrollbar{width:14px;height:14px;background:%1}").arg(back);
    css += QStringLiteral("::-webkit-scrollbar-thumb{background:%1;border-radius:7px;border:3px solid %2}")
               .arg(muted, back);
    css += QStringLiteral("::-webkit-scrollbar-corner{background:%1}").arg(back);
    css += QStringLiteral(
        "#lz-head{font-size:1.5em;font-weight:bold;text-align:center;margin:0.4em 0 1em;line-height:1.4}");
    css += QStringLiteral(
               "#lz-progress{position:fixed;left:0;right:0;bottom:0;height:22px;line-height:22px;"
               "font-size:12px;text-align:center;color:%1;background:%2;border-top:1px solid %3;"
               "letter-spacing:0;font-weight:normal;text-indent:0}")
               .arg(muted, back, border);
    css += QStringLiteral("body{padding-bottom:48px!important}");
    return css;
}

// An unknown key gives nothing; ReadPresentation then falls back to Classic.
std::optional<ReadingTheme> ThemeFromKey(std::string_view key) {
    for (const ThemeEntry& entry : kThemes)
        if (entry.key == key) return entry.theme;
    return std::nullopt;
}

}  // namespace

// Makes a double-quoted JavaScript literal. '<' becomes \x3c so a "</script>" inside the text
// cannot end an enclosing script element. U+2028 and U+2029 are escaped because older JavaScript
// treats them as line ends inside string literals.
QString JsString(const QString& text) {
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
            case '"':
                out += QStringLiteral("\\\"");
                break;
            case '\\':
                out += QStringLiteral("\\\\");
                break;
            case '\n':
                out += QStringLiteral("\\n");
                break;
            case '\r':
                out += QStringLiteral("\\r");
                break;
            case '<':
                out += QStringLiteral("\\x3c");
                break;
            case 0x2028:
                out += QStringLiteral("\\u2028");
                break;
            case 0x2029:
                out += QStringLiteral("\\u2029");
                break;
            default:
                out += c;
        }
    }
    return out + QLatin1Char('"');
}

std::optional<ThemeColours> ColoursOf(ReadingTheme theme) { return EntryOf(theme).colours; }

ThemeColours WindowColoursOf(ReadingTheme theme) { return ColoursOf(theme).value_or(kPageColours); }

std::string_view ThemeName(ReadingTheme theme) { return EntryOf(theme).name; }

std::string_view ThemeKey(ReadingTheme theme) { return EntryOf(theme).key; }

// Symmetric in its arguments: white on black gives (1 + 0.05) / (0 + 0.05) = 21.
double ContrastRatio(QRgb first, QRgb second) {
    const double a = Luminance(first), b = Luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

ChapterPresentation ReadPresentation(const Path& programFolder) {
    const auto values = ReadSettingValues(programFolder);
    // A key that is missing or set to an empty value counts as unset.
    auto value = [&](const char* key) -> std::optional<std::string> {
        const auto it = values.find(key);
        return it == values.end() || it->second.empty() ? std::nullopt : std::optional(it->second);
    };
    // A value ParseWholeNumber does not accept within [low, high] falls back to `otherwise`, the
    // page's default.
    auto number = [&](const char* key, int low, int high, int otherwise) {
        const auto text = value(key);
        return text ? ParseWholeNumber(*text, low, high).value_or(otherwise) : otherwise;
    };
    ChapterPresentation p;
    // A key no theme has gives Classic; a missing key keeps the default presentation's theme.
    if (const auto key = value("theme")) p.theme = ThemeFromKey(*key).value_or(ReadingTheme::Classic);
    if (const auto font = value("font")) p.font = *font;
    p.lineHeight = number("line-height", kLowestLineHeight, kHighestLineHeight, kPageLineHeight);
    p.paragraphSpacing = number("paragraph-spacing", 0, kMostParagraphSpacing, kPageParagraphSpacing);
    p.textWidth = number("text-width", 0, kWidestTextWidth, 0);
    // 0 means the page's own width. A nonzero width below the narrowest allowed is turned off
    // rather than raised to the minimum.
    if (p.textWidth != 0 && p.textWidth < kNarrowestTextWidth) p.textWidth = 0;
    p.margins = number("margins", 0, kMostMargins, kPageMargins);
    // Only the exact text "on" turns it on; anything else, or nothing, leaves it off.
    p.clickToTurn = value("click-to-turn") == "on";
    return p;
}

bool KeepPresentation(const Path& programFolder, const ChapterPresentation& p) {
    const std::pair<const char*, std::string> lines[] = {
        {"theme", std::string(ThemeKey(p.theme))},
        {"font", p.font},
        {"line-height", std::to_string(p.lineHeight)},
        {"paragraph-spacing", std::to_string(p.paragraphSpacing)},
        {"text-width", std::to_string(p.textWidth)},
        {"margins", std::to_string(p.margins)},
        {"click-to-turn", p.clickToTurn ? "on" : "off"},
    };
    bool kept = true;
    // The write comes before `&& kept`, so every key is written even after an earlier write
    // failed. The result is false if any write failed.
    for (const auto& [key, value] : lines) kept = WriteSetting(programFolder, key, value) && kept;
    return kept;
}

// With every value at the page's default and the Classic theme, the sheet is empty; LookScript
// then adds no lz-look style element.
QString LookStyleSheet(const ChapterPresentation& p) {
    QString css;
    if (!p.font.empty())
        css += QStringLiteral("html body{font-family:%1,sans-serif!important}")
                   .arg(CssString(gui::ToDisplay(p.font)));
    if (p.lineHeight != kPageLineHeight)
        css += QStringLiteral("%1{line-height:%2!important}")
                   .arg(QLatin1String(kTextBlock), Tenths(p.lineHeight));
    if (p.textWidth > 0) {
        // For example, 30 gives "calc(30em + 15px)".
        const QString width = QStringLiteral("calc(%1em + %2px)").arg(p.textWidth).arg(p.textWidth * 0.5);
        // The #title limit is lifted so that #content's own width governs. On a bare page, #title
        // itself takes the width instead.
        css += QStringLiteral("#title{max-width:none!important}");
        css += QStringLiteral("#content{max-width:%1;margin-left:auto;margin-right:auto}").arg(width);
        css += QStringLiteral(".lz-bare #title{max-width:%1!important}").arg(width);
    }
    if (p.margins != kPageMargins)
        css +=
            QStringLiteral("#title{padding-left:%1px!important;padding-right:%1px!important}").arg(p.margins);
    if (p.paragraphSpacing != kPageParagraphSpacing) {
        // The blank line between two paragraphs is replaced by a block of
        // this height (LookScript), in lines of the text.
        const double em = p.paragraphSpacing / 10.0 * p.lineHeight / 10.0;
        css += QStringLiteral(".lz-gap{display:block;height:%1em}").arg(em, 0, 'f', 2);
    }
    if (const auto colours = ColoursOf(p.theme)) css += ThemeSheet(*colours);
    return css;
}

QString LookScript(const ChapterPresentation& p, ChapterPlace place) {
    // The progress line appears only with a theme, because only ThemeSheet styles #lz-head and
    // #lz-progress.
    const bool progress = p.theme != ReadingTheme::Classic;
    const bool gaps = p.paragraphSpacing != kPageParagraphSpacing;
    // The five words the progress line is built from. It reads chapter k of n at here%, then
    // book%. A page shorter than the window counts as 100%. The book share is (k − 1 + here) / n:
    // halfway through chapter 3 of 10 gives 25%.
    const QString progressTexts = QStringLiteral("[%1,%2,%3,%4,\"%\"]")
                                      .arg(JsString(gui::ToDisplay(texts::kProgressChapterPrefix)),
                                           JsString(gui::ToDisplay(texts::kProgressOf)),
                                           JsString(gui::ToDisplay(texts::kProgressChapterSuffix)),
                                           JsString(gui::ToDisplay(texts::kProgressBookPrefix)));
    // One pass of arg: what is put in is never read for markers again.
    QString script = QStringLiteral("(function(){var look=%1,bare=%2,gaps=%3,progress=%4,k=%5,n=%6,words=%7;")
                         .arg(JsString(LookStyleSheet(p)), JsString(QString::fromLatin1(kBareTextSheet)),
                              gaps ? QStringLiteral("true") : QStringLiteral("false"),
                              progress ? QStringLiteral("true") : QStringLiteral("false"),
                              QString::number(place.chapter), QString::number(place.chapters), progressTexts);
    // A chapter page is one with a #title element whose path ends in xs_zj.html; other pages get
    // only the sheets. A page without #content is marked lz-bare and gets the built-in site's text
    // sizes. With gaps on, a br followed (past blank text nodes) by another br has that second br
    // replaced by an lz-gap span. A later run turns these spans back into br elements and removes
    // the old scroll handler before adding a new one.
    script += QStringLiteral(R"JS(
var d=document,root=d.documentElement;if(!root)return;
['lz-look','lz-bare-look','lz-head','lz-progress'].forEach(function(id){var e=d.getElementById(id);if(e)e.remove();});
root.classList.remove('lz-bare');
d.querySelectorAll('span.lz-gap').forEach(function(s){s.replaceWith(d.createElement('br'));});
if(window.lzScroll){window.removeEventListener('scroll',window.lzScroll);window.removeEventListener('resize',window.lzScroll);window.lzScroll=null;}
function sheet(id,css){var s=d.createElement('style');s.id=id;s.textContent=css;(d.head||root).appendChild(s);}
var block=d.getElementById('title');
var chapter=!!block&&/\/xs_zj\.html$/.test(location.pathname);
if(chapter&&!d.getElementById('content')){root.classList.add('lz-bare');sheet('lz-bare-look',bare);}
if(look)sheet('lz-look',look);
if(!chapter)return;
var text=d.getElementById('content')||block;
if(gaps){text.querySelectorAll('br').forEach(function(br){
 var next=br.nextSibling;while(next&&next.nodeType===3&&!next.data.trim())next=next.nextSibling;
 if(next&&next.nodeName==='BR'){var gap=d.createElement('span');gap.className='lz-gap';next.replaceWith(gap);}});}
if(!progress)return;
var head=d.createElement('div');head.id='lz-head';head.textContent=d.title.trim();
block.insertBefore(head,block.firstChild);
var line=d.createElement('div');line.id='lz-progress';(d.body||root).appendChild(line);
window.lzScroll=function(){var e=d.scrollingElement||root,room=e.scrollHeight-window.innerHeight;
 var here=room>0?Math.min(1,Math.max(0,window.scrollY/room)):1;
 var book=n>0?(k-1+here)/n:0;
 line.textContent=words[0]+k+words[1]+n+words[2]+Math.round(here*100)+words[3]+Math.round(book*100)+words[4];};
window.addEventListener('scroll',window.lzScroll,{passive:true});window.addEventListener('resize',window.lzScroll);
window.lzScroll();
})();)JS");
    return script;
}

}  // namespace novel::app
