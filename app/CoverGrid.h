#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "runtime/core/Text.h"

class QWidget;

namespace novel::app {

// One book of the bookshelf's cover view.
struct CoverCard {
    int row = -1;  // the book's list row (0-based), as the list would select it
    Text name;     // GBK, as shown
    Text author;
    Text address;                  // absolute: the key of its kept cover
    std::int64_t placeNumber = 0;  // 0: not read yet
    Text placeTitle;
    int progress = 0;  // percent
    std::int64_t newChapters = 0;
};

// What the reader chose in the grid's head.
struct CoverGridChoice {
    int order = 0;  // index into the orders given to SetOrders
    int group = 0;  // 0: every group, else index + 1 into the groups given
};

// Makes a card's cover at `size`: runs on a thread of the grid's own, never
// on the UI thread.
using CoverLoader = std::function<QImage(const CoverCard& card, QSize size)>;

// The bookshelf as a grid of covers in the main window's list area: each
// book's cover, name, author, "读到 第N章" (the chapter's title on hover), a
// thin progress bar and a badge of new chapters; a head with the order and
// the group shown. Covers are made off the UI thread by the loader, scaled
// once to the card's size, and kept in a bounded cache. Arrows move, Enter
// and a double click open, Delete removes, a right click asks for the menu.
class CoverGrid {
public:
    // The card's cover size and the cell it stands in.
    static constexpr QSize kCoverSize{96, 128};
    static constexpr QSize kCellSize{132, 218};

    explicit CoverGrid(QWidget& parent);
    ~CoverGrid();
    CoverGrid(const CoverGrid&) = delete;
    CoverGrid& operator=(const CoverGrid&) = delete;

    QWidget* Widget() const;
    void SetLoader(CoverLoader loader);
    // The cards shown, in order; the selection goes to the first.
    void SetCards(std::vector<CoverCard> cards);
    const std::vector<CoverCard>& Cards() const;
    // The head's choices: order names, group names (GBK); the chosen ones.
    void SetChoices(const std::vector<Text>& orders, const std::vector<Text>& groups, CoverGridChoice chosen);
    CoverGridChoice Choice() const;
    // The selected card's list row, -1 when none; select the card of a row.
    int SelectedRow() const;
    void SelectRow(int row);
    // Covers made so far and waiting (for tests and benches).
    std::size_t CoversMade() const;
    std::size_t CoversPending() const;
    // The cover made for the book at `address`, null while there is none.
    const QImage* MadeCover(const Text& address) const;
    // Forgets every cover made: the next paint asks the loader again.
    void ForgetCovers();

    std::function<void()> onOpen;
    std::function<void()> onRemove;
    std::function<void(QPoint global)> onMenu;
    std::function<void(CoverGridChoice)> onChoice;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace novel::app
