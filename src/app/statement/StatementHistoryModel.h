#pragma once
// One table of the statement's details tab: its rows are the records of one list of the
// statement shown, its columns named by the language keys of their titles. A new statement is
// applied row by row (rows that left removed, new ones inserted, rows of a new answer redrawn),
// and every cell reads its record and instrument when it is drawn or printed. Rows never
// select. Figures are right-aligned so that their decimals line up, the one-letter side is
// centred, ids and texts stay left, as in the main window's order tables.
#include "model/AccountStatementInfo.h"
#include "model/ItemDetails.h"
#include "widgets/RowTableModel.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class StatementHistoryModel : public RowTableModel {
    Q_OBJECT
public:
    struct Row {
        QString id;                // unique within the table
        OrderPtr order;            // the four order tables
        ItemDetailsPtr item;       // the instruments table
        ItemDetailsPtr instrument; // the statement's instrument of an order row, found once
        // The time column's text when narrow: its date read once, not at every fit and redraw.
        mutable std::optional<QString> timeOfDay;
    };

    // `figureKeys`: the columns that show numbers to be read against each other.
    StatementHistoryModel(QStringList columnKeys, QStringList figureKeys, QObject *parent = nullptr);

    // Shows the statement's list, row by row against the rows shown.
    void reload(std::shared_ptr<const AccountStatementInfo> statement);

    QString columnKey(int column) const { return columnKeys_.value(column); }
    int columnOf(const QString &key) const { return int(columnKeys_.indexOf(key)); }
    const QStringList &columnKeys() const { return columnKeys_; }
    Qt::Alignment alignment(int column) const;
    // The width a time column is drawn at (the view's), which decides its form.
    void setColumnWidthSource(std::function<double(int column)> width) { columnWidth_ = std::move(width); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

protected:
    // The table's records in the statement's order, without ids.
    virtual std::vector<Row> rowsOf(const AccountStatementInfo &statement) const = 0;
    virtual QString recordId(const Row &row) const = 0;
    // The text of a cell; null for a column the table does not list.
    virtual QString cellText(const Row &row, const QString &key, int column) const = 0;

    const AccountStatementInfo &statement() const { return *statement_; }
    static Row orderRow(OrderPtr order, ItemDetailsPtr instrument)
    {
        Row row;
        row.order = std::move(order);
        row.instrument = std::move(instrument);
        return row;
    }
    // The statement's instrument of a record, by its instrument id; null when it has none.
    ItemDetailsPtr statementInstrument(uint64_t instrumentId) const;
    int32_t decimalsOf(const ItemDetailsPtr &item) const { return item ? item->DecimalPlaces : 0; }
    // The record's time as its column shows it at the column's width.
    QString timeText(const Row &row, int column, const QString &dateTime) const;
    double columnWidth(int column) const { return columnWidth_ ? columnWidth_(column) : 0; }

private:
    QStringList columnKeys_;
    QStringList figureKeys_;
    std::shared_ptr<const AccountStatementInfo> statement_;
    std::vector<Row> rows_;
    std::function<double(int)> columnWidth_;
};
