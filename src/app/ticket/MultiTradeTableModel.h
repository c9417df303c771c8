#pragma once
// The multi-account table of the ticket's left drawer: a tick box, the account id, the
// quantity (editable in ticked rows) and the live available margin. It follows the rows of the
// ticket's form and hands every edit back to the ticket: reload() tells the view row by row (an
// account that came or went, a tick or quantity that changed), marginsChanged() redraws the
// margin of the accounts a beat of the price clock names.
#include "model/ClockBeat.h"
#include "widgets/RowTableModel.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class TradeTicketWindowController;

class MultiTradeTableModel : public RowTableModel {
    Q_OBJECT
public:
    static constexpr int kSelectColumn = 0;
    static constexpr int kAccountColumn = 1;
    static constexpr int kQuantityColumn = 2;
    static constexpr int kMarginColumn = 3;
    // Column identifiers, which are also the language keys of their titles.
    static constexpr char QUANTITY_MT[] = "0027";
    static constexpr char ACCOUNT_ID_MT[] = "0380";
    static constexpr char AVAILABLE_MARGIN_MT[] = "0014";
    static constexpr char SELECT_ACCOUNT_MT[] = "0";

    MultiTradeTableModel(TradeTicketWindowController *ticket, QObject *parent = nullptr);

    // Column identifiers, in column order.
    static QStringList columnIdentifiers();
    void setHeaderTitles();
    void reload();
    // The live column of the accounts the beat names is read again; a margin that moved is redrawn.
    void marginsChanged(const ClockBeat &beat = ClockBeat::all());

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // What a row shows, copied, so that a reload sees which rows changed.
    struct Row {
        QString id;
        int32_t accountId = 0;
        bool ticked = false;
        QString quantity;
        QString margin;
    };
    std::vector<Row> snapshot() const;
    bool isTicked(int row) const;

    TradeTicketWindowController *ticket_;
    QStringList titles_;
    std::vector<Row> rows_;
};
