/*
 * Resolves the links found on pages against the page's address, and reduces addresses to a key
 * that is the same for each site. ResolveAddress trims the link, keeps web addresses and refuses
 * other schemes. It then splits the page into origin, path, query and fragment and builds the
 * merged path from the link. RemoveDotSegments normalizes that path, and the link's own query and
 * fragment are appended after it. AuthorityOf drops any user part and lower-cases host and port.
 * It adds a default port, so two addresses on one site compare equal as text.
 */
#include "net/AddressResolve.h"

#include <vector>

namespace novel {
namespace {

// Whether the reference names a scheme of its own ("mailto:", "javascript:").
bool HasScheme(std::string_view reference) {
    for (std::size_t i = 0; i < reference.size(); ++i) {
        const char c = reference[i];
        // A colon counts only after at least one character, so ":x" names no scheme.
        if (c == ':') return i > 0;
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        // Letters may start the name, and digits, '+', '-' and '.' may follow them; any other byte
        // before the colon, such as the '/' in "a/b:c", means no scheme.
        if (!letter && !(i > 0 && (digit || c == '+' || c == '-' || c == '.'))) return false;
    }
    return false;
}

// A path with its "." and ".." segments removed; it starts with "/".
Text RemoveDotSegments(std::string_view path) {
    std::vector<std::string_view> kept;
    // Position 0 is the leading "/", so the first segment starts at 1.
    std::size_t at = 1;
    bool endsInFolder = false;
    while (at <= path.size()) {
        const std::size_t slash = path.find('/', at);
        const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
        const std::string_view segment = path.substr(at, end - at);
        const bool last = slash == std::string_view::npos;
        // A final "." or ".." leaves the result ending in "/": "/a/b/.." keeps "a" only and gives
        // "/a/".
        endsInFolder = last && (segment == "." || segment == "..");
        if (segment == "..") {
            // A ".." above the root is dropped, so "/../x" gives "/x".
            if (!kept.empty()) kept.pop_back();
        } else if (segment != ".") {
            kept.push_back(segment);
        }
        at = end + 1;
    }
    Text out;
    for (const std::string_view segment : kept) {
        out += '/';
        out.append(segment);
    }
    // A path that keeps no segment at all becomes "/".
    if (endsInFolder || out.empty()) out += '/';
    return out;
}

}  // namespace

Text ResolveAddress(std::string_view page, std::string_view reference) {
    // Blanks around a link are the page's, not the address's.
    while (!reference.empty() && (reference.front() == ' ' || reference.front() == '\t'))
        reference.remove_prefix(1);
    while (!reference.empty() && (reference.back() == ' ' || reference.back() == '\t'))
        reference.remove_suffix(1);
    // A link with a web scheme of its own ignores the page; it is kept only when it is a complete
    // web address.
    if (WebSchemeLength(reference) != 0) return IsWebAddress(reference) ? Text(reference) : Text();
    if (HasScheme(reference)) return {};
    const std::size_t scheme = WebSchemeLength(page);
    if (scheme == 0 || !IsWebAddress(page)) return {};
    // The last two characters of the page's scheme prefix are dropped, because the reference
    // brings its own "//".
    if (reference.substr(0, 2) == "//") return Text(page.substr(0, scheme - 2)) + Text(reference);

    const std::size_t pathStart = std::min(page.find_first_of("/?#", scheme), page.size());
    const std::string_view origin = page.substr(0, pathStart);
    std::string_view rest = page.substr(pathStart);
    const std::string_view withoutFragment = rest.substr(0, rest.find('#'));
    const std::string_view pagePath = withoutFragment.substr(0, withoutFragment.find('?'));

    if (reference.empty()) return Text(origin) + Text(withoutFragment);
    if (reference.front() == '#') return Text(origin) + Text(withoutFragment) + Text(reference);
    if (reference.front() == '?')
        return Text(origin) + (pagePath.empty() ? "/" : Text(pagePath)) + Text(reference);

    const std::size_t queryAt = std::min(reference.find_first_of("?#"), reference.size());
    const std::string_view referencePath = reference.substr(0, queryAt);
    Text merged;
    // referencePath is never empty here, since empty references and those starting with "?" or "#"
    // returned above.
    if (referencePath.front() == '/') {
        merged = Text(referencePath);
    } else {
        const std::size_t lastSlash = pagePath.rfind('/');
        // The page's folder keeps its last "/": page path "/a/b.html" with "c.html" gives
        // "/a/c.html"; an empty page path gives "/c.html".
        merged = (lastSlash == std::string_view::npos ? Text("/") : Text(pagePath.substr(0, lastSlash + 1))) +
                 Text(referencePath);
    }
    return Text(origin) + RemoveDotSegments(merged) + Text(reference.substr(queryAt));
}

Text AuthorityOf(std::string_view address) {
    const std::size_t scheme = WebSchemeLength(address);
    if (scheme == 0) return {};
    std::string_view rest = address.substr(scheme);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // Everything up to the last "@" is user information, not host.
    const std::size_t at = rest.rfind('@');
    if (at != std::string_view::npos) rest.remove_prefix(at + 1);
    if (rest.empty()) return {};
    Text authority = ToLowerAscii(rest);
    const std::size_t colon = authority.rfind(':');
    const bool bracketed = authority.find(']') != Text::npos;
    // A colon inside brackets belongs to the address, not a port: "[::1]" gets a default port,
    // "[::1]:8080" keeps its own.
    if (colon == Text::npos || (bracketed && colon < authority.find(']')))
        authority += scheme == 7 ? ":80" : ":443";
    return authority;
}

}  // namespace novel
