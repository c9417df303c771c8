#pragma once
// The cards of the watchlist: one per watched instrument, in the watchlist's order, built from
// the live records when the watched set changes and refreshed on each beat of the price clock. Each card carries its code, update time, day's low and high,
// spread, bid and ask, and an arrow per side: up when the price rose since the card last showed
// it, down when it fell, none when it stayed (a price the card has not shown before keeps the
// side's arrow as it was).
#include "model/ClockBeat.h"
#include "widgets/WatchlistFormat.h"

#include <QAbstractListModel>
#include <QHash>
#include <memory>
#include <vector>

class AdvancedWatchlistModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Arrow { NoArrow = 0, UpArrow = 1, DownArrow = -1 };
    enum Roles {
        CodeRole = Qt::UserRole + 1,
        TimeRole,
        LowRole,
        HighRole,
        SpreadRole,
        BidRole,
        AskRole,
        BuyArrowRole,  // Arrow of the ask
        SellArrowRole, // Arrow of the bid
        InstrumentRole,
        NotLiveRole,   // true once the prices are no longer current
    };

    struct Shown;
    struct Card {
        QString code;
        QString key; // the code and which of the list's entries of it this is
        ItemDetailsPtr item;
        QString time, low, high, spread, bid, ask;
        Arrow buyArrow = NoArrow, sellArrow = NoArrow;
        std::shared_ptr<Shown> shown; // looked up once per reload, never per refresh
    };

    explicit AdvancedWatchlistModel(QObject *parent = nullptr);

    // Rebuilds every card from the watched codes and their live records.
    void reload();
    // The cards whose instrument ticked, and those whose arrows an earlier tick set.
    void refresh(const ClockBeat &beat);
    const std::vector<Card> &cards() const { return cards_; }
    QString codeAt(int row) const;
    // Whether the prices are current; after a lost connection the cards keep their last ones.
    void setDataLive(bool live);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

    struct Shown {
        std::optional<double> bid, ask;
        Arrow buyArrow = NoArrow, sellArrow = NoArrow;
        WatchlistFormat::TimeTextCache time;
    };

private:
    static Arrow arrowOf(double current, std::optional<double> shown, Arrow kept);
    void fill(Card &card);

    std::vector<Card> cards_;
    QHash<QString, std::shared_ptr<Shown>> shown_;
    bool dataLive_ = true;
};
