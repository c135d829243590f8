// The picture sheet: every picture at twice its size with its file name, the
// four tab faces cut from the strip the way the program cuts them, the
// loading animation's frames, and a mock-up of the main window built from
// the pictures, to judge them together.
#include <QFont>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <vector>

#include "assets/generator/Painters.h"

namespace novel::paint {
namespace {

// Width of the whole sheet. Put starts a new row when a cell would reach past 20 pixels short of
// this edge.
constexpr int kSheetWidth = 1500;
const QColor kSheetGround(128, 130, 134);
const QColor kLabel(250, 250, 250);

// Reads `folder/name` and converts it to the same premultiplied ARGB format that NewPicture makes.
// A file that cannot be read gives a null image, which later draws as nothing.
QImage Load(const QString& folder, const QString& name) {
    QImage image(folder + QLatin1Char('/') + name);
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The nine-piece drawing of the skin: corners fixed, edges and centre
// stretched. s is the used part of the picture, c its stretching centre.
void NineGrid(QPainter& p, const QImage& image, QRectF d, QRectF c, QRectF s) {
    // l, t, r and b are the fixed border widths, measured from s to c. For the frame in
    // MockWindow, s = (8,8,16,57) and c = (13,13,2,39), which gives l = 5, t = 5, r = 24 - 15 = 9
    // and b = 65 - 52 = 13.
    const double l = c.x() - s.x(), t = c.y() - s.y();
    const double r = s.right() - c.right(), b = s.bottom() - c.bottom();
    // These are the destination cut lines. The corners keep their source size and the middle takes
    // the rest: for the 714 x 527 frame, xs = 0, 5, 705, 714 and ys = 0, 5, 514, 527.
    const double xs[] = {d.x(), d.x() + l, d.right() - r, d.right()};
    const double ys[] = {d.y(), d.y() + t, d.bottom() - b, d.bottom()};
    const double sx[] = {s.x(), c.x(), c.right(), s.right()};
    const double sy[] = {s.y(), c.y(), c.bottom(), s.bottom()};
    // Each of the nine source cells is scaled into its matching destination cell. The corners are
    // copied 1:1, the edge strips stretch in one direction and the centre stretches in both.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            p.drawImage(QRectF(xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]), image,
                        QRectF(sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]));
}

// The tab faces as the program builds them: a rule over row 32 of the
// normal and hover shapes, then each 16-pixel shape stretched to 80 pixels.
std::vector<QImage> TabFaces(const QImage& strip) {
    // Painting on this copy detaches it from the caller's implicitly shared image, so the strip
    // passed in stays unchanged.
    QImage base = strip;
    {
        // The painter lives in its own block so that it has ended before base is read as a source
        // below.
        QPainter p(&base);
        p.setPen(QPen(palette::kLineBlue, 1.0));
        // Columns 0 to 33 cover the normal shape (0–15) and the hover shape (17–32), but not the
        // pressed shape, which starts at 34.
        p.drawLine(0, 32, 33, 32);
    }
    std::vector<QImage> faces;
    for (int source : {0, 17, 34}) {
        QImage face = NewPicture(80, 39);
        QPainter p(&face);
        // With c one column wide at source + 5, l = 5 and r = 16 - 6 = 10, while t = b = 0 copies
        // rows 1:1. The 80-pixel destination splits at 0, 5, 70 and 80, so column 5 is stretched
        // to 65 pixels.
        NineGrid(p, base, QRectF(0, 0, 80, 39), QRectF(source + 5, 0, 1, 39), QRectF(source, 0, 16, 39));
        faces.push_back(face);
    }
    // The fourth face, the selected one, is the pressed face again.
    faces.push_back(faces[2]);
    return faces;
}

QColor AverageColour(const QImage& image) {
    // A smooth scale down to one pixel blends the whole picture into one colour. That colour keeps
    // its alpha, so callers that need it opaque must set it themselves.
    return image.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixelColor(0, 0);
}

// The window's background as the skin makes it: the picture in the top-left
// corner, its last 100 columns and rows melting into its average colour.
QImage FadedBackground(const QImage& sky, QSize size) {
    QImage out = NewPicture(size.width(), size.height());
    QColor average = AverageColour(sky);
    average.setAlpha(255);
    // The area past the sky picture shows the opaque average colour.
    out.fill(average);
    QPainter p(&out);
    p.drawImage(0, 0, sky);
    // The gradients run from this fully clear copy to the opaque average, so the last 100 columns
    // and rows are covered more and more, fully at the picture's edge.
    QColor clear = average;
    clear.setAlpha(0);
    const int w = sky.width(), h = sky.height();
    // For the 702 x 301 sky, this gradient runs from x = 602 to x = 702, and the bottom one from y
    // = 201 to y = 301. The bottom-right corner gets both, with the bottom gradient painted over
    // the right one.
    QLinearGradient right(w - 100, 0, w, 0);
    right.setColorAt(0, clear);
    right.setColorAt(1, average);
    p.fillRect(QRect(w - 100, 0, 100, h), right);
    QLinearGradient bottom(0, h - 100, 0, h);
    bottom.setColorAt(0, clear);
    bottom.setColorAt(1, average);
    p.fillRect(QRect(0, h - 100, w, 100), bottom);
    return out;
}

void Caption(QPainter& p, const QFont& font, QPointF at, const QString& text, QColor colour) {
    p.setFont(font);
    p.setPen(colour);
    // Drawing text at a point puts the start of its baseline there, so every `at` passed to
    // Caption is a baseline position.
    p.drawText(at, text);
}

QImage MockWindow(const QString& folder) {
    const QSize size(714, 527);
    QImage window = FadedBackground(Load(folder, QStringLiteral("main-background.png")), size);
    QPainter p(&window);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(6, 6, 16, 16), Load(folder, QStringLiteral("icon-16.png")));
    QFont title(QStringLiteral("WenQuanYi Micro Hei"));
    title.setPixelSize(13);
    title.setBold(true);
    Caption(p, title, QPointF(26, 18), QStringLiteral("澜舟小说阅读器 2013 Bate版"), QColor(0, 0, 0, 200));
    // The frame is drawn after the background and title, so its borders lie over them.
    NineGrid(p, Load(folder, QStringLiteral("frame.png")), QRectF(0, 0, 714, 527), QRectF(13, 13, 2, 39),
             QRectF(8, 8, 16, 57));
    // The y of -1 sets both caption buttons one row above the window's top edge. Close starts 39
    // pixels from the right edge and minimize 67.
    p.drawImage(714 - 39, -1, Load(folder, QStringLiteral("close-hover.png")));
    p.drawImage(714 - 67, -1, Load(folder, QStringLiteral("minimize-normal.png")));

    const std::vector<QImage> faces = TabFaces(Load(folder, QStringLiteral("tab-strip.png")));
    const char* captions[] = {"首页",     "玄幻魔法", "武侠仙侠", "都市小说", "历史军事",
                              "网游小说", "科幻小说", "其他小说", "全本小说"};
    QFont kai(QStringLiteral("AR PL UKai CN"));
    kai.setPixelSize(15);
    for (int i = 1; i <= 9; ++i) {
        // Tabs step 79 pixels, so each 80-wide face overlaps its neighbour by one column: tab 1
        // starts at x = 1 and tab 9 runs from 633 to 713.
        const QRect tab(79 * i - 78, 49, 80, 34);
        // Tab 1 uses the selected face and tab 3 the hover face; all others use the normal face.
        // Cutting to 34 rows drops the clear rows 34 to 38.
        QImage face = faces[i == 1 ? 3 : (i == 3 ? 1 : 0)].copy(0, 0, 80, 34);
        {
            QPainter fp(&face);
            fp.setFont(kai);
            fp.setPen(QColor(0, 0, 0, 180));
            fp.drawText(QRect(0, 0, 80, 34), Qt::AlignCenter, QString::fromUtf8(captions[i - 1]));
        }
        // Opacity is set only around each tab and reset afterwards, so later drawing stays opaque.
        // The same 210/255 is used for the "on sky" previews in PaintSheet.
        p.setOpacity(210 / 255.0);
        p.drawImage(tab.topLeft(), face);
        p.setOpacity(1.0);
    }
    // The panel starts at y = 83, right under the 34-row tabs that begin at 49, and stays inside
    // the outer columns 0 and 713.
    p.fillRect(QRect(1, 83, 712, 424), QColor(255, 255, 255, 210));
    for (int n = 0; n < 3; ++n)
        p.drawImage(QPoint(8 + n * 236 + (n == 2 ? 1 : 0), 88 + 1),
                    Load(folder, QStringLiteral("ad-a%1.png").arg(n + 1)));
    QFont heading(QStringLiteral("AR PL UKai CN"));
    heading.setPixelSize(50);
    Caption(p, heading, QPointF(231, 83 + 99 + 52), QStringLiteral("小说搜索"), QColor(255, 255, 255));
    // The box is filled first, then outlined on half-pixel coordinates, so the 1-pixel pen lands
    // exactly on columns 143 and 472 and rows 267 and 292.
    p.fillRect(QRect(144, 268, 328, 24), Qt::white);
    p.setPen(QColor(200, 210, 220));
    p.drawRect(QRectF(143.5, 267.5, 329, 25));
    QFont hint(QStringLiteral("WenQuanYi Micro Hei"));
    hint.setPixelSize(14);
    hint.setItalic(true);
    Caption(p, hint, QPointF(148, 285), QStringLiteral("请输入搜索内容(请输入小说关键字，勿输入全名)"),
            QColor(128, 128, 128));
    const QRectF button(1 + 490, 83 + 184, 80, 25);
    // Here s = (0,0,74,27) and c = (7,9,60,9) give borders l = r = 7 and t = b = 9. In the 80 x 25
    // target at (491,267), the middle row shrinks from 9 to 7 pixels: ys = 267, 276, 283, 292.
    NineGrid(p, Load(folder, QStringLiteral("button-normal.png")), button, QRectF(7, 9, 60, 9),
             QRectF(0, 0, 74, 27));
    QFont ui(QStringLiteral("WenQuanYi Micro Hei"));
    ui.setPixelSize(13);
    p.setFont(ui);
    p.setPen(QColor(0, 0, 0, 180));
    p.drawText(button, Qt::AlignCenter, QStringLiteral("搜索"));
    // The first 40 columns of the loading strip are its first frame.
    p.drawImage(312, 330, Load(folder, QStringLiteral("loading-strip.png")).copy(0, 0, 40, 40));
    Caption(p, ui, QPointF(5, 527 - 6), QStringLiteral("正在检查版本…"), Qt::white);
    QFont small = ui;
    small.setPixelSize(11);
    Caption(p, small, QPointF(433, 527 - 6), QStringLiteral(">Blog   >Qzone"), Qt::white);
    Caption(p, small, QPointF(714 - 180, 527 - 6), QStringLiteral("澜舟小说阅读器 · 仅供学习交流"),
            Qt::white);
    // The painter must end before window is used as a brush below.
    p.end();
    // The window's rounded region.
    QImage shaped = NewPicture(size.width(), size.height());
    QPainter sp(&shaped);
    sp.setRenderHint(QPainter::Antialiasing);
    // The window image becomes a brush aligned at (0,0), so the rounded rectangle with radius 2
    // copies it in place. The pixels outside the rounded corners stay transparent.
    sp.setBrush(QBrush(window));
    sp.setPen(Qt::NoPen);
    sp.drawRoundedRect(QRectF(0, 0, 715, 527), 2, 2);
    return shaped;
}

// Lays pictures out in rows from left to right. x_ and y_ mark where the next cell goes, and
// rowHeight_ is the tallest cell of the current row, its caption included.
class SheetWriter {
public:
    explicit SheetWriter(QPainter& p) : p_(p) {
        label_.setFamily(QStringLiteral("WenQuanYi Micro Hei"));
        label_.setPixelSize(13);
    }

    // Places `image` at `scale` with its name under it, left to right.
    void Put(const QImage& image, const QString& name, int scale = 2) {
        const int w = image.width() * scale, h = image.height() * scale;
        // Cells are at least 120 pixels wide so short captions fit: the 16-pixel icon at scale 2
        // is 32 wide, yet the next cell starts 144 pixels further right.
        const int cellWidth = std::max(w, 120);
        if (x_ + cellWidth > kSheetWidth - 20) NewRow();
        p_.drawImage(QRect(x_, y_, w, h), image);
        Caption(p_, label_, QPointF(x_, y_ + h + 16), name, kLabel);
        x_ += cellWidth + 24;
        // The 26 extra rows leave room for the caption, whose baseline sits 16 rows under the
        // picture.
        rowHeight_ = std::max(rowHeight_, h + 26);
    }

    // A heading always starts a new row. Its text baseline is 18 pixels down, and the next row
    // begins 30 pixels lower.
    void Heading(const QString& text) {
        NewRow();
        QFont f = label_;
        f.setPixelSize(18);
        f.setBold(true);
        Caption(p_, f, QPointF(20, y_ + 18), text, kLabel);
        y_ += 30;
    }

    void NewRow() {
        // The cursor moves down only after something has been placed on the row, so two headings
        // in a row, or the first heading, leave no empty gap.
        if (x_ > 20) y_ += rowHeight_ + 14;
        x_ = 20;
        rowHeight_ = 0;
    }

    // The lowest y in use so far, the current row included.
    int Bottom() const { return y_ + rowHeight_; }

private:
    // A reference to the painter, which must outlive the writer.
    QPainter& p_;
    QFont label_;
    int x_ = 20;
    int y_ = 20;
    int rowHeight_ = 0;
};

}  // namespace

QImage PaintSheet(const QString& folder) {
    // A fixed tall canvas, trimmed at the end to the height actually used.
    QImage sheet(kSheetWidth, 3300, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(kSheetGround);
    QPainter p(&sheet);
    SheetWriter w(p);

    w.Heading(QStringLiteral("Window icon (16, 32, 48, 128)"));
    for (int size : {16, 32, 48, 128})
        w.Put(Load(folder, QStringLiteral("icon-%1.png").arg(size)), QStringLiteral("icon-%1.png").arg(size));

    w.Heading(QStringLiteral("Main background 702 x 301"));
    w.Put(Load(folder, QStringLiteral("main-background.png")), QStringLiteral("main-background.png"));

    w.Heading(QStringLiteral("Tab strip 50 x 39 and the four tab faces 80 x 39 cut from it"));
    const QImage strip = Load(folder, QStringLiteral("tab-strip.png"));
    // The 50 x 39 strip is shown at four times its size.
    w.Put(strip, QStringLiteral("tab-strip.png"), 4);
    const char* faceNames[] = {"face 1 normal", "face 2 hover", "face 3 pressed", "face 4 selected"};
    const std::vector<QImage> faces = TabFaces(strip);
    const QImage sky = Load(folder, QStringLiteral("main-background.png"));
    for (int i = 0; i < 4; ++i) {
        // On the sky behind the tabs, at the tabs' opacity.
        QImage onSky = sky.copy(520, 49, 80, 39);
        QPainter tp(&onSky);
        tp.setOpacity(210 / 255.0);
        tp.drawImage(0, 0, faces[i]);
        // The painter must end before onSky is copied into the sheet.
        tp.end();
        w.Put(faces[i], QString::fromLatin1(faceNames[i]));
        w.Put(onSky, QString::fromLatin1(faceNames[i]) + QStringLiteral(" on sky"));
    }

    w.Heading(QStringLiteral("Caption buttons: normal, hover, pressed"));
    for (const char* name : {"close", "maximize", "restore", "minimize"})
        for (const char* state : {"normal", "hover", "pressed"}) {
            // Twelve files, four glyphs by three states; each file name is also its caption.
            const QString file = QStringLiteral("%1-%2.png").arg(QLatin1String(name), QLatin1String(state));
            w.Put(Load(folder, file), file);
        }

    w.Heading(QStringLiteral("Frame 32 x 72 (at 4x) and push-button faces 74 x 27"));
    w.Put(Load(folder, QStringLiteral("frame.png")), QStringLiteral("frame.png"), 4);
    for (const char* state : {"normal", "hover", "pressed"}) {
        const QString file = QStringLiteral("button-%1.png").arg(QLatin1String(state));
        w.Put(Load(folder, file), file);
    }

    w.Heading(QStringLiteral("Advertisement placeholders 224 x 56"));
    for (int n = 1; n <= 3; ++n)
        w.Put(Load(folder, QStringLiteral("ad-a%1.png").arg(n)), QStringLiteral("ad-a%1.png").arg(n));

    w.Heading(QStringLiteral("Loading animation 40 x 40: every 5th frame of loading.gif"));
    QImageReader gif(folder + QStringLiteral("/loading.gif"));
    // Frames are read until the reader reports none left, and only frames 0, 5, 10 and so on are
    // placed. A file that cannot be read yields no frames and leaves this section empty.
    for (int i = 0; gif.canRead(); ++i) {
        const QImage frame = gif.read();
        if (i % 5 == 0) w.Put(frame, QStringLiteral("frame %1").arg(i));
    }

    w.Heading(QStringLiteral("Mock-up of the main window (1x)"));
    w.Put(MockWindow(folder), QStringLiteral("home page: tabs, panel, ads, button, status line"), 1);
    // Closes the last row: y_ moves down by that row's height plus 14 and rowHeight_ becomes 0, so
    // Bottom() includes the gap.
    w.NewRow();
    p.end();
    return sheet.copy(0, 0, kSheetWidth, w.Bottom() + 20);
}

}  // namespace novel::paint
