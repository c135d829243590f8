#pragma once

#include <functional>
#include <memory>
#include <string_view>

class QMessageBox;
class QWidget;

namespace novel::gui {

// Shows a message box with an OK button and the program's caption, showing
// `text` (GBK) exactly, blanks at either end included, and returns at once.
// The box blocks no window: the main and reader windows keep taking input
// while it is open, and it runs no event loop of its own. It stays above
// `owner` when one is given and goes with it, and deletes itself once
// closed; `closed`, when given, runs on the UI thread right after the user
// has closed it. The box returned is valid until then. UI thread only; a
// worker hands the call over to the UI thread.
QMessageBox* ShowMessage(std::string_view text, bool withInformationIcon, QWidget* owner = nullptr,
                         std::function<void()> closed = {});

// The box ShowMessage shows, not yet shown and without its non-modal
// settings. A text too long for the screen
// is cut at a line and character limit and ends in "…", so the box and its
// OK button always fit on the screen.
std::unique_ptr<QMessageBox> MakeMessageBox(std::string_view text, bool withInformationIcon,
                                            QWidget* owner = nullptr);

}  // namespace novel::gui
