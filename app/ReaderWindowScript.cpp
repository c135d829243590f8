// The reader window's choice of characters (简繁转换).
#include "app/ReaderWindow.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/BrowserPane.h"

namespace novel::app {

void ReaderWindow::SetShownScript(ShownScript script) {
    if (script == state_.shownScript) return;
    state_.shownScript = script;
    if (!KeepShownScript(state_.settings.programFolder, script)) Tell(texts::kSettingsNotSaved);
    if (context_.scriptChanged) context_.scriptChanged();
    // The page shown is served again in the new characters, at its place.
    const QString shown = pane_->Url().fileName();
    if (shown.isEmpty()) return;
    if (ShowsChapter()) restoreFraction_ = pane_->ScrollState().fraction;
    ShowPage(shown.toStdString());
}

}  // namespace novel::app
