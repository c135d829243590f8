// Writes the program's pictures, or the picture sheet.
//
//   novel_paint_assets pictures <folder>      PNGs into <folder>, the loading
//                                             animation's frames (blended onto
//                                             white for the GIF) into
//                                             <folder>/loading-frames
//   novel_paint_assets sheet <folder> <png>   the sheet of <folder>'s pictures
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <cstdio>

#include "assets/LoadingAnimation.h"
#include "assets/generator/Painters.h"

using namespace novel::paint;

namespace {

// Reports a failed write on standard error and returns false, so callers can AND the results
// together and still carry on past one failure.
bool Save(const QImage& image, const QString& path) {
    if (image.save(path, "PNG")) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

// GIF keeps one transparent colour only: every visibly covered pixel is
// blended onto white (the list view the indicator is shown over) and made
// opaque; the faintest edge pixels become fully transparent.
QImage MatteOntoWhite(const QImage& frame) {
    // Example: a dot pixel of grey 96 with alpha 128 becomes (96*128 + 255*127)/255 = 175 in
    // integer division, fully opaque; alpha below 24 becomes clear white.
    QImage out(frame.size(), QImage::Format_ARGB32);
    const QImage src = frame.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            const QRgb p = src.pixel(x, y);
            const int a = qAlpha(p);
            if (a < 24) {
                out.setPixel(x, y, qRgba(255, 255, 255, 0));
                continue;
            }
            auto mix = [a](int c) { return (c * a + 255 * (255 - a)) / 255; };
            out.setPixel(x, y, qRgba(mix(qRed(p)), mix(qGreen(p)), mix(qBlue(p)), 255));
        }
    return out;
}

// One mkpath creates the folder and its loading-frames subfolder; only that failure stops at once,
// while later write failures are gathered in ok so every picture is still attempted.
bool WritePictures(const QString& folder) {
    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("loading-frames"))) return false;
    auto path = [&](const char* name) { return dir.filePath(QString::fromLatin1(name)); };
    bool ok = true;
    // These file names must match the ones in the picture table, which reads them back as resource
    // names.
    for (int size : {16, 32, 48, 128})
        ok &= Save(PaintIcon(size), dir.filePath(QStringLiteral("icon-%1.png").arg(size)));
    ok &= Save(PaintSky(), path("main-background.png"));
    ok &= Save(PaintTabStrip(), path("tab-strip.png"));
    const char* states[] = {"normal", "hover", "pressed"};
    const std::pair<CaptionGlyph, const char*> glyphs[] = {{CaptionGlyph::Close, "close"},
                                                           {CaptionGlyph::Maximize, "maximize"},
                                                           {CaptionGlyph::Restore, "restore"},
                                                           {CaptionGlyph::Minimize, "minimize"}};
    // Files are named glyph-state, e.g. restore-pressed.png for Restore in state 3.
    for (const auto& [glyph, name] : glyphs)
        for (int s = 1; s <= 3; ++s)
            ok &=
                Save(PaintCaptionButton(glyph, s),
                     dir.filePath(
                         QStringLiteral("%1-%2.png").arg(QLatin1String(name), QLatin1String(states[s - 1]))));
    ok &= Save(PaintFrame(), path("frame.png"));
    for (int s = 1; s <= 3; ++s)
        ok &= Save(PaintButtonFace(s),
                   dir.filePath(QStringLiteral("button-%1.png").arg(QLatin1String(states[s - 1]))));
    // Three placeholders, ad-a1.png to ad-a3.png, each with its number put into the words.
    for (int n = 1; n <= 3; ++n)
        ok &= Save(PaintAdPlaceholder(QStringLiteral("广告位A%1招租").arg(n)),
                   dir.filePath(QStringLiteral("ad-a%1.png").arg(n)));

    using novel::assets::kLoadingFrameCount;
    using novel::assets::kLoadingFrameSize;
    // The strip keeps every frame's alpha untouched, frame i at x = 40 * i, while each separate
    // frame file is matted onto white for the GIF.
    QImage strip = NewPicture(kLoadingFrameSize * kLoadingFrameCount, kLoadingFrameSize);
    QPainter p(&strip);
    for (int i = 0; i < kLoadingFrameCount; ++i) {
        const QImage frame = PaintLoadingFrame(i);
        p.drawImage(i * kLoadingFrameSize, 0, frame);
        ok &=
            Save(MatteOntoWhite(frame),
                 dir.filePath(QStringLiteral("loading-frames/frame-%1.png").arg(i, 2, 10, QLatin1Char('0'))));
    }
    // The painter is ended before the strip is saved, so all its drawing has reached the image.
    p.end();
    ok &= Save(strip, path("loading-strip.png"));
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    // Set before QGuiApplication is built, so the generator can paint text and images without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The exit code is 0 when every picture was written, 1 if any write failed, and 2 for an
    // unrecognised command line.
    if (args.size() == 3 && args[1] == QLatin1String("pictures")) return WritePictures(args[2]) ? 0 : 1;
    if (args.size() == 4 && args[1] == QLatin1String("sheet"))
        return Save(PaintSheet(args[2]), args[3]) ? 0 : 1;
    std::fprintf(stderr, "usage: %s pictures <folder> | sheet <folder> <sheet.png>\n", argv[0]);
    return 2;
}
