/*
 * Builds a window's controls from a constant table. Each row picks a widget kind and is made a
 * child either of the window or of a control named earlier, then is stored by name. WindowControls
 * holds QPointer entries, so Find returns null for an unknown name or for a control already
 * deleted.
 */
#include "runtime/gui/WindowResource.h"

#include <QWidget>

#include "runtime/gui/DisplayText.h"
#include "runtime/gui/EditBox.h"
#include "runtime/gui/PictureBox.h"
#include "runtime/gui/PopupMenu.h"

namespace novel::gui {
namespace {

QWidget* MakeWidget(const ControlResource& row, QWidget& parent) {
    switch (row.kind) {
        case ControlKind::ListView: {
            auto* list = new ListView(&parent);
            if (row.font) list->SetListFont(*row.font);
            list->SetColumns(row.columns);
            return list;
        }
        case ControlKind::EditBox: {
            auto* box = new EditBox(&parent);
            if (row.font) box->SetBoxFont(*row.font);
            if (row.textColour) box->SetTextColour(*row.textColour);
            box->SetText(row.text);
            return box;
        }
        case ControlKind::PictureBox:
            return new PictureBox(&parent);
        case ControlKind::BrowserPane:
            return new BrowserPane(&parent, row.browser);
        case ControlKind::PopupMenu: {
            auto* menu = new PopupMenu(&parent);
            for (const std::string_view item : row.items) menu->AddItem(item);
            return menu;
        }
    }
    // Reached only for a ControlKind value outside the enumerators; the constructor skips such a
    // row.
    return nullptr;
}

}  // namespace

void ApplyWindowFrame(QWidget& window, const WindowResource& resource) {
    window.setGeometry(resource.left, resource.top, resource.width, resource.height);
    window.setWindowTitle(ToDisplay(resource.caption));
}

WindowControls::WindowControls(const WindowResource& resource, QWidget& window) {
    for (const ControlResource& row : resource.controls) {
        // A parent name not found yet, or naming an object that is not a widget, falls back to the
        // window; the row's coordinates are then taken relative to the window.
        QWidget* parent = row.parent.empty() ? &window : qobject_cast<QWidget*>(Find(row.parent));
        if (parent == nullptr) parent = &window;
        QWidget* widget = MakeWidget(row, *parent);
        if (widget == nullptr) continue;
        widget->setObjectName(QString::fromUtf8(row.name.data(), static_cast<qsizetype>(row.name.size())));
        // A pop-up menu is a window of its own and is shown only when asked.
        if (row.kind != ControlKind::PopupMenu) {
            widget->setGeometry(row.left, row.top, row.width, row.height);
            widget->setVisible(row.visible);
        }
        // A repeated name replaces the earlier map entry; the earlier widget stays on the window
        // but can no longer be found.
        byName_[std::string(row.name)] = widget;
    }
}

QObject* WindowControls::Find(std::string_view name) const {
    const auto found = byName_.find(std::string(name));
    return found == byName_.end() ? nullptr : found->second.data();
}

}  // namespace novel::gui
