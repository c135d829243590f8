/*
 * Builds the contents bar's three child widgets in one row and restyles them for a reading theme.
 * Each widget signal goes to the matching std::function member when one is set, so filter text,
 * order and jumps are left to the owner. The bar remembers only the order shown and the link
 * colour, both needed to redraw its links when the theme changes.
 */
#include "app/ContentsBar.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "runtime/core/Texts.h"
#include "runtime/gui/DisplayText.h"

namespace novel::app {
namespace {

// The "#rrggbb" form of the colour, as style sheets and inline CSS take it.
QString Css(QRgb colour) { return QColor(colour).name(); }

// Each label holds one link, so the handlers ignore the href; it only gives the anchor a value.
QString Link(const char* href, const QString& colour, std::string_view text) {
    return QStringLiteral("<a href=\"%1\" style=\"color:%2;text-decoration:none\">%3</a>")
        .arg(QLatin1String(href), colour, gui::ToDisplay(text));
}

}  // namespace

ContentsBar::ContentsBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("contentsBar"));
    // Needed for the "QWidget#contentsBar" background rule to paint on a plain QWidget subclass.
    setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(10);
    filter_ = new QLineEdit(this);
    filter_->setPlaceholderText(gui::ToDisplay(texts::kContentsFilterHint));
    filter_->setClearButtonEnabled(true);
    filter_->setFixedWidth(170);
    current_ = new QLabel(this);
    order_ = new QLabel(this);
    row->addWidget(filter_);
    row->addWidget(current_);
    row->addWidget(order_);
    connect(filter_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (onFilter) onFilter(text);
    });
    connect(current_, &QLabel::linkActivated, this, [this] {
        if (onCurrent) onCurrent();
    });
    connect(order_, &QLabel::linkActivated, this, [this] {
        if (onReverse) onReverse();
    });
    // This also fills both link labels, which stay empty until then.
    Restyle(ReadingTheme::Classic);
}

void ContentsBar::ShowOrder(bool reversed) {
    // Kept so that Restyle can redraw this link in the new link colour.
    reversed_ = reversed;
    order_->setText(
        Link("order", linkColour_, reversed ? texts::kContentsForwardLink : texts::kContentsReverseLink));
}

void ContentsBar::Restyle(ReadingTheme theme) {
    const ThemeColours c = WindowColoursOf(theme);
    const bool classic = theme == ReadingTheme::Classic;
    // 经典: the contents page's own colours (mulu.css).
    const QString back = classic ? QStringLiteral("#f6f1e7") : Css(c.background);
    const QString text = classic ? QStringLiteral("#3b3a36") : Css(c.text);
    const QString field = classic ? QStringLiteral("#fffdf8") : Css(c.button);
    const QString border = classic ? QStringLiteral("#d9ceb6") : Css(c.border);
    // Set before the two links are redrawn below, since their inline style carries it.
    linkColour_ = classic ? QStringLiteral("#2f5d73") : Css(c.link);
    setStyleSheet(QStringLiteral("QWidget#contentsBar{background:%1}"
                                 "QLabel{background:transparent;font-size:12px}"
                                 "QLineEdit{background:%2;color:%3;border:1px solid %4;border-radius:4px;"
                                 "padding:1px 4px;font-size:12px}")
                      .arg(back, field, text, border));
    current_->setText(Link("current", linkColour_, texts::kContentsCurrentLink));
    ShowOrder(reversed_);
}

}  // namespace novel::app
