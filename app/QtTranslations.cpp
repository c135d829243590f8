/*
 * Picks the locale for Qt's own built-in texts and installs Qt's matching translations into the
 * running application, which owns the translator.
 */
#include "app/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace novel::app {

QLocale QtTranslationLocale(const QLocale& system, bool programTextsChinese) {
    // A Chinese system locale is kept as it is, so zh_TW stays zh_TW; any other language becomes
    // zh_CN.
    if (!programTextsChinese || system.language() == QLocale::Chinese) return system;
    return QLocale(QLocale::Chinese, QLocale::China);
}

QTranslator* InstallQtTranslations(const QLocale& system) {
    QCoreApplication* application = QCoreApplication::instance();
    // Without an application there is no owner for the translator, so nothing is installed.
    if (application == nullptr) return nullptr;
    // "qt" names Qt's translations of every module installed (qtbase's among them).
    auto* translator = new QTranslator(application);
    // Looks in Qt's translations folder for a file named from "qt", "_" and the locale, such as
    // qt_zh_CN.
    if (!translator->load(QtTranslationLocale(system), QStringLiteral("qt"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

}  // namespace novel::app
