/*
 * Writes a book's cover as a PNG file. A kept picture is decoded and saved at its own size; when
 * it does not decode, a cover is drawn from the name and author at the design's fixed size. Before
 * either step, Qt's GUI support is started off screen if no application object exists yet.
 */
#include "cover/CoverPng.h"

#include <QGuiApplication>
#include <QImage>
#include <memory>

#include "cover/CoverPictures.h"
#include "export/CoverDesign.h"

namespace novel::cover {
namespace {

// A GUI application for the fonts, off screen, made once when none runs.
void EnsureGuiApplication() {
    if (QCoreApplication::instance() != nullptr) return;
    // A platform the environment already names is left alone; only an unset one becomes offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The arguments are static because QGuiApplication keeps references to argc and argv for its
    // whole life. The application object itself is never deleted.
    static int argc = 1;
    static char name[] = "novel-cli";
    static char* argv[] = {name, nullptr};
    static auto* application = new QGuiApplication(argc, argv);
    (void)application;
}

}  // namespace

CoverPngResult WriteCoverPng(std::string_view keptImage, std::string_view name, std::string_view author,
                             const Path& out) {
    EnsureGuiApplication();
    CoverPngResult result;
    QImage image = DecodeCover(keptImage, QSize());
    if (image.isNull()) {
        image = DrawCover(name, author, QSize(CoverDesign::kWidth, CoverDesign::kHeight));
        result.drawn = true;
    }
    result.written = image.save(QString::fromStdString(out), "PNG");
    if (!result.written) result.error = "cannot write " + out;
    return result;
}

}  // namespace novel::cover
