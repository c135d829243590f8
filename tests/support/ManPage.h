#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace novel::test {

// A manual page's source as a reader sees its words: "\-" is "-" and the
// font changes ("\fB", "\fR", ...) are gone. Empty when it cannot be read.
inline std::string ManPageText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string man{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string out;
    for (std::size_t i = 0; i < man.size(); ++i) {
        if (man[i] == '\\' && i + 1 < man.size() && man[i + 1] == '-') {
            out += '-';
            ++i;
        } else if (man[i] == '\\' && i + 2 < man.size() && man[i + 1] == 'f') {
            i += 2;
        } else {
            out += man[i];
        }
    }
    return out;
}

}  // namespace novel::test
