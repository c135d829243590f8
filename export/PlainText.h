#pragma once

#include <string>
#include <string_view>

namespace novel {

// The plain text of a chapter's HTML fragment, as the site sends it in
// GB18030 (or GBK, its subset). <br>, <p> and <div> become line breaks,
// other tags and the content of <script> and <style> are dropped, entities
// (named, decimal and hexadecimal) are decoded, spaces and raw line breaks
// between words collapse to one space as a browser shows them, lines lose
// their trailing blanks, and runs of blank lines become one. A line that
// holds only spaces (ASCII, no-break, em, ideographic) counts as blank.
//
// The result is UTF-8, the lines joined by "\n" with none at the end: the
// exports write UTF-8 or convert from it, and an entity may name a
// character no legacy encoding holds.
std::string ChapterPlainText(std::string_view gb18030Html);

// A UTF-8 line without the blanks it starts with (ASCII, no-break, en, em,
// thin and ideographic spaces): the indent a site wrote by hand, which the
// exports replace with their own.
std::string_view WithoutIndent(std::string_view utf8Line);

}  // namespace novel
