// Placeholder until the libcurl transport lands.
#include "net/HttpFetch.h"
namespace novel {
Text HostOf(std::string_view) { return {}; }
int PortOf(std::string_view) { return 80; }
Text PathOf(std::string_view) { return "/"; }
Text HttpFetch(std::string_view, Text& method, Text&, std::string_view, const FetchOptions&) { method = "GET"; return {}; }
Text HttpFetch(std::string_view url, const FetchOptions& o) { Text m, h; return HttpFetch(url, m, h, {}, o); }
}
