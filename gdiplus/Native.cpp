/*
 * Holds the Qt-side helpers the wrappers share: a painter set up from a GraphicsNative's state,
 * conversion of GBK text, colours and units, QFont building, text layout in a rectangle, and the
 * one delete for each native type.
 */
#include "gdiplus/Native.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTextLayout>
#include <algorithm>
#include <limits>

#include "gdiplus/GpOwned.h"
#include "runtime/core/Gbk.h"

namespace novel::gdiplus {

SurfacePainter::SurfacePainter(GraphicsNative& g) {
    // With no target, a null target or a failed begin, the painter stays inactive and none of the
    // state below is applied.
    if (g.target == nullptr || g.target->isNull() || !painter_.begin(g.target)) return;
    // Only the high-quality and antialias modes turn antialiasing on; default, high-speed and none
    // leave it off.
    const bool smooth = g.smoothing == SmoothingModeHighQuality || g.smoothing == SmoothingModeAntiAlias ||
                        g.smoothing == SmoothingModeAntiAlias8x8;
    painter_.setRenderHint(QPainter::Antialiasing, smooth);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform,
                           g.interpolation != InterpolationModeNearestNeighbor);
    painter_.setRenderHint(QPainter::TextAntialiasing,
                           g.textHint != TextRenderingHintSingleBitPerPixel &&
                               g.textHint != TextRenderingHintSingleBitPerPixelGridFit);
    painter_.setCompositionMode(g.compositingMode == CompositingModeSourceCopy
                                    ? QPainter::CompositionMode_Source
                                    : QPainter::CompositionMode_SourceOver);
    // The clip is kept in device coordinates, so it goes in before the transform.
    if (g.clip) painter_.setClipPath(*g.clip);
    painter_.setTransform(g.world);
}

QString FromGbk(std::string_view gbk) {
    const std::u16string u16 = GbkToUtf16(gbk);
    return QString(reinterpret_cast<const QChar*>(u16.data()), static_cast<qsizetype>(u16.size()));
}

QColor ToQColor(Argb argb) { return QColor::fromRgba(argb); }

Argb ToArgb(const QColor& colour) { return colour.rgba(); }

float ToPixels(float size, Unit unit) {
    // At 96 pixels per inch: 12 points give 16 pixels, and 1 inch, 300 document units and 25.4
    // millimetres each give 96.
    switch (unit) {
        case UnitPoint:
            return size * 96.0f / 72.0f;
        case UnitInch:
            return size * 96.0f;
        case UnitDocument:
            return size * 96.0f / 300.0f;
        case UnitMillimeter:
            return size * 96.0f / 25.4f;
        default:
            return size;  // world, display and pixel units are pixels here
    }
}

QFont MakeQFont(const QString& family, float pixels, std::int32_t style, TextRenderingHint hint) {
    QFont font(family);
    // Sizes are rounded to whole pixels, never below 1: 0.3 becomes 1 and 12.6 becomes 13.
    font.setPixelSize(std::max(1, qRound(pixels)));
    font.setBold((style & FontStyleBold) != 0);
    font.setItalic((style & FontStyleItalic) != 0);
    font.setUnderline((style & FontStyleUnderline) != 0);
    font.setStrikeOut((style & FontStyleStrikeout) != 0);
    switch (hint) {
        case TextRenderingHintSingleBitPerPixel:
        case TextRenderingHintSingleBitPerPixelGridFit:
            font.setStyleStrategy(QFont::NoAntialias);
            break;
        case TextRenderingHintAntiAlias:
            // Plain antialiasing without fitting glyphs to the pixel grid.
            font.setStyleStrategy(QFont::PreferAntialias);
            font.setHintingPreference(QFont::PreferNoHinting);
            break;
        default:
            font.setStyleStrategy(QFont::PreferAntialias);
            break;
    }
    return font;
}

QFont MakeQFont(const FontNative& font, TextRenderingHint hint) {
    return MakeQFont(font.family, ToPixels(font.emSize, font.unit), font.style, hint);
}

LaidOutText LayOutText(const QFont& font, const QString& text, const QRectF& layout,
                       const StringFormatNative* format) {
    LaidOutText out;
    const std::int32_t flags = format ? format->flags : 0;
    const QFontMetricsF metrics(font);
    // A sixth of the pixel size on each side, e.g. 2 pixels for a 12-pixel font, taken off the
    // wrapping width.
    const qreal pad = font.pixelSize() / 6.0;
    const qreal spacing = metrics.lineSpacing();
    const bool wrap = layout.width() > 0 && (flags & StringFormatFlagsNoWrap) == 0;
    // A rectangle measured for a text must hold it on the same lines: the
    // layout engine keeps widths in 1/64 pixel, so a line exactly as wide as
    // the measured text could otherwise wrap its last character.
    constexpr qreal kFitTolerance = 0.25;
    // Example: a 100-wide rectangle with a 2-pixel pad wraps at 96.25; zero width or NoWrap gives
    // a practically unlimited line.
    const qreal lineWidth = wrap ? std::max<qreal>(layout.width() - 2 * pad + kFitTolerance, 1.0) : 1e7;

    QString body = text;
    // CR LF goes first so it becomes one break, not two; each break then splits lines inside a
    // single paragraph.
    body.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    body.replace(QChar('\n'), QChar::LineSeparator);
    body.replace(QChar('\r'), QChar::LineSeparator);

    QTextLayout engine(body, font);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    engine.setTextOption(option);
    engine.beginLayout();
    struct Raw {
        qreal width;
        int start, length;
    };
    std::vector<Raw> raw;
    for (;;) {
        QTextLine line = engine.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(lineWidth);
        raw.push_back({line.naturalTextWidth(), line.textStart(), line.textLength()});
    }
    engine.endLayout();
    // Empty text yields no lines, so shown is 0 and the bounds are zero-sized.
    if (body.isEmpty()) raw.clear();

    qreal textWidth = 0;
    for (const Raw& r : raw) textWidth = std::max(textWidth, r.width);
    // With a height limit, lines that start below the rectangle are left out.
    std::size_t shown = raw.size();
    if (layout.height() > 0) {
        shown = 0;
        while (shown < raw.size() && shown * spacing < layout.height()) ++shown;
        if ((flags & StringFormatFlagsLineLimit) != 0) {
            while (shown > 0 && shown * spacing > layout.height() + 1e-3) --shown;
        }
    }
    const qreal textHeight = shown * spacing;
    const qreal boxWidth = shown == 0 ? 0 : textWidth + 2 * pad;

    auto offset = [](StringAlignment a, qreal room, qreal used) {
        // A room of zero or less means an unbounded side, so text starts at the edge; otherwise
        // centring 50 pixels in 96 gives an offset of 23.
        if (room <= 0) return 0.0;
        if (a == StringAlignmentCenter) return (room - used) / 2;
        if (a == StringAlignmentFar) return room - used;
        return 0.0;
    };
    const StringAlignment align = format ? format->align : StringAlignmentNear;
    const StringAlignment lineAlign = format ? format->lineAlign : StringAlignmentNear;
    const qreal top = layout.y() + offset(lineAlign, layout.height(), textHeight);
    for (std::size_t i = 0; i < shown; ++i) {
        QString lineText = body.mid(raw[i].start, raw[i].length);
        while (!lineText.isEmpty() && lineText.back() == QChar::LineSeparator) lineText.chop(1);
        const qreal x = layout.x() + pad + offset(align, layout.width() - 2 * pad, raw[i].width);
        out.lines.push_back({QPointF(x, top + i * spacing + metrics.ascent()), lineText});
        // After the loop this is the UTF-16 index just past the last shown line, i.e. how much of
        // the text was placed.
        out.codepointsFitted = raw[i].start + raw[i].length;
    }
    // The box is aligned across the full width and includes the pad on both sides, while each line
    // was aligned within the padded width.
    const qreal left = layout.x() + offset(align, layout.width(), boxWidth);
    out.bounds = QRectF(left, top, boxWidth, textHeight);
    return out;
}

// True only when an application object exists and is a QGuiApplication; a plain QCoreApplication
// or none gives false.
bool FontsReady() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// Each type is complete here, and deleting a null pointer does nothing, so destroying an empty
// wrapper deletes nothing.
void DeleteNative(ImageNative* native) { delete native; }
void DeleteNative(GraphicsNative* native) { delete native; }
void DeleteNative(PenNative* native) { delete native; }
void DeleteNative(BrushNative* native) { delete native; }
void DeleteNative(FontFamilyNative* native) { delete native; }
void DeleteNative(FontNative* native) { delete native; }
void DeleteNative(FontCollectionNative* native) { delete native; }
void DeleteNative(PathNative* native) { delete native; }
void DeleteNative(ImageAttributesNative* native) { delete native; }
void DeleteNative(StringFormatNative* native) { delete native; }

}  // namespace novel::gdiplus
