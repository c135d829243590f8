#include "runtime/gui/MessageBox.h"

#include <QMessageBox>

#include "runtime/core/Texts.h"
#include "runtime/gui/DisplayText.h"
#include "runtime/gui/UiThread.h"

namespace novel::gui {

void ShowMessage(std::string_view text, bool withInformationIcon, QWidget* owner) {
    QMessageBox box(withInformationIcon ? QMessageBox::Information : QMessageBox::NoIcon,
                    ToDisplay(texts::kProgramCaption), ToDisplay(text), QMessageBox::Ok, owner);
    // Plain text keeps the runs of blanks the messages are padded with.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void ShowMessageFromWorker(std::string_view text, bool withInformationIcon) {
    const Text copy(text);
    RunOnUiThreadAndWait([copy, withInformationIcon] { ShowMessage(copy, withInformationIcon); });
}

}  // namespace novel::gui
