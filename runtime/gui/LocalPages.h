#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "runtime/core/Files.h"
#include "runtime/core/Text.h"

namespace novel::gui {

// The program's local pages (the html folder) are served to browser panes
// through a URL scheme of their own instead of file:// addresses, so that
// the pane can be told they are GBK: they carry no charset declaration, and
// a browser would otherwise guess UTF-8 for any page whose bytes happen to
// be valid UTF-8. Relative links resolve inside the scheme as they would in
// a folder.
inline constexpr std::string_view kLocalPageScheme = "localpage";
inline constexpr std::string_view kLocalPageHost = "html";

// What a pane is served of an HTML page: the file's bytes made into what the
// reader reads (the characters they chose); handed over and given back, so
// a filter that changes nothing copies nothing. Runs on the UI thread.
using LocalPageFilter = std::function<Text(Text page)>;

// Serves `htmlFolder` to every pane from now on (replacing a folder served
// before), each HTML page through `filter` when one is given. Runs on the UI
// thread once the QApplication exists; it does not load the browser.
void ServeLocalPages(const Path& htmlFolder, LocalPageFilter filter = {});

// "localpage://html/" : what every local page's address starts with.
Text LocalFolderAddress();
// The address of the page `name` (a file name in the html folder).
Text LocalPageAddress(std::string_view name);

// The file inside `root` that a request path (percent-decoded, UTF-8, as
// "/name" or "/sub/name") stands for; nothing when the path would leave the
// folder or the file does not exist as a regular file inside it.
std::optional<Path> ResolveLocalPagePath(const Path& root, std::string_view requestPath);

// The content type a local file is served with: GBK for the text kinds.
const char* LocalPageContentType(std::string_view fileName);

}  // namespace novel::gui
