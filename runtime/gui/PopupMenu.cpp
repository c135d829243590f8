/*
 * Wraps QMenu so that choosing an added action calls onItemClicked with that action's number,
 * which is the count of actions at the moment it was added.
 */
#include "runtime/gui/PopupMenu.h"

#include <QAction>
#include <QCursor>

#include "runtime/gui/DisplayText.h"

namespace novel::gui {

PopupMenu::PopupMenu(QWidget* parent) : QMenu(parent) {}

int PopupMenu::AddItem(std::string_view caption) {
    const int item = ItemCount();
    QAction* action = addAction(ToDisplay(caption));
    // onItemClicked is read only when the item fires, so it may be set after the items are added.
    connect(action, &QAction::triggered, this, [this, item] {
        if (onItemClicked) onItemClicked(item);
    });
    return item;
}

int PopupMenu::ItemCount() const { return static_cast<int>(actions().size()); }

void PopupMenu::PopupAtMouse() { PopupAt(QCursor::pos()); }

void PopupMenu::PopupAt(QPoint globalPosition) { popup(globalPosition); }

}  // namespace novel::gui
