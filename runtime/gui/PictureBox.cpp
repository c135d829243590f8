/*
 * Keeps a picture's frames, one delay for each frame and a current index. A single-shot timer
 * steps the index and is re-armed with the new frame's delay, so each frame keeps its own timing.
 * SetPicture and SetAnimation both clear first and then restart from frame 0, while show and hide
 * events start and stop the timer, so only a shown box with two or more frames ticks.
 */
#include "runtime/gui/PictureBox.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QPainter>

namespace novel::gui {
namespace {

// A frame delay of 0 or less would spin; browsers treat such frames as 100 ms.
int UsableDelay(int delayMs) { return delayMs > 0 ? delayMs : 100; }

}  // namespace

PictureBox::PictureBox(QWidget* parent) : QWidget(parent), Control(static_cast<QWidget&>(*this)) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &PictureBox::Advance);
}

bool PictureBox::SetPicture(std::string_view encoded) {
    ClearPicture();
    QByteArray bytes(encoded.data(), static_cast<qsizetype>(encoded.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A still format stops after its first frame; an animated one is read until read() returns a
    // null image.
    for (;;) {
        QImage frame = reader.read();
        if (frame.isNull()) break;
        delays_.push_back(UsableDelay(reader.nextImageDelay()));
        frames_.push_back(std::move(frame));
        if (!reader.supportsAnimation()) break;
    }
    Restart();
    return !frames_.empty();
}

void PictureBox::SetAnimation(std::vector<QImage> frames, int delayMs) {
    ClearPicture();
    delays_.assign(frames.size(), UsableDelay(delayMs));
    frames_ = std::move(frames);
    Restart();
}

void PictureBox::ClearPicture() {
    timer_.stop();
    frames_.clear();
    delays_.clear();
    current_ = 0;
    update();
}

void PictureBox::Restart() {
    current_ = 0;
    timer_.stop();
    // A hidden box is left without a timer here; showEvent arms it once the box appears.
    if (frames_.size() > 1 && isVisible()) timer_.start(delays_.front());
    update();
}

void PictureBox::Advance() {
    if (frames_.size() < 2) return;
    // The index wraps: with 3 frames it runs 0, 1, 2, 0.
    current_ = (current_ + 1) % static_cast<int>(frames_.size());
    update();
    timer_.start(delays_[static_cast<std::size_t>(current_)]);
}

void PictureBox::paintEvent(QPaintEvent*) {
    if (frames_.empty()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, frames_[static_cast<std::size_t>(current_)]);
}

void PictureBox::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (frames_.size() > 1 && !timer_.isActive()) timer_.start(delays_[static_cast<std::size_t>(current_)]);
}

void PictureBox::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer_.stop();
}

}  // namespace novel::gui
