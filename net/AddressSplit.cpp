// The address splitters of HttpFetch. Positions are counted from 1 as the
// run-time's text search counts them.
#include "net/AddressSplit.h"

#include "net/HttpFetch.h"

namespace novel {
namespace {

constexpr std::string_view kHttp = "http://";
constexpr std::string_view kHttps = "https://";

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

// The authority part: after the scheme prefix (when there is one) up to the
// next "/", or all of it when no "/" follows.
std::string_view AuthorityOf(std::string_view url, std::size_t prefixLength) {
    const std::string_view rest = url.substr(prefixLength);
    const int slash = FindText(rest, "/");
    return slash < 0 ? rest : rest.substr(0, static_cast<std::size_t>(slash - 1));
}

Text HostIn(std::string_view authority) {
    const int colon = FindText(authority, ":");
    return ToLowerAscii(colon < 0 ? authority : authority.substr(0, static_cast<std::size_t>(colon - 1)));
}

int PortIn(std::string_view authority, int defaultPort) {
    const int colon = FindText(authority, ":");
    return colon < 0 ? defaultPort : TextToInt(authority.substr(static_cast<std::size_t>(colon)));
}

// Everything from the first "/" after the host, searched from `from`.
Text PathAfterHost(std::string_view url, std::string_view host, int from) {
    const int at = FindTextNoCase(url, host, from);
    const int slash = at < 0 ? -1 : FindText(url, "/", at);
    return slash < 0 ? Text("/") : Text(url.substr(static_cast<std::size_t>(slash - 1)));
}

std::size_t HttpPrefixLength(std::string_view url) { return StartsWithNoCase(url, kHttp) ? kHttp.size() : 0; }

// The text after the authority's first ":", or nothing when it has none.
std::optional<std::string_view> PortTextIn(std::string_view authority) {
    const std::size_t colon = authority.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    return authority.substr(colon + 1);
}

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool IsHostByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_';
}

}  // namespace

Text HostOf(std::string_view url) { return HostIn(AuthorityOf(url, HttpPrefixLength(url))); }

int PortOf(std::string_view url) { return PortIn(AuthorityOf(url, HttpPrefixLength(url)), 80); }

Text PathOf(std::string_view url) { return PathAfterHost(url, HostOf(url), 1); }

std::optional<FetchAddress> FetchAddressOf(std::string_view url) {
    if (url.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) return std::nullopt;

    FetchAddress address;
    const bool prefixed = StartsWithNoCase(url, kHttps) || StartsWithNoCase(url, kHttp);
    const std::string_view authority =
        AuthorityOf(url, StartsWithNoCase(url, kHttps) ? kHttps.size() : HttpPrefixLength(url));
    if (const auto portText = PortTextIn(authority)) {
        // Without a scheme prefix, "name:" followed by anything but a port
        // number is another scheme ("file:", "data:", "javascript:"): never
        // a request to a host of that name.
        if (!prefixed && !AllDigits(*portText)) return std::nullopt;
        // Port 0 is no port to connect to, not a way to write the default.
        if (!portText->empty() && (*portText)[0] >= '0' && (*portText)[0] <= '9' && TextToInt(*portText) == 0)
            return std::nullopt;
    }
    if (StartsWithNoCase(url, kHttps)) {
        // Searching for the host after the prefix keeps a host such as "s"
        // from being found inside the scheme word.
        address.secure = true;
        address.host = HostIn(authority);
        address.port = PortIn(authority, 443);
        address.path = PathAfterHost(url, address.host, static_cast<int>(kHttps.size()) + 1);
    } else {
        address.host = HostOf(url);
        address.port = PortOf(url);
        address.path = PathOf(url);
    }

    if (address.host.empty()) return std::nullopt;
    for (const char c : address.host)
        if (!IsHostByte(c)) return std::nullopt;
    if (address.port == 0) address.port = address.secure ? 443 : 80;
    if (address.port < 1 || address.port > 65535) return std::nullopt;
    return address;
}

}  // namespace novel
