#pragma once

#include <cstddef>
#include <string>

namespace novel::test {

// A list page for the category row pattern: `rows` whole rows (row i named
// "n<i>"), one per line, then lines of near misses until the page is `bytes`
// long. A near-miss line holds three rows complete up to their sixth cell and
// four cells that open a seventh and never finish it, so from each row start
// the engine backtracks through every way of spreading the rest of the line
// over the pattern's lazy groups, and no match is ever found: about 15
// microseconds a byte of the JIT's time.
inline std::string NearMissListPage(int rows, std::size_t bytes) {
    auto start = [](const std::string& name) {
        return "<td x><a href=\"a\">" + name +
               "</a></td> <td y><a target=t href=\"u\">c</a> <a href=\"l\" target=t>z</a></td> "
               "<td w><a href=q>au</a></td> <td class=c>5</td> <td class=c>6</td> ";
    };
    std::string page;
    for (int i = 1; i <= rows; ++i) page += start("n" + std::to_string(i)) + "<td class=c align=r>7</td>\n";
    std::string line;
    for (int i = 0; i < 3; ++i) line += start("n");
    for (int i = 0; i < 4; ++i) line += " <td class=c>";
    line += '\n';
    while (page.size() < bytes) page += line;
    return page;
}

}  // namespace novel::test
