#pragma once

#include <QColor>
#include <cstdint>

class QWidget;

namespace novel::gui {

// A colour as the windows store it: 0x00BBGGRR.
using ColourRef = std::uint32_t;
constexpr ColourRef Rgb(int r, int g, int b) {
    return static_cast<ColourRef>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
QColor ToQColor(ColourRef colour);
ColourRef FromQColor(const QColor& colour);

// The properties every ordinary control has: position and size relative to
// its parent, and visibility. Mixed into each control class, which passes
// itself as the widget.
class Control {
public:
    explicit Control(QWidget& widget) : widget_(widget) {}

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void Move(int left, int top, int width, int height);

    // The control's own visible flag, whatever its parent shows.
    bool Visible() const;
    void SetVisible(bool visible);

    QWidget& Widget() { return widget_; }

private:
    QWidget& widget_;
};

}  // namespace novel::gui
