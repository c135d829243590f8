#pragma once

#include <memory>
#include <string_view>

class QMessageBox;
class QWidget;

namespace novel::gui {

// A modal message box with an OK button and the program's caption, showing
// `text` (GBK) exactly, blanks at either end included. Returns when the
// user has closed it. UI thread only; a worker uses ShowMessageFromWorker.
void ShowMessage(std::string_view text, bool withInformationIcon, QWidget* owner = nullptr);

// The same from any thread: the box is shown by the UI thread and the call
// returns when it has been closed.
void ShowMessageFromWorker(std::string_view text, bool withInformationIcon);

// The box ShowMessage shows, not yet shown. A text too long for the screen
// is cut at a line and character limit and ends in "…", so the box and its
// OK button always fit on the screen.
std::unique_ptr<QMessageBox> MakeMessageBox(std::string_view text, bool withInformationIcon, QWidget* owner = nullptr);

}  // namespace novel::gui
