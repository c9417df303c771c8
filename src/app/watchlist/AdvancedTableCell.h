#pragma once
// How a card of the card watchlist is drawn and where its parts sit: the code and update time
// on top, the day's low and high with the spread between them, then the Sell button (titled
// with the bid) and the Buy button (titled with the ask), each beside its arrow. The card is
// painted, not built from widgets, so a thousand cards cost nothing between refreshes; clicks on
// the two buttons are reported by row.
#include <QRect>
#include <QStyledItemDelegate>

class AdvancedTableCell : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kHeight = 129;

    struct Layout {
        QRect card, symbolTextLabel, timeTextLabel, lowTextLabel, highTextLabel, spreadTextLabel;
        QRect sellButton, buyButton, sellIndicatorImageView, buyIndicatorImageView;
    };
    static Layout layoutFor(const QRect &rect);

    explicit AdvancedTableCell(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The arrow pictures, by name: "banner_green_arrow" (up) and "banner_red_arrow" (down).
    static QPixmap arrowImage(const QString &name);

signals:
    void buyButtonClicked(int row);
    void sellButtonClicked(int row);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    void paintButton(QPainter *painter, const QRect &rect, const QString &caption, const QString &price,
                     const QModelIndex &index, const QColor &fill, const QFont &font) const;
};
