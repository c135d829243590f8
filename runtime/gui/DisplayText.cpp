/*
 * Converts GBK bytes to a QString through UTF-16 and back, passing the UTF-16 buffers over as
 * QChar or char16_t arrays of the same length.
 */
#include "runtime/gui/DisplayText.h"

#include "runtime/core/Gbk.h"

namespace novel::gui {

QString ToDisplay(std::string_view gbk) {
    const std::u16string wide = GbkToUtf16(gbk);
    return QString(reinterpret_cast<const QChar*>(wide.data()), static_cast<qsizetype>(wide.size()));
}

Text FromDisplay(const QString& text) {
    return Utf16ToGbk(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                          static_cast<std::size_t>(text.size())));
}

}  // namespace novel::gui
