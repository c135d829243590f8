#include "runtime/gui/MessageBox.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>

#include "runtime/core/Texts.h"
#include "runtime/gui/DisplayText.h"

namespace novel::gui {
namespace {

// A message box wraps its text at about this width; a text longer than the
// limits below would make it taller than a screen.
constexpr int kWrapWidth = 480;
constexpr qsizetype kMaxCharacters = 1200;
constexpr int kMaxLines = 30;

// The lines `line` takes once wrapped.
int WrappedLines(const QString& line, const QFontMetrics& metrics) {
    return 1 + metrics.horizontalAdvance(line) / kWrapWidth;
}

// The text as it fits on a screen `screenHeight` high: whole when it does,
// otherwise cut after as many lines and characters as fit, with an ellipsis.
QString FittingText(const QString& text, const QFontMetrics& metrics, int screenHeight) {
    // Room for the caption, the button row and the margins.
    const int maxLines = std::clamp((screenHeight - 200) / std::max(1, metrics.lineSpacing()), 3, kMaxLines);
    QString fitting;
    int lines = 0;
    qsizetype start = 0;
    while (start <= text.size()) {
        qsizetype stop = text.indexOf(QLatin1Char('\n'), start);
        if (stop < 0) stop = text.size();
        const QString line = text.mid(start, std::min(stop - start, kMaxCharacters + 1));
        const int used = WrappedLines(line, metrics);
        if (lines + used <= maxLines && fitting.size() + line.size() <= kMaxCharacters &&
            line.size() == stop - start) {
            fitting += line;
            lines += used;
            if (stop == text.size()) return fitting;
            fitting += QLatin1Char('\n');
            start = stop + 1;
            continue;
        }
        // This line does not fit whole: keep the part of it that does.
        qsizetype keep = std::min(line.size(), kMaxCharacters - fitting.size());
        while (keep > 0 && lines + WrappedLines(line.left(keep), metrics) > maxLines) keep = keep * 3 / 4;
        return fitting + line.left(keep) + QStringLiteral("\u2026");
    }
    return fitting;
}

// A run without blanks cannot be wrapped and would widen the box past the
// screen; a zero-width space every so often lets it wrap, unseen.
QString Wrappable(const QString& text) {
    constexpr int kMaxRun = 60;
    QString out;
    out.reserve(text.size());
    int run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        if (run > kMaxRun) {
            out += QChar(0x200B);
            run = 1;
        }
        out += c;
    }
    return out;
}

}  // namespace

std::unique_ptr<QMessageBox> MakeMessageBox(std::string_view text, bool withInformationIcon, QWidget* owner) {
    auto box =
        std::make_unique<QMessageBox>(withInformationIcon ? QMessageBox::Information : QMessageBox::NoIcon,
                                      ToDisplay(texts::kProgramCaption), QString(), QMessageBox::Ok, owner);
    const QScreen* screen =
        owner != nullptr && owner->screen() != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    const int screenHeight = screen != nullptr ? screen->availableGeometry().height() : 600;
    // Plain text keeps the runs of blanks the messages are padded with.
    box->setTextFormat(Qt::PlainText);
    box->setText(Wrappable(FittingText(ToDisplay(text), QFontMetrics(box->font()), screenHeight)));
    return box;
}

QMessageBox* ShowMessage(std::string_view text, bool withInformationIcon, QWidget* owner,
                         std::function<void()> closed) {
    QMessageBox* box = MakeMessageBox(text, withInformationIcon, owner).release();
    // exec() or an application-modal box would stop every other window
    // taking input until it is closed; this one leaves them alone.
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (closed)
        QObject::connect(box, &QDialog::finished, box, [closed = std::move(closed)](int) { closed(); });
    box->show();
    return box;
}

}  // namespace novel::gui
