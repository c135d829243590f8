/*
 * Builds addresses for the local page scheme, confines requested paths to a root folder and picks
 * content types by extension. ServeLocalPages gives the browser engine a callback that makes the
 * same host check, path resolution and whole-file read as the scheme handler, and also passes HTML
 * pages through an optional filter before returning their bytes and type.
 */
#include "runtime/gui/LocalPages.h"

#include <QFileInfo>
#include <QString>
#include <QUrl>

#include "runtime/gui/BrowserEngine.h"

namespace novel::gui {
namespace {

bool EndsWithNoCase(std::string_view text, std::string_view end) {
    // Only the tail is compared, without regard to case: "INDEX.HTM" ends with ".htm".
    return text.size() >= end.size() && EqualsNoCase(text.substr(text.size() - end.size()), end);
}

}  // namespace

void ServeLocalPages(const Path& htmlFolder, LocalPageFilter filter) {
    // The root and the filter are held by the callback itself, so it stays usable after this call
    // returns.
    ServeLocalPagesFrom([root = htmlFolder,
                         filter = std::move(filter)](const QUrl& url) -> std::optional<LocalPage> {
        if (url.host() != QLatin1String(kLocalPageHost.data(), static_cast<qsizetype>(kLocalPageHost.size())))
            return std::nullopt;
        const std::optional<Path> file =
            ResolveLocalPagePath(root, url.path(QUrl::FullyDecoded).toStdString());
        if (!file) return std::nullopt;
        std::optional<Text> bytes = ReadWholeFile(*file);
        if (!bytes) return std::nullopt;
        // Only HTML pages go through the filter; a ".css" or ".png" file is served exactly as
        // read.
        if (filter && (EndsWithNoCase(*file, ".html") || EndsWithNoCase(*file, ".htm")))
            bytes = filter(std::move(*bytes));
        return LocalPage{QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size())),
                         QByteArray(LocalPageContentType(*file))};
    });
}

Text LocalFolderAddress() { return Text(kLocalPageScheme) + "://" + Text(kLocalPageHost) + "/"; }

// The name is appended unchecked; the path is only validated when a request for it arrives.
Text LocalPageAddress(std::string_view name) { return LocalFolderAddress() + Text(name); }

std::optional<Path> ResolveLocalPagePath(const Path& root, std::string_view requestPath) {
    // The path must start with '/', which is stripped before the segments are checked.
    if (requestPath.empty() || requestPath.front() != '/') return std::nullopt;
    std::string_view rest = requestPath.substr(1);
    // Backslashes and NUL bytes are refused outright, so neither can act as a separator or cut the
    // path short.
    if (rest.empty() || rest.find('\\') != std::string_view::npos ||
        rest.find('\0') != std::string_view::npos)
        return std::nullopt;
    // Checks every segment between slashes, including the one after a trailing slash: "a/b/" gives
    // "a", "b" and "", and the empty segment rejects it, as "a//b", "." and ".." also do.
    for (std::size_t start = 0; start <= rest.size();) {
        const std::size_t end = std::min(rest.find('/', start), rest.size());
        const std::string_view segment = rest.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
        start = end + 1;
    }

    // Symbolic links may not lead out of the folder either.
    const QString canonicalRoot = QFileInfo(QString::fromStdString(root)).canonicalFilePath();
    const QFileInfo file(QString::fromStdString(JoinPath(root, rest)));
    const QString canonicalFile = file.canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, and isFile rejects folders.
    if (canonicalRoot.isEmpty() || canonicalFile.isEmpty() || !file.isFile()) return std::nullopt;
    // The appended '/' keeps a sibling folder such as "root2" from passing as inside "root", and
    // the root itself from passing.
    if (!canonicalFile.startsWith(canonicalRoot + QLatin1Char('/'))) return std::nullopt;
    // The canonical path is returned, so the caller reads the link's real target.
    return canonicalFile.toStdString();
}

const char* LocalPageContentType(std::string_view fileName) {
    if (EndsWithNoCase(fileName, ".html") || EndsWithNoCase(fileName, ".htm"))
        return "text/html;charset=gb18030";
    if (EndsWithNoCase(fileName, ".css")) return "text/css;charset=gb18030";
    if (EndsWithNoCase(fileName, ".js")) return "text/javascript;charset=gb18030";
    if (EndsWithNoCase(fileName, ".txt")) return "text/plain;charset=gb18030";
    if (EndsWithNoCase(fileName, ".png")) return "image/png";
    if (EndsWithNoCase(fileName, ".gif")) return "image/gif";
    if (EndsWithNoCase(fileName, ".jpg") || EndsWithNoCase(fileName, ".jpeg")) return "image/jpeg";
    if (EndsWithNoCase(fileName, ".ico")) return "image/x-icon";
    // Any other extension, or none, is sent as generic binary data.
    return "application/octet-stream";
}

}  // namespace novel::gui
