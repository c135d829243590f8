#pragma once

#include <QLocale>

class QTranslator;

namespace novel::app {

// The language of Qt's own words (the file dialogs' buttons and labels):
// the program's texts are Chinese, so Chinese, in the system's own form
// (zh_TW, zh_HK) when the system speaks Chinese, else zh_CN. A program
// whose texts were not Chinese would take the system's language.
QLocale QtTranslationLocale(const QLocale& system, bool programTextsChinese = true);

// Installs Qt's translations (Debian's qt6-translations-l10n) for that
// language into the running application, which owns them; null when none
// are installed, and Qt then speaks English.
QTranslator* InstallQtTranslations(const QLocale& system = QLocale::system());

}  // namespace novel::app
