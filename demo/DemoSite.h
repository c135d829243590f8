#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "demo/DemoCatalog.h"
#include "demo/DemoNotice.h"
#include "runtime/core/Settings.h"
#include "runtime/core/Text.h"

namespace novel::demo {

// A pause before each answer, drawn from [minMs, maxMs] by a generator with a
// fixed seed, so a run against a slow site can be repeated. Off when maxMs is 0.
struct DemoDelay {
    int minMs = 0;
    int maxMs = 0;
    std::uint64_t seed = 1;
};

struct DemoSiteOptions {
    DemoCatalogSize size;
    DemoNotice notice;
    int port = 0;        // 0: the system chooses
    int secondPort = 0;  // of the second site (DemoServer); 0: the system chooses
    // A port above that another program holds gives way to one the system
    // chooses, instead of failing; fetches of this process to the port asked
    // for still reach the site (DemoServer::Moved).
    bool otherPortWhenTaken = false;
    DemoDelay delay;  // applied by DemoServer; the site itself answers at once
};

struct DemoResponse {
    int status = 404;
    std::string contentType;
    Text body;
    std::string location;  // where a redirect (3xx) sends the client
};

// The demo site without a server: answers a request target ("/path?query",
// as it stands in the request line, or a whole "http://" address as a proxy
// receives it) with the page the site serves there.
// Immutable after construction, so any number of threads may ask at once.
class DemoSite {
public:
    explicit DemoSite(DemoSiteOptions options = {}, std::string_view cipherKey = kDefaultCipherKey);

    DemoResponse Respond(std::string_view target, std::string_view baseAddress) const;

    const DemoCatalog& Catalog() const { return catalog_; }
    const DemoSiteOptions& Options() const { return options_; }

private:
    DemoResponse Search(std::string_view query, std::string_view baseAddress) const;
    DemoResponse BookFile(std::string_view rest) const;

    DemoSiteOptions options_;
    Text key_;
    DemoCatalog catalog_;
};

// Byte-wise decoding of a query value: "%XY" becomes the byte 0xXY and "+" a
// blank; a "%" without two hexadecimal digits stays as it is.
Text PercentDecode(std::string_view text);

// The value of `name` in a query string ("a=1&b=2"), decoded; nothing when absent.
std::optional<Text> QueryValue(std::string_view query, std::string_view name);

}  // namespace novel::demo
