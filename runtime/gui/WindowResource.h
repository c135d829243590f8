#pragma once

#include <QPointer>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "runtime/gui/BrowserPane.h"
#include "runtime/gui/Control.h"
#include "runtime/gui/Fonts.h"
#include "runtime/gui/ListView.h"

class QWidget;

namespace novel::gui {

class EditBox;
class PictureBox;
class PopupMenu;

enum class ControlKind { ListView, EditBox, PictureBox, BrowserPane, PopupMenu };

// One ordinary control of a window, as a table row. Positions are relative
// to the parent: the window, or the control named in `parent`, which must
// come earlier in the table. Texts are GBK.
struct ControlResource {
    ControlKind kind = ControlKind::PictureBox;
    std::string_view name;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::string_view parent;  // empty: the window itself
    bool visible = true;
    std::string_view text;                    // edit box: the initial text
    std::optional<ColourRef> textColour;      // edit box
    std::optional<FontSpec> font;             // list view, edit box
    std::span<const ListColumn> columns;      // list view
    std::span<const std::string_view> items;  // pop-up menu: item captions
    BrowserOptions browser;                   // browser pane
};

// A top-level window's rectangle, caption and ordinary controls.
struct WindowResource {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::string_view caption;
    std::span<const ControlResource> controls;
};

// Gives a top-level widget the resource's rectangle and caption.
void ApplyWindowFrame(QWidget& window, const WindowResource& resource);

// The controls made from a window resource, found by name. The window owns
// them (Qt parent and child); a pointer turns null once its control is gone.
class WindowControls {
public:
    // Creates the controls of `resource` on `window` in table order.
    WindowControls(const WindowResource& resource, QWidget& window);

    QObject* Find(std::string_view name) const;
    template <class T>
    T* Get(std::string_view name) const {
        return qobject_cast<T*>(Find(name));
    }

private:
    std::unordered_map<std::string, QPointer<QObject>> byName_;
};

}  // namespace novel::gui
