#pragma once

#include <string_view>

class QWidget;

namespace novel::gui {

// A modal message box with an OK button and the program's caption, showing
// `text` (GBK) exactly, blanks at either end included. Returns when the
// user has closed it. UI thread only; a worker uses ShowMessageFromWorker.
void ShowMessage(std::string_view text, bool withInformationIcon, QWidget* owner = nullptr);

// The same from any thread: the box is shown by the UI thread and the call
// returns when it has been closed.
void ShowMessageFromWorker(std::string_view text, bool withInformationIcon);

}  // namespace novel::gui
