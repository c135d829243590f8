#pragma once

#include <QLineEdit>
#include <functional>
#include <string_view>

#include "runtime/core/Text.h"
#include "runtime/gui/Control.h"
#include "runtime/gui/Fonts.h"

namespace novel::gui {

// A single-line edit box with GBK text, a text colour, an italic switch and
// the events got focus, lost focus and character typed.
class EditBox : public QLineEdit, public Control {
    Q_OBJECT
public:
    explicit EditBox(QWidget* parent = nullptr);

    Text GetText() const;
    void SetText(std::string_view gbk);

    ColourRef TextColour() const;
    void SetTextColour(ColourRef colour);

    bool Italic() const;
    void SetItalic(bool italic);

    void SetBoxFont(const FontSpec& font);

    std::function<void()> onGotFocus;
    std::function<void()> onLostFocus;
    // The code of a typed character: 13 for Enter, 8 for Backspace, 27 for
    // Escape, 9 for Tab, otherwise the character's Unicode code point. It
    // arrives after the box has taken the key.
    std::function<void(int code)> onCharTyped;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
};

}  // namespace novel::gui
