/*
 * Wraps a Qt line edit as a control whose text is GBK on the program's side, whose colour and
 * italic state live in the palette and font, and which reports focus changes, typed keys and
 * input-method commits through its hooks. Each hook is called only after the line edit has handled
 * the event itself, so a handler sees the box already updated.
 */
#include "runtime/gui/EditBox.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPalette>

#include "runtime/gui/DisplayText.h"

namespace novel::gui {
namespace {

// The character code a key press stands for, or 0 when it types nothing.
int CharacterCode(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Tab:
            return 9;
        default:
            break;
    }
    const QString text = event.text();
    if (text.isEmpty()) return 0;
    // Only the first code point of the key's text counts; control characters below 0x20 and DEL
    // give 0, so a bare arrow key fires no event.
    const char32_t code = text.toUcs4().value(0);
    return code >= 0x20 && code != 0x7F ? static_cast<int>(code) : 0;
}

}  // namespace

// The line edit itself is handed to Control, so Left, Move, SetVisible and the rest act on this
// box.
EditBox::EditBox(QWidget* parent) : QLineEdit(parent), Control(static_cast<QLineEdit&>(*this)) {
    // White background and black text are set at once, whatever the system palette holds.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    setPalette(colours);
}

Text EditBox::GetText() const { return FromDisplay(text()); }

void EditBox::SetText(std::string_view gbk) { setText(ToDisplay(gbk)); }

ColourRef EditBox::TextColour() const { return FromQColor(palette().color(QPalette::Text)); }

void EditBox::SetTextColour(ColourRef colour) {
    QPalette colours = palette();
    colours.setColor(QPalette::Text, ToQColor(colour));
    setPalette(colours);
}

bool EditBox::Italic() const { return font().italic(); }

void EditBox::SetItalic(bool italic) {
    QFont changed = font();
    changed.setItalic(italic);
    setFont(changed);
}

void EditBox::SetBoxFont(const FontSpec& font) { setFont(MakeFont(font)); }

void EditBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (onGotFocus) onGotFocus();
}

void EditBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (onLostFocus) onLostFocus();
}

void EditBox::keyPressEvent(QKeyEvent* event) {
    // The code comes from the event before the line edit handles it.
    const int code = CharacterCode(*event);
    QLineEdit::keyPressEvent(event);
    if (code != 0 && onCharTyped) onCharTyped(code);
}

// Text committed by an input method (Chinese typed through pinyin) counts as
// typed characters, one event each.
void EditBox::inputMethodEvent(QInputMethodEvent* event) {
    // Read before the base class handles the event; two Chinese characters committed together then
    // give two onCharTyped calls.
    const QString committed = event->commitString();
    QLineEdit::inputMethodEvent(event);
    if (!onCharTyped) return;
    for (const char32_t code : committed.toUcs4()) onCharTyped(static_cast<int>(code));
}

}  // namespace novel::gui
