/*
 * Converts between 0x00BBGGRR colour values and Qt colours, and forwards a control's geometry and
 * visibility to the widget it was built with.
 */
#include "runtime/gui/Control.h"

#include <QWidget>

namespace novel::gui {

QColor ToQColor(ColourRef colour) {
    // Red is the low byte: 0x0000FF80 gives red 0x80, green 0xFF and blue 0.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

ColourRef FromQColor(const QColor& colour) { return Rgb(colour.red(), colour.green(), colour.blue()); }

int Control::Left() const { return widget_.x(); }
int Control::Top() const { return widget_.y(); }
int Control::Width() const { return widget_.width(); }
int Control::Height() const { return widget_.height(); }

void Control::Move(int left, int top, int width, int height) {
    // Negative sizes become 0, so Move(5, 5, -10, 20) leaves a 0-by-20 widget at (5, 5).
    widget_.setGeometry(left, top, width < 0 ? 0 : width, height < 0 ? 0 : height);
}

bool Control::Visible() const { return !widget_.isHidden(); }

void Control::SetVisible(bool visible) { widget_.setVisible(visible); }

}  // namespace novel::gui
