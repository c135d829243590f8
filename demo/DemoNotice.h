#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "runtime/core/Text.h"

namespace novel::demo {

// What the demo server's notice document "/1_2.txt" says. Values are GBK
// texts written after their keys as they are, so a test can serve any
// notice: "flase" empties a slot, a version without digits reads as 0. A
// value that starts with "/" is an address on the demo server itself and
// gets the server's base address put in front.
struct DemoNotice {
    Text leadingLine = DefaultLeadingLine();
    Text latestVersion = "12";
    Text message = "flase";
    std::array<Text, 3> imageAds = {"/ads/a1.html", "/ads/a2.html", "/ads/a3.html"};
    Text textAd = "/ads/text.html";
    // When set, "/1_2.txt" serves exactly these bytes instead (for documents
    // that are garbled or enciphered with another key).
    std::optional<Text> servedDocument;

    static Text DefaultLeadingLine();
};

// The plain notice: seven lines, CR LF between them, none after the last.
Text NoticePlainText(const DemoNotice& notice, std::string_view baseAddress);

// The document as served: upper-case hex of the enciphered plain notice.
Text NoticeDocument(const DemoNotice& notice, std::string_view baseAddress, std::string_view key);

}  // namespace novel::demo
