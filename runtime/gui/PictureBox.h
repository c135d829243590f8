#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <string_view>
#include <vector>

#include "runtime/gui/Control.h"

namespace novel::gui {

// A picture box: shows one picture, or an animated picture that plays by
// itself while the box is shown and stops while it is hidden. The picture
// is drawn at the top-left corner at its natural size; outside it the box
// is transparent. Other controls (a browser pane) can be its children.
class PictureBox : public QWidget, public Control {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    // An encoded picture (PNG, or an animated GIF whose frames then play
    // with their own delays). False, and no picture, when it cannot be decoded.
    bool SetPicture(std::string_view encoded);
    // Frames shown `delayMs` apart, looping.
    void SetAnimation(std::vector<QImage> frames, int delayMs);
    void ClearPicture();

    int FrameCount() const { return static_cast<int>(frames_.size()); }
    int CurrentFrame() const { return current_; }
    bool Animating() const { return timer_.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Restart();
    void Advance();

    std::vector<QImage> frames_;
    std::vector<int> delays_;
    int current_ = 0;
    QTimer timer_;
};

}  // namespace novel::gui
