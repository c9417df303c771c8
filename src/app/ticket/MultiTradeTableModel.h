#pragma once
// The multi-account table of the ticket's left drawer: a tick box, the account id, the
// quantity (editable in ticked rows) and the live available margin. It reads the ticket's rows
// and hands every edit back to the ticket, which owns the rules.
#include <QAbstractTableModel>
#include <QStringList>

class TradeTicketWindowController;

class MultiTradeTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kSelectColumn = 0;
    static constexpr int kAccountColumn = 1;
    static constexpr int kQuantityColumn = 2;
    static constexpr int kMarginColumn = 3;

    MultiTradeTableModel(TradeTicketWindowController *ticket, QObject *parent = nullptr);

    // Column identifiers, in column order.
    static QStringList columnIdentifiers();
    void setHeaderTitles();
    void reload();
    // The live column has moved: only it is redrawn.
    void marginsChanged();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    bool isTicked(int row) const;

    TradeTicketWindowController *ticket_;
    QStringList titles_;
};
