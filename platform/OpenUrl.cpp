#include "platform/OpenUrl.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <string_view>

#include "runtime/core/Gbk.h"

namespace novel::platform {
namespace {

constexpr std::string_view kHttpPrefix = "http://";
constexpr const char* kDesktopOpener = "xdg-open";

}  // namespace

void OpenUrl(Text& address) {
    if (address.empty()) return;
    if (std::string_view(address).substr(0, kHttpPrefix.size()) != kHttpPrefix)
        address.insert(0, kHttpPrefix);

    // The outside world reads addresses as UTF-8; the prefix also keeps the
    // argument from ever looking like an option of the opener.
    const QString url = QString::fromStdString(GbkToUtf8(address));
    const QByteArray configured = qgetenv(kUrlOpenerVariable);
    const QString opener =
        configured.isEmpty() ? QString::fromLatin1(kDesktopOpener) : QString::fromLocal8Bit(configured);
    // startDetached with an argument list executes the program itself (no
    // shell) and reaps the intermediate child, leaving the opener to init.
    if (QProcess::startDetached(opener, QStringList{url})) return;
    if (configured.isEmpty()) QDesktopServices::openUrl(QUrl(url, QUrl::TolerantMode));
}

}  // namespace novel::platform
