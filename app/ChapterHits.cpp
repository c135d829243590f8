#include "app/ChapterHits.h"

#include "app/ReadingLook.h"
#include "runtime/gui/DisplayText.h"

namespace novel::app {
namespace {

// Marks and moves between them; the marks stay in the text's own font and
// flow, only their background shows. A text node holding the words is split
// around each; words spread over several nodes (across a tag) are not marked.
constexpr char kMarkScript[] = R"JS((function (words) {
  if (!words || !document.body) return 0;
  var root = document.getElementById('content') || document.body;
  var walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  var nodes = [];
  while (walker.nextNode()) if (walker.currentNode.nodeValue.indexOf(words) >= 0) nodes.push(walker.currentNode);
  var marks = [];
  nodes.forEach(function (node) {
    var text = node.nodeValue, from = 0, at = text.indexOf(words);
    var pieces = document.createDocumentFragment();
    while (at >= 0) {
      pieces.appendChild(document.createTextNode(text.slice(from, at)));
      var mark = document.createElement('mark');
      mark.className = 'lanzhou-hit';
      mark.style.cssText = 'background:#ffe27a;color:inherit;border-radius:2px';
      mark.textContent = words;
      pieces.appendChild(mark);
      marks.push(mark);
      from = at + words.length;
      at = text.indexOf(words, from);
    }
    pieces.appendChild(document.createTextNode(text.slice(from)));
    node.parentNode.replaceChild(pieces, node);
  });
  window.lanzhouHit = -1;
  if (marks.length) {
    window.lanzhouHit = 0;
    marks[0].style.background = '#ff9d3b';
    marks[0].scrollIntoView({block: 'center'});
  }
  return marks.length;
}))JS";

constexpr char kNextScript[] = R"JS((function () {
  var marks = document.querySelectorAll('mark.lanzhou-hit');
  if (!marks.length) return -1;
  var now = typeof window.lanzhouHit === 'number' ? window.lanzhouHit : -1;
  if (now >= 0 && now < marks.length) marks[now].style.background = '#ffe27a';
  now = (now + 1) % marks.length;
  marks[now].style.background = '#ff9d3b';
  marks[now].scrollIntoView({block: 'center'});
  window.lanzhouHit = now;
  return now;
})())JS";

}  // namespace

QString MarkHitsScript(const Text& words) {
    return QString::fromLatin1(kMarkScript) + QLatin1Char('(') + JsString(gui::ToDisplay(words)) +
           QStringLiteral(");");
}

QString NextHitScript() { return QString::fromLatin1(kNextScript); }

}  // namespace novel::app
