/*
 * Shows the bookshelf as a grid of cards, each drawn by a custom delegate from a list model that
 * holds the cards: cover, name, author, reading place, progress bar and new-chapter badge. Covers
 * are fetched lazily during painting. Impl::Cover looks in a cost-bounded cache keyed by the
 * card's address; on a miss it queues one loader call on a single-thread pool. The result is
 * posted back to an object on the UI thread, which caches it and repaints. Keys, clicks and the
 * two combo boxes are forwarded to the grid's public callbacks, and SetChoices mutes the combo
 * signals while it refills them. The destructor drains the pool before it deletes the widgets.
 */
#include "app/CoverGrid.h"

#include <QAbstractListModel>
#include <QCache>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QThreadPool>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

#include "runtime/core/Texts.h"
#include "runtime/gui/DisplayText.h"

namespace novel::app {
namespace {

// The window's colours: dark blue letters on white, a warm accent.
const QColor kInk(0x1f, 0x2d, 0x3d);
const QColor kPale(0x6b, 0x77, 0x85);
const QColor kAccent(0xd9, 0x4f, 0x2b);
// kTrack is the ground behind a cover that is missing or narrower than its slot, and the empty
// part of the progress bar; kFill is the filled part.
const QColor kTrack(0xdd, 0xe3, 0xea);
const QColor kFill(0x2f, 0x6d, 0xb5);
const QColor kSelection(0xd6, 0xe6, 0xf7);

// At most this many covers' pixels are kept (about 48 MiB: some thousand covers).
constexpr int kCacheKiB = 48 * 1024;

// A flat model: row i is cards[i]. The delegate paints straight from `cards`, so data() only
// serves tooltips and accessible text. The tooltip is the place's title when there is one, else
// the name.
class CardModel : public QAbstractListModel {
public:
    std::vector<CoverCard> cards;

    // A valid parent means a child level, and this list has none, so it gets zero rows.
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(cards.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // Guards against an index the view still holds after `cards` shrank.
        if (!index.isValid() || index.row() >= static_cast<int>(cards.size())) return {};
        const CoverCard& card = cards[static_cast<std::size_t>(index.row())];
        if (role == Qt::ToolTipRole)
            return card.placeTitle.empty() ? gui::ToDisplay(card.name) : gui::ToDisplay(card.placeTitle);
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return gui::ToDisplay(card.name);
        return {};
    }
    // The begin/end pair makes attached views drop every old index, current one included. That is
    // why SetCards selects the first card again itself.
    void Reset(std::vector<CoverCard> fresh) {
        beginResetModel();
        cards = std::move(fresh);
        endResetModel();
    }
};

// Enter opens, Delete removes; the rest is the list view's (arrows move).
class CardView : public QListView {
public:
    // Left empty, the key falls through to QListView as an ordinary key.
    std::function<void()> onOpen;
    std::function<void()> onRemove;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const int key = event->key();
        // Enter is taken only when a card is current and a handler is set; otherwise the list view
        // gets it.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && currentIndex().isValid() && onOpen) {
            onOpen();
            return;
        }
        if (key == Qt::Key_Delete && currentIndex().isValid() && onRemove) {
            onRemove();
            return;
        }
        QListView::keyPressEvent(event);
    }
};

}  // namespace

// State shared by the grid, its delegate and the background tasks. box and view are QPointers
// because the parent widget may delete them first. order and group are owned by box and used only
// while it lives.
struct CoverGrid::Impl {
    QPointer<QWidget> box;
    QPointer<CardView> view;
    QComboBox* order = nullptr;
    QComboBox* group = nullptr;
    CardModel model;
    CoverLoader loader;
    QCache<QString, QImage> covers{kCacheKiB};
    // Keys of covers whose task is queued or running. It stops a cover being requested again on
    // every repaint.
    std::set<QString> pending;
    // Receives made covers on the UI thread; it outlives every task (the
    // pool is waited for first), whatever happens to the widgets.
    QObject receiver;
    // Declared after receiver, so it is destroyed first, and its threads are finished before
    // receiver goes.
    QThreadPool pool;
    // Set by SetChoices while it refills the combos, so their index changes do not reach onChoice.
    bool quietChoices = false;

    // The card's cover, or nothing yet: then it is asked for once.
    const QImage* Cover(const CoverCard& card) {
        const QString key = gui::ToDisplay(card.address);
        if (const QImage* made = covers.object(key)) return made;
        // The second member of insert() is false when the key is already pending, so a card is
        // requested once however often it paints. Without a loader nothing is queued, and the card
        // stays blank until a loader is set and it repaints.
        if (loader && pending.insert(key).second) {
            // The card and the loader are copied in, so a later SetCards or SetLoader does not
            // change a task already queued.
            pool.start([this, key, card, loader = loader] {
                QImage image = loader(card, kCoverSize);
                // A queued call to receiver, which lives on the UI thread, so `pending`, `covers`
                // and the view are only touched there.
                QMetaObject::invokeMethod(
                    &receiver,
                    [this, key, image] {
                        pending.erase(key);
                        // The cost is in KiB, at least 1. For example, a 96×128 image at 4 bytes
                        // per pixel is 49152 bytes, cost 48, so the 49152 KiB budget holds 1024
                        // such covers. An empty image costs 1 and is kept too, so it is not
                        // requested again until ForgetCovers.
                        const int cost = std::max<int>(1, static_cast<int>(image.sizeInBytes() / 1024));
                        // QCache owns the copy and may evict older covers to make room.
                        covers.insert(key, new QImage(image), cost);
                        // The repaint calls Cover again, which now finds the image in the cache.
                        if (view) view->viewport()->update();
                    },
                    Qt::QueuedConnection);
            });
        }
        // Null until the cover is made; the caller paints the bare slot meanwhile.
        return nullptr;
    }
};

namespace {

// Paints each card by hand into a fixed cell. It reads the card from grid_.model.cards by row
// rather than through data().
class CardDelegate : public QStyledItemDelegate {
public:
    CardDelegate(CoverGrid::Impl& grid, QObject* parent) : QStyledItemDelegate(parent), grid_(grid) {}

    // Every cell has the same size, which matches the view's grid size and its uniform item sizes.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return CoverGrid::kCellSize;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const auto& cards = grid_.model.cards;
        if (index.row() < 0 || index.row() >= static_cast<int>(cards.size())) return;
        const CoverCard& card = cards[static_cast<std::size_t>(index.row())];
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // A 3-pixel inset on each side: a 132×218 cell gives a 126×212 card area.
        const QRect cell = option.rect.adjusted(3, 3, -3, -3);
        if (option.state & QStyle::State_Selected) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(kSelection);
            painter->drawRoundedRect(cell, 6, 6);
        }
        const QSize coverSize = CoverGrid::kCoverSize;
        // The cover slot is centred horizontally and 6 pixels below the top. With a 126-wide area
        // and a 96-wide cover the offset is (126-96)/2 = 15.
        const QRect coverRect(cell.left() + (cell.width() - coverSize.width()) / 2, cell.top() + 6,
                              coverSize.width(), coverSize.height());
        // This may queue a load; the cover only shows on a later paint.
        if (const QImage* cover = grid_.Cover(card)) {
            // The picture kept its shape: centred on a pale ground.
            painter->fillRect(coverRect, kTrack);
            // Centres the image in the slot. For example, a 96×120 image sits 4 pixels below the
            // slot's top, with ground above and below.
            const QRect shown(QPoint(coverRect.left() + (coverRect.width() - cover->width()) / 2,
                                     coverRect.top() + (coverRect.height() - cover->height()) / 2),
                              cover->size());
            painter->drawImage(shown, *cover);
        } else {
            painter->fillRect(coverRect, kTrack);
        }
        painter->setPen(QColor(0, 0, 0, 60));
        painter->setBrush(Qt::NoBrush);
        // Shrunk by one pixel so the 1-pixel outline falls inside the slot.
        painter->drawRect(coverRect.adjusted(0, 0, -1, -1));

        if (card.newChapters > 0) {
            // Counts above 999 show as "999+" so the badge stays narrow.
            const QString count =
                card.newChapters > 999 ? QStringLiteral("999+") : QString::number(card.newChapters);
            QFont font = option.font;
            font.setPixelSize(11);
            font.setBold(true);
            painter->setFont(font);
            // At least 20 wide, else the text's advance plus 5 pixels of padding on each side.
            const int width = std::max(20, QFontMetrics(font).horizontalAdvance(count) + 10);
            // The badge overhangs the cover's top-right corner by about 5 pixels each way. A
            // radius of 9 on an 18-high rect gives rounded ends.
            const QRect badge(coverRect.right() - width + 6, coverRect.top() - 5, width, 18);
            painter->setPen(Qt::NoPen);
            painter->setBrush(kAccent);
            painter->drawRoundedRect(badge, 9, 9);
            painter->setPen(Qt::white);
            painter->drawText(badge, Qt::AlignCenter, count);
        }

        // Text is inset 4 pixels each side, and each line is cut with an ellipsis to fit that
        // width.
        const int textLeft = cell.left() + 4, textWidth = cell.width() - 8;
        int y = coverRect.bottom() + 6;
        QFont nameFont = option.font;
        nameFont.setPixelSize(13);
        nameFont.setBold(true);
        painter->setFont(nameFont);
        painter->setPen(kInk);
        const QFontMetrics nameMetrics(nameFont);
        painter->drawText(QRect(textLeft, y, textWidth, nameMetrics.height()), Qt::AlignHCenter,
                          nameMetrics.elidedText(gui::ToDisplay(card.name), Qt::ElideRight, textWidth));
        y += nameMetrics.height() + 1;
        QFont small = option.font;
        small.setPixelSize(11);
        painter->setFont(small);
        const QFontMetrics smallMetrics(small);
        painter->setPen(kPale);
        painter->drawText(QRect(textLeft, y, textWidth, smallMetrics.height()), Qt::AlignHCenter,
                          smallMetrics.elidedText(gui::ToDisplay(card.author), Qt::ElideRight, textWidth));
        y += smallMetrics.height() + 1;
        // A book with a place shows the read-to text, the chapter number, the tail text and " ·
        // progress%". A book without one shows the not-read text.
        const QString place = card.placeNumber > 0
                                  ? gui::ToDisplay(texts::kShelfReadTo) + QString::number(card.placeNumber) +
                                        gui::ToDisplay(texts::kShelfReadToTail) + QStringLiteral(" · ") +
                                        QString::number(card.progress) + QLatin1Char('%')
                                  : gui::ToDisplay(texts::kShelfNotRead);
        painter->setPen(kInk);
        painter->drawText(QRect(textLeft, y, textWidth, smallMetrics.height()), Qt::AlignHCenter,
                          smallMetrics.elidedText(place, Qt::ElideRight, textWidth));
        y += smallMetrics.height() + 3;
        const QRect track(coverRect.left(), y, coverRect.width(), 3);
        painter->fillRect(track, kTrack);
        // The filled width is the track width times the clamped percent, divided by 100 in
        // integers. For example, 96 × 37 / 100 = 35 pixels.
        painter->fillRect(QRect(track.left(), track.top(),
                                track.width() * std::clamp(card.progress, 0, 100) / 100, track.height()),
                          kFill);
        // Undoes the pen, brush, font and antialiasing, since the painter is shared with the other
        // cells.
        painter->restore();
    }

private:
    // The Impl it draws from. The delegate is parented to the view, and the view goes with box,
    // which the grid's destructor deletes before Impl is destroyed.
    CoverGrid::Impl& grid_;
};

}  // namespace

CoverGrid::CoverGrid(QWidget& parent) : impl_(std::make_unique<Impl>()) {
    Impl& d = *impl_;
    // One thread: covers are made one at a time.
    d.pool.setMaxThreadCount(1);
    d.box = new QWidget(&parent);
    d.box->setObjectName("coverGrid");
    d.box->setAutoFillBackground(true);
    QPalette palette = d.box->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    d.box->setPalette(palette);
    auto* layout = new QVBoxLayout(d.box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* head = new QHBoxLayout();
    head->setContentsMargins(8, 4, 8, 4);
    const auto label = [&](std::string_view text) {
        auto* shown = new QLabel(gui::ToDisplay(text), d.box);
        QPalette ink = shown->palette();
        ink.setColor(QPalette::WindowText, kInk);
        shown->setPalette(ink);
        return shown;
    };
    d.order = new QComboBox(d.box);
    d.order->setObjectName("coverGridOrder");
    d.group = new QComboBox(d.box);
    d.group->setObjectName("coverGridGroup");
    d.group->setMinimumContentsLength(8);
    head->addWidget(label(texts::kShelfSortLabel));
    head->addWidget(d.order);
    head->addSpacing(12);
    head->addWidget(label(texts::kShelfGroupLabel));
    head->addWidget(d.group);
    head->addStretch(1);
    layout->addLayout(head);
    // Created without a parent; adding it to the layout reparents it into box.
    auto* view = new CardView();
    d.view = view;
    view->setObjectName("coverGridView");
    view->setViewMode(QListView::IconMode);
    view->setMovement(QListView::Static);
    view->setResizeMode(QListView::Adjust);
    view->setUniformItemSizes(true);
    // Matches the delegate's size hint so cells tile without gaps.
    view->setGridSize(kCellSize);
    view->setSpacing(0);
    view->setWordWrap(false);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setFrameShape(QFrame::NoFrame);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->setMouseTracking(true);
    view->setModel(&d.model);
    // Parented to the view, so it is deleted with it.
    view->setItemDelegate(new CardDelegate(d, view));
    layout->addWidget(view, 1);
    // The grid's callbacks are looked up when the key comes, so they may be set after
    // construction.
    view->onOpen = [this] {
        if (onOpen) onOpen();
    };
    view->onRemove = [this] {
        if (onRemove) onRemove();
    };
    // The connections use receiver as context, so they end when Impl is destroyed.
    QObject::connect(view, &QListView::doubleClicked, &d.receiver, [this](const QModelIndex& index) {
        if (index.isValid() && onOpen) onOpen();
    });
    QObject::connect(view, &QWidget::customContextMenuRequested, &d.receiver, [this](QPoint at) {
        // A right click selects the card under the pointer first, so the menu acts on it; a click
        // on empty space gets no menu.
        const QModelIndex index = impl_->view->indexAt(at);
        if (!index.isValid()) return;
        impl_->view->setCurrentIndex(index);
        // The position is in viewport coordinates, hence the mapping through the viewport.
        if (onMenu) onMenu(impl_->view->viewport()->mapToGlobal(at));
    });
    // Both combos report through one handler, and it sends the whole current choice.
    const auto chose = [this](int) {
        if (!impl_->quietChoices && onChoice) onChoice(Choice());
    };
    QObject::connect(d.order, &QComboBox::currentIndexChanged, &d.receiver, chose);
    QObject::connect(d.group, &QComboBox::currentIndexChanged, &d.receiver, chose);
    // Hidden until the owner shows Widget().
    d.box->hide();
}

CoverGrid::~CoverGrid() {
    // No task may post after this: the queue goes, the running one ends.
    impl_->pool.clear();
    impl_->pool.waitForDone();
    // Deletes the view and delegate with it. If the parent already deleted box, the QPointer is
    // null and nothing happens.
    delete impl_->box.data();
}

QWidget* CoverGrid::Widget() const { return impl_->box.data(); }

// Affects only covers requested later; covers already cached stay.
void CoverGrid::SetLoader(CoverLoader loader) { impl_->loader = std::move(loader); }

void CoverGrid::SetCards(std::vector<CoverCard> cards) {
    impl_->model.Reset(std::move(cards));
    // On an empty list nothing is selected, and SelectedRow then gives -1.
    if (!impl_->model.cards.empty()) impl_->view->setCurrentIndex(impl_->model.index(0));
}

const std::vector<CoverCard>& CoverGrid::Cards() const { return impl_->model.cards; }

void CoverGrid::SetChoices(const std::vector<Text>& orders, const std::vector<Text>& groups,
                           CoverGridChoice chosen) {
    Impl& d = *impl_;
    d.quietChoices = true;
    d.order->clear();
    for (const Text& order : orders) d.order->addItem(gui::ToDisplay(order));
    d.group->clear();
    d.group->addItem(gui::ToDisplay(texts::kShelfGroupAll));
    for (const Text& group : groups) d.group->addItem(gui::ToDisplay(group));
    // The max keeps the upper bound from falling below 0 when there are no orders.
    d.order->setCurrentIndex(std::clamp(chosen.order, 0, std::max(0, d.order->count() - 1)));
    // Entry 0 is the "every group" entry, so group i of `groups` sits at index i+1 and the count
    // is at least 1.
    d.group->setCurrentIndex(std::clamp(chosen.group, 0, d.group->count() - 1));
    d.quietChoices = false;
}

CoverGridChoice CoverGrid::Choice() const {
    // An empty combo reports -1, which is turned into 0.
    return {std::max(0, impl_->order->currentIndex()), std::max(0, impl_->group->currentIndex())};
}

int CoverGrid::SelectedRow() const {
    const QModelIndex current = impl_->view->currentIndex();
    const auto& cards = impl_->model.cards;
    if (!current.isValid() || current.row() >= static_cast<int>(cards.size())) return -1;
    // Gives the card's list row, not its position in the grid.
    return cards[static_cast<std::size_t>(current.row())].row;
}

void CoverGrid::SelectRow(int row) {
    const auto& cards = impl_->model.cards;
    for (std::size_t i = 0; i < cards.size(); ++i)
        if (cards[i].row == row) impl_->view->setCurrentIndex(impl_->model.index(static_cast<int>(i)));
}

// Counts cached images, empty ones included; evicted ones are not counted.
std::size_t CoverGrid::CoversMade() const { return static_cast<std::size_t>(impl_->covers.count()); }

std::size_t CoverGrid::CoversPending() const { return impl_->pending.size(); }

const QImage* CoverGrid::MadeCover(const Text& address) const {
    // The cache owns the image; a later insert may evict it.
    return impl_->covers.object(gui::ToDisplay(address));
}

// Pending tasks are left alone; their results still land in the cache afterwards.
void CoverGrid::ForgetCovers() {
    impl_->covers.clear();
    impl_->view->viewport()->update();
}

}  // namespace novel::app
