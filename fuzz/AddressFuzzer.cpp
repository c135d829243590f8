// The address splitters over arbitrary addresses.
#include "FuzzInput.h"
#include "net/AddressSplit.h"
#include "net/HttpFetch.h"

// Each input is one address, taken whole as bytes; only the properties checked below must hold,
// whatever the splitters return for it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace novel;
    const std::string_view url = fuzz::Bytes(data, size);
    const Text host = HostOf(url);
    const Text path = PathOf(url);
    (void)PortOf(url);
    // The path may be one byte longer than the whole address, so its bound allows one extra byte.
    fuzz::Require(host.size() <= url.size() && path.size() <= url.size() + 1);
    if (const auto address = FetchAddressOf(url)) {
        fuzz::Require(!address->host.empty());
        fuzz::Require(address->port >= 1 && address->port <= 65535);
        // The three-byte view is needed so the NUL is searched for too; a plain literal would end
        // the set at it.
        fuzz::Require(address->host.find_first_of(std::string_view("\r\n\0", 3)) == Text::npos);
        fuzz::Require(address->path.find_first_of(std::string_view("\r\n\0", 3)) == Text::npos);
    }
    return 0;
}
