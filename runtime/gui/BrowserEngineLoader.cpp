#include <QCoreApplication>
#include <QLibrary>
#include <QOpenGLContext>
#include <QStringList>
#include <cstdio>

#include "runtime/core/BuildInfo.h"
#include "runtime/gui/BrowserEngine.h"
#include "runtime/gui/LocalPages.h"

// Qt's program-wide OpenGL share context. The application makes it at start
// when asked to (Qt::AA_ShareOpenGLContexts); the browser draws through
// contexts shared with it. Made only when the browser loads, it costs the
// start of a program that may never show a page nothing.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
QT_END_NAMESPACE

namespace novel::gui {
namespace {

void MakeShareContext() {
    if (qt_gl_global_share_context() != nullptr) return;
    // As the application would have made it; without an OpenGL driver
    // create() fails and the browser draws in software.
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->create();
    qt_gl_set_global_share_context(context);
}

// The program-wide browser: loaded at most once, never unloaded (its
// objects live until the program ends).
struct EngineSlot {
    BrowserEngine* engine = nullptr;
    bool tried = false;
    LocalPageSource source;
};

EngineSlot& Slot() {
    static EngineSlot slot;
    return slot;
}

// Beside the program first (a copy with everything in one folder), then in
// the program's own library folder of an installation, found from the
// program's folder so the installation works wherever it was put, then where
// the build put it (tests and benchmarks run from their own folders).
QStringList ModuleCandidates() {
    const QString programFolder = QCoreApplication::applicationDirPath();
    QStringList candidates{programFolder + QStringLiteral("/" NOVEL_BROWSER_MODULE_NAME),
                           programFolder + QLatin1Char('/') + QLatin1String(kInstalledModuleFolder) +
                               QStringLiteral("/" NOVEL_BROWSER_MODULE_NAME)};
#ifdef NOVEL_BROWSER_MODULE_PATH
    candidates << QStringLiteral(NOVEL_BROWSER_MODULE_PATH);
#endif
    return candidates;
}

BrowserEngine* LoadEngine() {
    using Entry = BrowserEngine* (*)(const char* scheme);
    const std::string scheme(kLocalPageScheme);
    QString reasons;
    MakeShareContext();
    for (const QString& path : ModuleCandidates()) {
        QLibrary module(path);
        module.setLoadHints(QLibrary::PreventUnloadHint);
        if (!module.load()) {
            reasons += QStringLiteral("\n  ") + module.errorString();
            continue;
        }
        if (auto entry = reinterpret_cast<Entry>(module.resolve(kBrowserEngineEntry)))
            return entry(scheme.c_str());
        reasons += QStringLiteral("\n  ") + path + QStringLiteral(": no entry ") +
                   QLatin1String(kBrowserEngineEntry);
    }
    std::fprintf(stderr, "The browser module could not be loaded; pages cannot be shown:%s\n",
                 reasons.toLocal8Bit().constData());
    return nullptr;
}

}  // namespace

BrowserEngine* LoadedBrowserEngine() {
    EngineSlot& slot = Slot();
    if (!slot.tried) {
        slot.tried = true;
        slot.engine = LoadEngine();
        if (slot.engine && slot.source) slot.engine->ServeLocalPages(slot.source);
    }
    return slot.engine;
}

bool BrowserEngineLoaded() { return Slot().engine != nullptr; }

void ServeLocalPagesFrom(LocalPageSource source) {
    EngineSlot& slot = Slot();
    slot.source = std::move(source);
    if (slot.engine) slot.engine->ServeLocalPages(slot.source);
}

}  // namespace novel::gui
