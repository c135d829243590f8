/*
 * Builds the scripts that mark the reader's place over the contents page, lay its list out again
 * and jump through it. KeptContentsPlace reads the stored position and the new-chapter count into
 * a ContentsPlace. ContentsScript turns that into a style sheet, class marks and a layout, and the
 * order and jump scripts reuse the same list helper afterwards. Every script starts with that
 * helper, which builds window.lzToc once a page and returns early on any page that is not the
 * contents page, so later scripts share its items, count and last layout.
 */
#include "app/ContentsMarks.h"

#include <QColor>

#include "app/ProgramState.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/DisplayText.h"
#include "store/ReadingStore.h"

namespace novel::app {
namespace {

QString Css(QRgb colour) { return QColor(colour).name(); }

// Display text quoted by JsString for use as a string argument in a script.
QString Display(std::string_view text) { return JsString(gui::ToDisplay(text)); }

// The marks' style: read chapters in the muted colour, the one being read on
// the button colour with a bar and a badge, new ones with a red badge (white
// on #b03a2e, 5.9 : 1).
QString MarksSheet(ReadingTheme theme) {
    const ThemeColours c = WindowColoursOf(theme);
    const bool classic = theme == ReadingTheme::Classic;
    // 经典's contents page is lighter than its chapter page: its own colours.
    const QString muted = classic ? QStringLiteral("#8a8577") : Css(c.muted);
    const QString here = classic ? QStringLiteral("#e9dfca") : Css(c.button);
    const QString bar = classic ? QStringLiteral("#2f5d73") : Css(c.link);
    QString css;
    // The !important lets these colours beat the page's own link and visited colours.
    css += QStringLiteral("li.lz-read a,li.lz-read a:visited{color:%1!important}").arg(muted);
    css += QStringLiteral("li.lz-here{background:%1;box-shadow:inset 3px 0 0 %2}").arg(here, bar);
    css += QStringLiteral("li.lz-here a,li.lz-here a:visited{color:%1!important;font-weight:bold}").arg(bar);
    const QString badge = QStringLiteral(
        "margin-left:6px;padding:0 5px;border-radius:3px;font-size:12px;font-weight:normal;"
        "vertical-align:1px;");
    // The badge words come from the --lz-here and --lz-new properties that ContentsScript sets on
    // the root element.
    css += QStringLiteral("li.lz-here a::after{content:var(--lz-here);%1color:%2;border:1px solid %2}")
               .arg(badge, bar);
    css += QStringLiteral("li.lz-new a::after{content:var(--lz-new);%1color:#fff;background:#b03a2e}")
               .arg(badge);
    css += QStringLiteral("#lz-none{padding:24px 10px;color:%1}").arg(muted);
    return css;
}

// The list helper every script below goes through, made once a page: the
// chapters' list items by index (read from their links), the layout in an
// order and a filter, and jumps.
constexpr const char* kListHelper = R"JS(
var d=document;if(!/\/zebko\.html$/.test(location.pathname)||!d.body)return;
var t=window.lzToc;
if(!t){
 t=window.lzToc={items:[],n:0,order:false,words:[],scrolled:false};
 var links=d.querySelectorAll('li>a');
 for(var i=0;i<links.length;i++){var m=/id:(\d+)$/.exec(links[i].getAttribute('href')||'');
  if(m){var k=+m[1];t.items[k]=links[i].parentNode;if(k>t.n)t.n=k;}}
 t.layout=function(reversed,filter,none){
  var words=String(filter).toLowerCase().split(/\s+/).filter(Boolean);
  if(!reversed&&!words.length&&!t.order&&!t.words.length)return;
  t.order=reversed;t.words=words;
  var holder=d.getElementById('lz-list');
  if(!holder){holder=d.createElement('div');holder.id='lz-list';
   var first=null;for(var k=1;k<=t.n&&!first;k++)if(t.items[k])first=t.items[k].parentNode;
   d.body.insertBefore(holder,first);}
  var kept=[];
  for(var j=0;j<t.n;j++){var k=reversed?t.n-j:j+1,li=t.items[k];if(!li)continue;
   if(words.length){var title=li.textContent.toLowerCase();
    if(!words.every(function(w){return title.indexOf(w)>=0;}))continue;}
   kept.push(li);}
  d.querySelectorAll('ul').forEach(function(u){u.remove();});
  holder.textContent='';
  var frag=d.createDocumentFragment(),ul=null;
  kept.forEach(function(li,j){if(j%3===0){ul=d.createElement('ul');frag.appendChild(ul);}ul.appendChild(li);});
  if(!kept.length){var p=d.createElement('div');p.id='lz-none';p.textContent=none;frag.appendChild(p);}
  holder.appendChild(frag);};
 t.jump=function(k){var li=t.items[k];if(!li||!li.isConnected)return false;
  li.scrollIntoView({block:'center'});var a=li.querySelector('a');if(a)a.focus({preventScroll:true});return true;};
 t.edge=function(latest){for(var j=0;j<t.n;j++){var k=latest?t.n-j:j+1;if(t.jump(k))return k;}return 0;};
}
)JS";

// The helper's early return is valid only inside a function, hence this wrapper; that return ends
// the whole script on other pages.
QString Function(const QString& body) {
    return QStringLiteral("(function(){") + body + QStringLiteral("})();");
}

QString Flag(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

}  // namespace

ContentsPlace KeptContentsPlace(const ProgramState& state, ReadingStore& store) {
    ContentsPlace place;
    // With no open book, every field stays at its zero default.
    if (state.openBook.empty()) return place;
    const ChapterRows& chapters = state.ChapterList;
    const Text book = AbsoluteBookAddress(state, state.openBook);
    // If the kept chapter's address matches no row, current and readThrough stay 0, so no chapter
    // is marked read or current.
    if (const std::optional<ReadingPosition> kept = store.Position(book)) {
        for (std::size_t r = 1; r <= chapters.Rows(); ++r) {
            if (chapters.Row(r).address != kept->chapter) continue;
            place.current = place.readThrough = static_cast<int>(r);
            break;
        }
    }
    const std::int64_t fresh = store.NewChapters(book);
    const auto rows = static_cast<std::int64_t>(chapters.Rows());
    // The new chapters are taken as the last rows: 50 rows with 3 new gives 48 to 50. A count
    // above the rows, such as 60, clamps to 1 and marks the whole list.
    if (fresh > 0 && rows > 0) place.firstNew = static_cast<int>(std::max<std::int64_t>(1, rows - fresh + 1));
    return place;
}

QString ContentsScript(const ContentsPlace& place, ReadingTheme theme) {
    QString opened;
    // The opened set becomes the body of a script array in ascending order: {3, 7} gives "3,7".
    for (const int k : place.opened) {
        if (!opened.isEmpty()) opened += QLatin1Char(',');
        opened += QString::number(k);
    }
    QString body = QString::fromLatin1(kListHelper);
    // The badges are wrapped in double quotes so that each custom property holds a CSS string,
    // which content: needs.
    body += QStringLiteral("var cur=") + QString::number(place.current) + QStringLiteral(",readTo=") +
            QString::number(place.readThrough) + QStringLiteral(",opened=[") + opened +
            QStringLiteral("],firstNew=") + QString::number(place.firstNew) + QStringLiteral(",css=") +
            JsString(MarksSheet(theme)) + QStringLiteral(",here=") +
            JsString(QStringLiteral("\"%1\"").arg(gui::ToDisplay(texts::kContentsHereBadge))) +
            QStringLiteral(",fresh=") +
            JsString(QStringLiteral("\"%1\"").arg(gui::ToDisplay(texts::kContentsNewBadge))) +
            QStringLiteral(";");
    // A second run replaces the earlier style element and strips the earlier classes before
    // marking again. A chapter counts as read at or before readThrough or when opened, so
    // readThrough 0 dims only the opened ones.
    body += QStringLiteral(R"JS(
var old=d.getElementById('lz-toc');if(old)old.remove();
var s=d.createElement('style');s.id='lz-toc';s.textContent=css;(d.head||d.documentElement).appendChild(s);
d.documentElement.style.setProperty('--lz-here',here);d.documentElement.style.setProperty('--lz-new',fresh);
var marks=function(k){var m=[];if(k<=readTo||seen[k]===true)m.push('lz-read');if(k===cur)m.push('lz-here');
 if(firstNew>0&&k>=firstNew)m.push('lz-new');return m;};
var seen={};opened.forEach(function(k){seen[k]=true;});
if(t.marked)for(var k=1;k<=t.n;k++){var li=t.items[k];if(li)li.classList.remove('lz-read','lz-here','lz-new');}
for(var k=1;k<=t.n;k++){var li=t.items[k],m;if(li&&(m=marks(k)).length)li.classList.add.apply(li.classList,m);}
t.marked=true;
)JS");
    // The layout leaves the page's own lists untouched while neither this nor the last layout had
    // reversed order or filter words. Otherwise it rebuilds the kept items in lists of three and
    // shows the no-match text when none is left.
    body += QStringLiteral("t.layout(") + Flag(place.reversed) + QLatin1Char(',') + JsString(place.filter) +
            QLatin1Char(',') + Display(texts::kContentsNoMatch) + QStringLiteral(");");
    // Opened at the chapter being read, once the page is laid out (its style
    // sheet read): a layout forced before that would be done twice.
    body += QStringLiteral(R"JS(
if(!t.scrolled&&cur>0){t.scrolled=true;
 var go=function(){var li=t.items[cur];if(li&&li.isConnected)li.scrollIntoView({block:'center'});};
 if(d.readyState==='complete')go();else window.addEventListener('load',go,{once:true});}
)JS");
    return Function(body);
}

// The helper builds lzToc itself when it is missing, so this also works without ContentsScript,
// only unmarked; the scroll to the top follows the new layout.
QString ContentsOrderScript(const ContentsPlace& place) {
    return Function(QString::fromLatin1(kListHelper) + QStringLiteral("t.layout(") + Flag(place.reversed) +
                    QLatin1Char(',') + JsString(place.filter) + QLatin1Char(',') +
                    Display(texts::kContentsNoMatch) + QStringLiteral(");window.scrollTo(0,0);"));
}

// Items filtered out are detached by the layout and jump refuses them, so First and Latest land on
// the first or last item still shown and return its number, or 0 if none is shown. With only
// chapters 5 and 9 kept, First returns 5.
QString ContentsJumpScript(ContentsJump jump, int current) {
    QString action;
    switch (jump) {
        case ContentsJump::First:
            action = QStringLiteral("return t.edge(false);");
            break;
        case ContentsJump::Latest:
            action = QStringLiteral("return t.edge(true);");
            break;
        case ContentsJump::Current:
            // Returns the current chapter when it is shown, else 0; a current of 0 has no item and
            // also gives 0.
            action = QStringLiteral("return t.jump(") + QString::number(current) + QStringLiteral(")?") +
                     QString::number(current) + QStringLiteral(":0;");
            break;
    }
    return Function(QString::fromLatin1(kListHelper) + action);
}

}  // namespace novel::app
