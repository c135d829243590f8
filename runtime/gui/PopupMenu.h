#pragma once

#include <QMenu>
#include <QPoint>
#include <functional>
#include <string_view>

namespace novel::gui {

// A pop-up menu of captioned items, numbered from 0 in the order added.
class PopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit PopupMenu(QWidget* parent = nullptr);

    // Adds an item (GBK caption) and returns its number.
    int AddItem(std::string_view caption);
    int ItemCount() const;

    // Shows the menu at the mouse position (or at `globalPosition`) and
    // returns at once; a chosen item arrives through onItemClicked.
    void PopupAtMouse();
    void PopupAt(QPoint globalPosition);

    std::function<void(int item)> onItemClicked;
};

}  // namespace novel::gui
