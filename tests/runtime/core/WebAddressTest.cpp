#include <gtest/gtest.h>

#include "runtime/core/WebAddress.h"

namespace novel {
namespace {

TEST(WebAddress, OnlyHttpAndHttpsAddressesThatNameAHost) {
    struct Case {
        std::string_view address;
        std::size_t schemeLength;
        bool web;
    };
    const Case cases[] = {
        {"http://x.cn/ad.html", 7, true},
        {"HTTPS://x.cn", 8, true},
        {"hTTp://127.0.0.1:8080/", 7, true},
        {"http://", 7, false},
        {"https://", 8, false},
        {"http:///x", 7, false},  // no host
        {"https:////x", 8, false},
        {"http:/x.cn", 0, false},
        {"ftp://x.cn", 0, false},
        {"javascript:alert(1)", 0, false},
        {"file:///etc/passwd", 0, false},
        {"localpage://html/zebko.html", 0, false},
        {"www.x.cn", 0, false},
        {" http://x.cn", 0, false},
        {"", 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WebSchemeLength(c.address), c.schemeLength) << c.address;
        EXPECT_EQ(IsWebAddress(c.address), c.web) << c.address;
    }
}

}  // namespace
}  // namespace novel
