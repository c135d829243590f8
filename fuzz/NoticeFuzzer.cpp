// Notice decoding over arbitrary documents and keys: hex, cipher, pattern and
// fill never crash, and the pieces that must invert each other do.
#include "FuzzInput.h"
#include "library/RemoteNotice.h"
#include "runtime/core/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace novel;
    const auto parts = fuzz::Parts(fuzz::Bytes(data, size), 2);
    const Text& document = parts[0];
    const Text key = parts[1].empty() ? Text(kDefaultCipherKey) : parts[1];

    (void)DecodeNoticeDocument(document, key);
    // The document taken as the plain notice, enciphered and hex-encoded, as
    // a notice server would serve it.
    const auto served = DecodeNoticeDocument(BytesToHex(NoticeCipher(document, key)), key);
    const auto direct = ParseNotice(document);
    fuzz::Require(served.has_value() == direct.has_value());
    if (served) {
        fuzz::Require(served->latestVersion == direct->latestVersion && served->message == direct->message &&
                      served->imageAds == direct->imageAds && served->textAd == direct->textAd);
    }
    fuzz::Require(HexToBytes(BytesToHex(document)) == document);
    fuzz::Require(NoticeCipher(NoticeCipher(document, key), key) == document);
    (void)VersionVerdict(direct ? direct->latestVersion : 0);
    return 0;
}
