/*
 * Splits an encoded browser address at its first '#' and the first '?' before it, percent-decodes
 * each piece, and turns the path and fragment from UTF-8 into GBK while the query's decoded bytes
 * are appended unchanged.
 */
#include "runtime/gui/NavigationAddress.h"

#include "runtime/core/Gbk.h"

namespace novel::gui {
namespace {

Text Unescape(std::string_view part) {
    return QByteArray::fromPercentEncoding(QByteArray(part.data(), static_cast<qsizetype>(part.size())))
        .toStdString();
}

}  // namespace

Text DecodeNavigationAddress(const QByteArray& encoded) {
    const std::string_view all(encoded.constData(), static_cast<std::size_t>(encoded.size()));
    const std::size_t hash = all.find('#');
    const std::string_view beforeFragment = all.substr(0, hash);
    const std::size_t question = beforeFragment.find('?');

    Text decoded = Utf8ToGbk(Unescape(beforeFragment.substr(0, question)));
    // Both substr calls start at the separator, so the query keeps its '?' and the fragment its
    // '#'.
    if (question != std::string_view::npos) decoded += Unescape(beforeFragment.substr(question));
    if (hash != std::string_view::npos) decoded += Utf8ToGbk(Unescape(all.substr(hash)));
    return decoded;
}

}  // namespace novel::gui
