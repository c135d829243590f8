/*
 * Maps a requested font name to an installed family name. ResolveFontFamily first looks the name
 * up among QFontDatabase's families, ignoring letter case. Failing that, it uses the first
 * kStandIns entry whose name list holds the name: that entry's families are tried in order, then
 * the system's general font, then the first installed family. A name in no list, or an empty name,
 * gives an empty result.
 */
#include "gdiplus/FontResolver.h"

#include <QFontDatabase>
#include <QStringList>
#include <initializer_list>

namespace novel::gdiplus {
namespace {

struct StandIn {
    std::initializer_list<const char16_t*> names;
    std::initializer_list<const char*> families;
};

// Sans faces map to WenQuanYi Micro Hei, Song faces to AR PL UMing, and the
// brush scripts to AR PL UKai, the closest installed matches.
const StandIn kStandIns[] = {
    {{u"微软雅黑", u"Microsoft YaHei", u"黑体", u"SimHei"},
     {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "Source Han Sans SC", "Droid Sans Fallback",
      "AR PL UMing CN"}},
    {{u"宋体", u"SimSun", u"新宋体", u"NSimSun"},
     {"AR PL UMing CN", "Noto Serif CJK SC", "Source Han Serif SC", "WenQuanYi Micro Hei",
      "Droid Sans Fallback"}},
    {{u"华文行楷", u"STXingkai", u"楷体", u"KaiTi", u"华文楷体", u"STKaiti"},
     {"AR PL UKai CN", "AR PL UKai TW", "AR PL UMing CN", "WenQuanYi Micro Hei", "Droid Sans Fallback"}},
};

// Returns the database's own spelling, so a request for "wenquanyi micro hei" yields "WenQuanYi
// Micro Hei"; empty when absent.
QString Installed(const QStringList& families, const QString& name) {
    for (const QString& f : families) {
        if (f.compare(name, Qt::CaseInsensitive) == 0) return f;
    }
    return {};
}

}  // namespace

QString ResolveFontFamily(const QString& name) {
    if (name.isEmpty()) return {};
    const QStringList families = QFontDatabase::families();
    if (QString found = Installed(families, name); !found.isEmpty()) return found;
    for (const StandIn& s : kStandIns) {
        bool known = false;
        for (const char16_t* n : s.names)
            known = known || name.compare(QString::fromUtf16(n), Qt::CaseInsensitive) == 0;
        if (!known) continue;
        for (const char* f : s.families) {
            if (QString found = Installed(families, QString::fromLatin1(f)); !found.isEmpty()) return found;
        }
        const QString general = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
        if (QString found = Installed(families, general); !found.isEmpty()) return found;
        // Empty only when no family is installed at all.
        return families.isEmpty() ? QString() : families.front();
    }
    return {};
}

}  // namespace novel::gdiplus
