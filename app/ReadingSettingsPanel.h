#pragma once

#include <QFrame>
#include <functional>

#include "app/ReadingLook.h"
#include "app/ShownScript.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;

namespace novel::app {

// The reader window's settings panel: the font (the CJK families installed),
// the text size, line height, paragraph spacing, text width and margins, the
// theme, full screen and page turns by a click. Every change is handed on at
// once (onChanged and the others); the panel keeps nothing itself. It is
// drawn in the colours of the theme chosen (Restyle).
class ReadingSettingsPanel : public QFrame {
    Q_OBJECT
public:
    explicit ReadingSettingsPanel(QWidget& parent);

    // Shows these values, without handing them on.
    void Show(const ChapterPresentation& presentation, int textSize, bool fullScreen);

    std::function<void(const ChapterPresentation&)> onChanged;
    std::function<void(int percent)> onTextSize;
    std::function<void(bool on)> onFullScreen;
    std::function<void()> onClose;
    std::function<void(ShownScript script)> onScript;
    // Shows the characters chosen (简繁转换), without handing them on.
    void ShowScript(ShownScript script);

    // For the tests and the screenshots: the controls by what they set.
    QComboBox* FontBox() const { return font_; }
    QSpinBox* SizeBox() const { return size_; }
    QButtonGroup* Themes() const { return themes_; }
    QCheckBox* FullScreenBox() const { return fullScreen_; }
    QComboBox* ScriptBox() const { return script_; }

private:
    void Restyle(ReadingTheme theme);
    void Changed();

    QComboBox* font_ = nullptr;
    QSpinBox* size_ = nullptr;
    QDoubleSpinBox* lineHeight_ = nullptr;
    QDoubleSpinBox* paragraphs_ = nullptr;
    QSpinBox* width_ = nullptr;
    QSpinBox* margins_ = nullptr;
    QButtonGroup* themes_ = nullptr;
    QCheckBox* fullScreen_ = nullptr;
    QCheckBox* clickToTurn_ = nullptr;
    QComboBox* script_ = nullptr;
    bool showing_ = false;
};

}  // namespace novel::app
