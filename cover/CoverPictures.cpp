/*
 * Makes cover images with Qt. DecodeCover turns a kept picture into an image scaled to fit, and
 * DrawCover paints the designed cover from a book's name and author. BookCover tries the first and
 * falls back to the second. Both successful paths return premultiplied ARGB32 images.
 */
#include "cover/CoverPictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QFontMetricsF>
#include <QImageReader>
#include <QPainter>
#include <QPen>
#include <QStringList>

#include "export/CoverDesign.h"
#include "runtime/core/Gbk.h"
#include "store/CoverImage.h"

namespace novel::cover {
namespace {

QColor ToQColor(CoverColour colour) { return QColor(colour.red, colour.green, colour.blue); }

QFont CoverFont(int pixelSize) {
    QFont font;
    // A Ming face first, as the SVG asks for serif; the others have every
    // character the first lacks.
    font.setFamilies({"AR PL UMing CN", "AR PL UKai CN", "WenQuanYi Micro Hei", "HanaMinA", "HanaMinB"});
    font.setPixelSize(pixelSize);
    return font;
}

// The painter is already scaled to design units, so the width is measured and the text centred in
// those units rather than in image pixels.
void DrawCentred(QPainter& painter, const QString& text, qreal baseline) {
    const qreal width = QFontMetricsF(painter.font()).horizontalAdvance(text);
    painter.drawText(QPointF((CoverDesign::kWidth - width) / 2, baseline), text);
}

}  // namespace

QImage DecodeCover(std::string_view bytes, QSize fit) {
    // The format is detected from the bytes and handed to the reader, which is told not to guess.
    // Only formats CoverFormatOf knows are decoded.
    if (CoverFormatOf(bytes) == CoverFormat::None) return {};
    // fromRawData does not copy, so `bytes` must outlive the reader.
    QByteArray data = QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, QByteArray(CoverFormatName(CoverFormatOf(bytes)).data()));
    reader.setDecideFormatFromContent(false);
    // Reading the size reads only the header. A 5000 by 4000 picture is 20,000,000 pixels, over
    // the 16,777,216 limit, so it is refused.
    const QSize size = reader.size();
    // The header's size is checked before a pixel is decoded.
    if (!size.isValid() || size.isEmpty() ||
        static_cast<qint64>(size.width()) * size.height() > kMaxCoverPixels)
        return {};
    // Qt's allocation limit is in megabytes and applies to every reader in the process. 4096 ×
    // 4096 × 4 bytes is 64 MB, so the limit is set to 65.
    QImageReader::setAllocationLimit(static_cast<int>(kMaxCoverPixels * 4 / (1024 * 1024)) + 1);
    // Each side stays at least one pixel, since fitting a very thin picture could otherwise round
    // one side to zero.
    const QSize scaled = fit.isValid() ? size.scaled(fit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)) : size;
    // A reader that can decode straight to the smaller size (JPEG) does.
    if (scaled.width() < size.width()) reader.setScaledSize(scaled);
    QImage image = reader.read();
    if (image.isNull()) return {};
    // Catches readers that ignored the scaled size, and pictures smaller than `fit`, which are
    // enlarged here.
    if (image.size() != scaled) image = image.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage DrawCover(std::string_view name, std::string_view author, QSize size) {
    const CoverDesign design = DesignCover(GbkToUtf8(name), GbkToUtf8(author));
    // At least 1×1, so an empty size still gives an image that can be painted.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(ToQColor(design.cloth));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Maps the design's kWidth by kHeight coordinates onto the image, stretching each axis on its
    // own when the shapes differ.
    painter.scale(static_cast<qreal>(image.width()) / CoverDesign::kWidth,
                  static_cast<qreal>(image.height()) / CoverDesign::kHeight);
    painter.setPen(QPen(ToQColor(design.frame), CoverDesign::kFrameStroke));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(CoverDesign::kFrameInset, CoverDesign::kFrameInset,
                            CoverDesign::kWidth - 2 * CoverDesign::kFrameInset,
                            CoverDesign::kHeight - 2 * CoverDesign::kFrameInset));
    painter.setFont(CoverFont(CoverDesign::kTitleSize));
    painter.setPen(ToQColor(design.titleInk));
    // Each title line's baseline sits kTitleStep below the one before, starting at kTitleTop.
    for (std::size_t i = 0; i < design.titleLines.size(); ++i)
        DrawCentred(painter, QString::fromStdString(design.titleLines[i]),
                    CoverDesign::kTitleTop + static_cast<qreal>(i) * CoverDesign::kTitleStep);
    if (!design.authorLine.empty()) {
        painter.setFont(CoverFont(CoverDesign::kAuthorSize));
        painter.setPen(ToQColor(design.authorInk));
        DrawCentred(painter, QString::fromStdString(design.authorLine), CoverDesign::kAuthorTop);
    }
    return image;
}

QImage BookCover(std::string_view keptImage, std::string_view name, std::string_view author, QSize fit) {
    if (!keptImage.empty()) {
        QImage picture = DecodeCover(keptImage, fit);
        if (!picture.isNull()) return picture;
    }
    // Reached when there is no kept picture or when DecodeCover refused it.
    return DrawCover(name, author, fit);
}

}  // namespace novel::cover
