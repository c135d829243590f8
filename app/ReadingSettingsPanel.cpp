/*
 * Builds the reader window's settings controls and connects them so every change leaves the panel
 * at once. The seven presentation controls (font, line height, paragraph spacing, width, margins,
 * theme, click-to-turn) all lead to Changed, which rebuilds a whole ChapterPresentation from the
 * controls and passes it to onChanged. Text size, script and full screen are not part of that
 * struct, so each has its own callback. Show and ShowScript load values while showing_ is raised,
 * which silences every one of those paths. Restyle repaints the panel in the window colours of
 * whichever theme is shown or chosen.
 */
#include "app/ReadingSettingsPanel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "runtime/core/Settings.h"
#include "runtime/core/Texts.h"
#include "runtime/gui/DisplayText.h"

namespace novel::app {
namespace {

QString Display(std::string_view text) { return gui::ToDisplay(text); }

// QColor::name() gives the "#rrggbb" form that the style sheets below expect.
QString Css(QRgb colour) { return QColor(colour).name(); }

// The families that hold Chinese characters, as fontconfig lists them.
QStringList ChineseFamilies() {
    // Families are taken for the Simplified Chinese writing system, and duplicates are removed so
    // each family gets one entry in the font box.
    QStringList families = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
    families.removeDuplicates();
    return families;
}

}  // namespace

ReadingSettingsPanel::ReadingSettingsPanel(QWidget& parent) : QFrame(&parent) {
    setObjectName(QStringLiteral("readingSettings"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);

    auto* title = new QLabel(Display(texts::kSettingsTitle), this);
    title->setObjectName(QStringLiteral("panelTitle"));
    auto* close = new QPushButton(Display(texts::kSettingsClose), this);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QPushButton::clicked, this, [this] {
        if (onClose) onClose();
    });
    auto* top = new QHBoxLayout;
    top->addWidget(title);
    top->addStretch();
    top->addWidget(close);

    font_ = new QComboBox(this);
    // The first entry carries an empty string as data, so choosing it makes Changed store an empty
    // font, which means the page's own font.
    font_->addItem(Display(texts::kSettingsPageDefault), QString());
    for (const QString& family : ChineseFamilies()) font_->addItem(family, family);

    size_ = new QSpinBox(this);
    size_->setRange(kSmallestTextSize, kLargestTextSize);
    // The text size is a percentage that steps by 10.
    size_->setSingleStep(10);
    size_->setSuffix(QStringLiteral("%"));

    lineHeight_ = new QDoubleSpinBox(this);
    // Line height is kept in tenths, so the box shows those tenths as a decimal, from 1.2 to 2.4.
    lineHeight_->setRange(kLowestLineHeight / 10.0, kHighestLineHeight / 10.0);
    lineHeight_->setSingleStep(0.1);
    lineHeight_->setDecimals(1);

    paragraphs_ = new QDoubleSpinBox(this);
    // Paragraph spacing is also kept in tenths of a line, so the box runs from 0 to 3.0 lines in
    // half-line steps.
    paragraphs_->setRange(0, kMostParagraphSpacing / 10.0);
    paragraphs_->setSingleStep(0.5);
    paragraphs_->setDecimals(1);
    paragraphs_->setSuffix(Display(texts::kSettingsLinesSuffix));

    // The lowest value stands for the page's own width.
    width_ = new QSpinBox(this);
    // The range starts one below the narrowest width, at 15, and that value shows the special
    // text. Changed maps any value below 16 to 0 (the page's own width), and Show maps 0 back to
    // this minimum.
    width_->setRange(kNarrowestTextWidth - 1, kWidestTextWidth);
    width_->setSpecialValueText(Display(texts::kSettingsPageDefault));
    width_->setSuffix(Display(texts::kSettingsCharactersSuffix));

    margins_ = new QSpinBox(this);
    margins_->setRange(0, kMostMargins);
    margins_->setSingleStep(4);
    margins_->setSuffix(QStringLiteral(" px"));

    // One button a theme, drawn in the theme's own colours.
    themes_ = new QButtonGroup(this);
    auto* themeRow = new QHBoxLayout;
    themeRow->setSpacing(4);
    for (const ReadingTheme theme : kReadingThemes) {
        auto* button = new QPushButton(Display(ThemeName(theme)), this);
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        const ThemeColours c = WindowColoursOf(theme);
        button->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:1px solid %3;"
                                             "border-radius:4px;padding:4px 6px}"
                                             "QPushButton:checked{border:2px solid %4}")
                                  .arg(Css(c.background), Css(c.text), Css(c.border), Css(c.link)));
        // Each button's id is its theme's enum value, so checkedId in Changed and button() in Show
        // convert straight between button and theme.
        themes_->addButton(button, static_cast<int>(theme));
        themeRow->addWidget(button);
    }

    script_ = new QComboBox(this);
    for (const ShownScript script : kShownScripts)
        script_->addItem(Display(ShownScriptName(script)), static_cast<int>(script));

    fullScreen_ = new QCheckBox(Display(texts::kSettingsFullScreen), this);
    clickToTurn_ = new QCheckBox(Display(texts::kSettingsClickToTurn), this);

    auto* form = new QFormLayout;
    form->addRow(Display(texts::kSettingsFont), font_);
    form->addRow(Display(texts::kSettingsSize), size_);
    form->addRow(Display(texts::kSettingsLineHeight), lineHeight_);
    form->addRow(Display(texts::kSettingsParagraphs), paragraphs_);
    form->addRow(Display(texts::kSettingsWidth), width_);
    form->addRow(Display(texts::kSettingsMargins), margins_);
    form->addRow(Display(texts::kSettingsScript), script_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(form);
    layout->addWidget(new QLabel(Display(texts::kSettingsTheme), this));
    layout->addLayout(themeRow);
    layout->addWidget(fullScreen_);
    layout->addWidget(clickToTurn_);

    auto changed = [this] { Changed(); };
    connect(font_, &QComboBox::currentIndexChanged, this, changed);
    connect(lineHeight_, &QDoubleSpinBox::valueChanged, this, changed);
    connect(paragraphs_, &QDoubleSpinBox::valueChanged, this, changed);
    connect(width_, &QSpinBox::valueChanged, this, changed);
    connect(margins_, &QSpinBox::valueChanged, this, changed);
    // idClicked comes only from a click, not from setChecked, so choosing a theme in Show does not
    // reach Changed through this connection.
    connect(themes_, &QButtonGroup::idClicked, this, changed);
    connect(clickToTurn_, &QCheckBox::toggled, this, changed);
    connect(size_, &QSpinBox::valueChanged, this, [this](int percent) {
        // The showing_ guard stops the value set by Show from being sent back as if the reader had
        // changed it.
        if (!showing_ && onTextSize) onTextSize(percent);
    });
    connect(script_, &QComboBox::currentIndexChanged, this, [this] {
        if (!showing_ && onScript) onScript(static_cast<ShownScript>(script_->currentData().toInt()));
    });
    connect(fullScreen_, &QCheckBox::toggled, this, [this](bool on) {
        if (!showing_ && onFullScreen) onFullScreen(on);
    });
    // The panel is styled as Classic until the first Show supplies the real theme.
    Restyle(ReadingTheme::Classic);
    adjustSize();
}

void ReadingSettingsPanel::Show(const ChapterPresentation& p, int textSize, bool fullScreen) {
    // While showing_ is raised, each setter below still emits its signal, but Changed and the
    // other callbacks ignore it. It must be lowered at the end, or every later change by the
    // reader would be lost.
    showing_ = true;
    const QString family = gui::ToDisplay(p.font);
    int index = font_->findData(family);
    if (index < 0) {
        // A family kept from before that is no longer installed stays chosen.
        font_->addItem(family, family);
        index = font_->count() - 1;
    }
    font_->setCurrentIndex(index);
    size_->setValue(textSize);
    lineHeight_->setValue(p.lineHeight / 10.0);
    paragraphs_->setValue(p.paragraphSpacing / 10.0);
    width_->setValue(p.textWidth == 0 ? width_->minimum() : p.textWidth);
    margins_->setValue(p.margins);
    // For an id with no button, the previous checked button stays checked.
    if (QAbstractButton* button = themes_->button(static_cast<int>(p.theme))) button->setChecked(true);
    fullScreen_->setChecked(fullScreen);
    clickToTurn_->setChecked(p.clickToTurn);
    // This call is needed because Changed returns early while showing_ is set, so the panel would
    // otherwise keep its old colours.
    Restyle(p.theme);
    showing_ = false;
}

void ReadingSettingsPanel::ShowScript(ShownScript script) {
    showing_ = true;
    // If the script is not listed, findData gives -1, and the box falls back to its first entry.
    script_->setCurrentIndex(std::max(0, script_->findData(static_cast<int>(script))));
    showing_ = false;
}

void ReadingSettingsPanel::Changed() {
    if (showing_) return;
    ChapterPresentation p;
    // When no button is checked, checkedId is -1, and clamping it to 0 gives Classic, the first
    // theme.
    p.theme = static_cast<ReadingTheme>(std::max(0, themes_->checkedId()));
    p.font = gui::FromDisplay(font_->currentData().toString());
    // Rounding, not truncating, matters here: for example, 1.9 * 10 can come out as 18.999…, which
    // lround makes 19 but a cast would make 18.
    p.lineHeight = static_cast<int>(std::lround(lineHeight_->value() * 10));
    p.paragraphSpacing = static_cast<int>(std::lround(paragraphs_->value() * 10));
    // For example, the special value 15 gives 0, the page's own width, while 40 stays 40
    // characters a line.
    p.textWidth = width_->value() < kNarrowestTextWidth ? 0 : width_->value();
    p.margins = margins_->value();
    p.clickToTurn = clickToTurn_->isChecked();
    // The panel is restyled before onChanged is called, so it already shows the chosen theme when
    // the window applies it.
    Restyle(p.theme);
    if (onChanged) onChanged(p);
}

// The panel in the window's colours: the chapter page's in 经典, the theme's
// otherwise. The theme buttons keep their own.
void ReadingSettingsPanel::Restyle(ReadingTheme theme) {
    // The placeholders map as follows: %1 background, %2 text, %3 border, %4 link (title, ticked
    // boxes, buttons), %5 button (the fields' and buttons' fill), %6 muted (an unticked box's
    // border).
    const ThemeColours c = WindowColoursOf(theme);
    setStyleSheet(
        QStringLiteral("QFrame#readingSettings{background:%1;border:1px solid %3;border-radius:8px}"
                       "QLabel,QCheckBox{color:%2;background:transparent;font-size:13px}"
                       // The tick box drawn here, not by the style: on a dark panel the
                       // style's own box is all but invisible.
                       "QCheckBox::indicator{width:12px;height:12px;border-radius:3px;"
                       "background:%5;border:1px solid %6}"
                       "QCheckBox::indicator:checked{background:%4;border:1px solid %4}"
                       "QLabel#panelTitle{font-size:15px;font-weight:bold;color:%4}"
                       "QComboBox,QSpinBox,QDoubleSpinBox{background:%5;color:%2;"
                       "border:1px solid %3;border-radius:4px;padding:2px 4px;font-size:13px}"
                       "QComboBox QAbstractItemView{background:%5;color:%2}"
                       "QPushButton{background:%5;color:%4;border:1px solid %3;border-radius:10px;"
                       "padding:3px 12px;font-size:13px}")
            .arg(Css(c.background), Css(c.text), Css(c.border), Css(c.link), Css(c.button), Css(c.muted)));
}

}  // namespace novel::app
