#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <string_view>

#include "runtime/core/Text.h"
#include "runtime/core/WebAddress.h"

namespace novel::gui {

// The address a browser reports, as GBK text with its percent escapes
// decoded. `encoded` is the address in its encoded form (QUrl::toEncoded).
// Everything but the query is UTF-8 once decoded (the browser escapes paths
// and fragments that way) and becomes GBK; the query is escaped in the
// charset of the page that made the link, which for the program's own
// pages is GBK, so its bytes are kept as they are.
Text DecodeNavigationAddress(const QByteArray& encoded);

// True for a parsed address of the http or https scheme.
inline bool IsWebScheme(const QUrl& url) {
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// True for a file:// address: no pane ever loads one (the program's own
// pages come through the local-page scheme).
inline bool IsLocalFile(const QUrl& url) { return url.isLocalFile(); }

}  // namespace novel::gui
