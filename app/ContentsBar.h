#pragma once

#include <QWidget>
#include <functional>

#include "app/ReadingLook.h"

class QLabel;
class QLineEdit;

namespace novel::app {

// The reader window's bar over the contents page (with the store on), in
// the window's own look: a box whose words narrow the list to the chapters
// whose title holds them all, a link to the chapter being read and one that
// turns the list's order. It keeps nothing itself: each change is handed on.
class ContentsBar : public QWidget {
    Q_OBJECT
public:
    explicit ContentsBar(QWidget* parent);

    QLineEdit* FilterBox() const { return filter_; }
    // Shows the order the list is in: the link offers the other one.
    void ShowOrder(bool reversed);
    void Restyle(ReadingTheme theme);

    std::function<void(const QString& filter)> onFilter;
    std::function<void()> onCurrent;
    std::function<void()> onReverse;

private:
    QLineEdit* filter_ = nullptr;
    QLabel* current_ = nullptr;
    QLabel* order_ = nullptr;
    bool reversed_ = false;
    QString linkColour_;
};

}  // namespace novel::app
