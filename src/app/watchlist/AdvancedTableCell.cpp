/*
 * A list delegate that draws each watchlist row as a dark card. The card shows the code and time,
 * low, spread and high, and sell and buy buttons carrying the bid and ask prices, with an arrow
 * beside each. layoutFor is the single source of geometry: paint uses it to draw, and editorEvent
 * uses it to hit-test mouse releases. This means a click lands on the same buttons that were
 * drawn. The arrow pixmaps are drawn once per name and kept in a static cache.
 */
#include "watchlist/AdvancedTableCell.h"

#include "AppTexts.h"
#include "support/LanguageIds.h"
#include "watchlist/AdvancedWatchlistModel.h"

#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
// Card margins are kMargin on the sides and half of it on the top and bottom, with kInner inside
// the card. kArrow is the logical size of an arrow icon.
constexpr int kMargin = 4;
constexpr int kInner = 10;
constexpr int kArrow = 14;
const QColor kCard(34, 34, 34);
const QColor kCardBorder(64, 64, 64);
const QColor kSellFill(150, 32, 42);
const QColor kBuyFill(22, 110, 56);
const QColor kDimText(170, 170, 170);
} // namespace

AdvancedTableCell::AdvancedTableCell(QObject *parent) : QStyledItemDelegate(parent) {}

// For a 300-wide rect at x 0, the card runs from 4 to 295 and the inner area is 272 wide, starting
// at 14. The labels are then low at 14 (90 wide), spread at 104, and high at 194 (92 wide). Each
// button is half = (272 − 40 − 8) / 2 = 112 wide: sell at 34 to 145, buy at 154 to 265, and the
// buy arrow ends at 285, the inner right edge.
AdvancedTableCell::Layout AdvancedTableCell::layoutFor(const QRect &rect)
{
    Layout l;
    l.card = rect.adjusted(kMargin, kMargin / 2, -kMargin, -kMargin / 2);
    const QRect inner = l.card.adjusted(kInner, 6, -kInner, -8);
    const int line = 22;
    l.symbolTextLabel = QRect(inner.left(), inner.top(), inner.width() * 2 / 3, line);
    // The time rect overlaps the symbol rect across the middle third. The code is drawn
    // left-aligned and the time right-aligned within them.
    l.timeTextLabel = QRect(inner.left() + inner.width() / 3, inner.top(), inner.width() - inner.width() / 3, line);
    const int second = inner.top() + line;
    const int third = inner.width() / 3;
    l.lowTextLabel = QRect(inner.left(), second, third, 18);
    l.spreadTextLabel = QRect(inner.left() + third, second, third, 18);
    l.highTextLabel = QRect(inner.left() + 2 * third, second, inner.width() - 2 * third, 18);
    const int buttonsTop = second + 22;
    const int half = (inner.width() - 2 * (kArrow + 6) - 8) / 2;
    l.sellIndicatorImageView = QRect(inner.left(), buttonsTop + 18, kArrow, kArrow);
    // Button height is inner.bottom() minus buttonsTop, so it is the only part of the layout that
    // depends on the row's height.
    l.sellButton = QRect(inner.left() + kArrow + 6, buttonsTop, half, inner.bottom() - buttonsTop);
    l.buyButton = QRect(l.sellButton.right() + 9, buttonsTop, half, inner.bottom() - buttonsTop);
    l.buyIndicatorImageView = QRect(l.buyButton.right() + 7, buttonsTop + 18, kArrow, kArrow);
    return l;
}

// The width is the offered width, but never less than 300, the width the layout example above is
// based on.
QSize AdvancedTableCell::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(std::max(option.rect.width(), 300), kHeight);
}

// Only the two known names produce an image. Any other name returns a null pixmap and is not
// cached.
QPixmap AdvancedTableCell::arrowImage(const QString &name)
{
    static QHash<QString, QPixmap> made;
    if (made.contains(name))
        return made.value(name);
    const bool up = name == QLatin1String("banner_green_arrow");
    if (!up && name != QLatin1String("banner_red_arrow"))
        return {};
    QPixmap image(kArrow * 2, kArrow * 2); // drawn at twice the size, for dense screens
    // At a ratio of 2, the 28-pixel image counts as 14 logical pixels. The triangle points below
    // are in logical units and fill that 14-pixel square.
    image.setDevicePixelRatio(2);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(up ? QColor(40, 200, 90) : QColor(235, 60, 70));
    QPolygonF triangle;
    if (up)
        triangle << QPointF(kArrow / 2.0, 1) << QPointF(kArrow - 1, kArrow - 2) << QPointF(1, kArrow - 2);
    else
        triangle << QPointF(1, 2) << QPointF(kArrow - 1, 2) << QPointF(kArrow / 2.0, kArrow - 1);
    p.drawPolygon(triangle);
    p.end();
    made.insert(name, image);
    return image;
}

void AdvancedTableCell::paintButton(QPainter *painter, const QRect &rect, const QString &caption, const QString &price,
                                    const QModelIndex &index, const QColor &fill, const QFont &font) const
{
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect), 5, 5);
    painter->fillPath(shape, fill);
    QFont small = font;
    small.setPixelSize(11);
    painter->setFont(small);
    painter->setPen(QColor(255, 255, 255, 200));
    const QRect captionRect(rect.left(), rect.top() + 2, rect.width(), 14);
    painter->drawText(captionRect, Qt::AlignHCenter | Qt::AlignTop, caption);
    // The instrument comes through InstrumentRole as an untyped pointer. Without it, or without a
    // price, only the caption is drawn.
    const auto *item = static_cast<const ItemDetails *>(index.data(AdvancedWatchlistModel::InstrumentRole).value<const void *>());
    if (!item || price.isEmpty())
        return;
    QFont base = font;
    base.setPixelSize(15);
    const PriceAttributedText label = WatchlistFormat::priceLabel(*item, price, base, Qt::white);
    WatchlistFormat::paintPriceLabel(painter, QRectF(rect.adjusted(2, captionRect.height(), -2, 0)), label,
                                     Qt::AlignHCenter);
}

void AdvancedTableCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const Layout l = layoutFor(option.rect);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Prices kept from before a lost connection show faded: they are not current.
    if (index.data(AdvancedWatchlistModel::NotLiveRole).toBool())
        painter->setOpacity(0.45);
    QPainterPath card;
    card.addRoundedRect(QRectF(l.card).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter->fillPath(card, kCard);
    // A selected or focused row gets a 2-pixel border in the palette's highlight colour. Other
    // rows get a 1-pixel grey border.
    const bool current = option.state & (QStyle::State_Selected | QStyle::State_HasFocus);
    painter->setPen(QPen(current ? option.palette.highlight().color() : kCardBorder, current ? 2 : 1));
    painter->drawPath(card);

    QFont bold = option.font;
    bold.setPixelSize(16);
    bold.setBold(true);
    painter->setFont(bold);
    painter->setPen(Qt::white);
    painter->drawText(l.symbolTextLabel, Qt::AlignLeft | Qt::AlignVCenter, index.data(AdvancedWatchlistModel::CodeRole).toString());
    QFont plain = option.font;
    plain.setPixelSize(12);
    painter->setFont(plain);
    painter->setPen(kDimText);
    painter->drawText(l.timeTextLabel, Qt::AlignRight | Qt::AlignVCenter, index.data(AdvancedWatchlistModel::TimeRole).toString());
    painter->drawText(l.lowTextLabel, Qt::AlignLeft | Qt::AlignVCenter, index.data(AdvancedWatchlistModel::LowRole).toString());
    painter->drawText(l.highTextLabel, Qt::AlignRight | Qt::AlignVCenter, index.data(AdvancedWatchlistModel::HighRole).toString());
    painter->drawText(l.spreadTextLabel, Qt::AlignHCenter | Qt::AlignVCenter,
                      appText(QStringLiteral("0130")) + QStringLiteral(" : ")
                          + index.data(AdvancedWatchlistModel::SpreadRole).toString());

    paintButton(painter, l.sellButton, appText(QString::fromLatin1(LanguageIds::k0010)),
                index.data(AdvancedWatchlistModel::BidRole).toString(), index, kSellFill, option.font);
    paintButton(painter, l.buyButton, appText(QString::fromLatin1(LanguageIds::k0009)),
                index.data(AdvancedWatchlistModel::AskRole).toString(), index, kBuyFill, option.font);
    // Arrow values other than UpArrow and DownArrow draw nothing.
    const auto arrow = [&](int value, const QRect &where) {
        if (value == AdvancedWatchlistModel::UpArrow)
            painter->drawPixmap(where, arrowImage(QStringLiteral("banner_green_arrow")));
        else if (value == AdvancedWatchlistModel::DownArrow)
            painter->drawPixmap(where, arrowImage(QStringLiteral("banner_red_arrow")));
    };
    arrow(index.data(AdvancedWatchlistModel::SellArrowRole).toInt(), l.sellIndicatorImageView);
    arrow(index.data(AdvancedWatchlistModel::BuyArrowRole).toInt(), l.buyIndicatorImageView);
    painter->restore();
}

bool AdvancedTableCell::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    // Only a left-button release is handled, and only inside a button's rect. Such a click emits
    // the row and is consumed. Clicks anywhere else on the card go to the base delegate.
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            const Layout l = layoutFor(option.rect);
            const QPoint at = mouse->position().toPoint();
            if (l.buyButton.contains(at)) {
                emit buyButtonClicked(index.row());
                return true;
            }
            if (l.sellButton.contains(at)) {
                emit sellButtonClicked(index.row());
                return true;
            }
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}
