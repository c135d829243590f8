/*
 * Turns a DemoNotice into the served notice document. The keyed lines are joined by CR LF, with
 * server-relative ad addresses made absolute, then enciphered with the given key and written out
 * as hex. A preset servedDocument skips all of this and is returned exactly as set.
 */
#include "demo/DemoNotice.h"

#include "library/RemoteNotice.h"
#include "runtime/core/Gbk.h"
#include "runtime/core/Texts.h"

namespace novel::demo {
namespace {

// Only values that start with '/' get the base prepended. An empty value, or one like "flase",
// passes through unchanged.
Text Resolve(const Text& value, std::string_view baseAddress) {
    return !value.empty() && value[0] == '/' ? Text(baseAddress) + value : value;
}

}  // namespace

Text DemoNotice::DefaultLeadingLine() { return Utf8ToGbk("澜舟演示书库 公告"); }

Text NoticePlainText(const DemoNotice& notice, std::string_view baseAddress) {
    const Text eol = "\r\n";
    // The last line has no CR LF after it.
    Text out = notice.leadingLine + eol;
    out += Text(texts::kNoticeVersionKey) + notice.latestVersion + eol;
    out += Text(texts::kNoticeMessageKey) + notice.message + eol;
    out += Text(texts::kNoticeImageAd1Key) + Resolve(notice.imageAds[0], baseAddress) + eol;
    out += Text(texts::kNoticeImageAd2Key) + Resolve(notice.imageAds[1], baseAddress) + eol;
    out += Text(texts::kNoticeImageAd3Key) + Resolve(notice.imageAds[2], baseAddress) + eol;
    out += Text(texts::kNoticeTextAdKey) + Resolve(notice.textAd, baseAddress);
    return out;
}

Text NoticeDocument(const DemoNotice& notice, std::string_view baseAddress, std::string_view key) {
    if (notice.servedDocument) return *notice.servedDocument;
    return BytesToHex(NoticeCipher(NoticePlainText(notice, baseAddress), key));
}

}  // namespace novel::demo
