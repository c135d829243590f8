/*
 * Blocks each request whose address is a local file; others pass unchanged.
 */
#include "runtime/browser/LocalFileBlocker.h"

namespace novel::browser {

void LocalFileBlocker::interceptRequest(QWebEngineUrlRequestInfo& info) {
    if (info.requestUrl().isLocalFile()) info.block(true);
}

}  // namespace novel::browser
