#include "runtime/core/WebAddress.h"

#include "runtime/core/Text.h"

namespace novel {

std::size_t WebSchemeLength(std::string_view address) {
    for (const std::string_view scheme : {std::string_view("http://"), std::string_view("https://")})
        if (address.size() >= scheme.size() && EqualsNoCase(address.substr(0, scheme.size()), scheme))
            return scheme.size();
    return 0;
}

bool IsWebAddress(std::string_view address) {
    const std::size_t scheme = WebSchemeLength(address);
    return scheme != 0 && address.size() > scheme && address[scheme] != '/';
}

}  // namespace novel
