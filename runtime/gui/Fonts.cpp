#include "runtime/gui/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace novel::gui {
namespace {

// Sans faces for the sans names, Ming (song) faces for the song names, brush
// faces for the brush names; each chain falls back to any installed CJK face.
QStringList Candidates(std::string_view name) {
    if (name == kFontSimSun || name == kFontNSimSun)
        return {"AR PL UMing CN", "Noto Serif CJK SC", "WenQuanYi Micro Hei"};
    if (name == kFontXingKai) return {"AR PL UKai CN", "AR PL UMing CN", "WenQuanYi Micro Hei"};
    return {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Droid Sans Fallback", "AR PL UMing CN"};
}

}  // namespace

QString ResolveFontFamily(std::string_view gbkName) {
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : Candidates(gbkName))
        if (installed.contains(family)) return family;
    const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    if (!chinese.isEmpty()) return chinese.front();
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QFont MakeFont(const FontSpec& spec) {
    QFont font(ResolveFontFamily(spec.name));
    font.setPixelSize(spec.pixelSize > 0 ? spec.pixelSize : 12);
    font.setItalic(spec.italic);
    font.setWeight(QFont::Normal);
    return font;
}

}  // namespace novel::gui
