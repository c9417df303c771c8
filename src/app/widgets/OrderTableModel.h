#pragma once
// The model behind one order table of the positions panel. It holds a snapshot of its rows,
// taken from a row source (the session's filtered collection of the table), with every record's
// instrument, account and group settings looked up once and the texts of the columns that only a
// reload changes formatted once. The live columns (prices, P/L) are recomputed by
// refreshLiveColumns(), which emits dataChanged for those columns alone.
//
// Rows are known by their record's id. A reload compares the new snapshot with the rows shown and
// tells the view row by row: a record that left is a removed row, a new one an inserted row at its
// place, a record whose texts changed a dataChanged of its row, and a record that an update moved
// in the sort order a moved row. The view's selection, current row and scroll position stay with
// their records, and a table never resets for a change of its records.
//
// Sorting is the model's own: the chosen column and order are kept and applied to every new
// snapshot, so the order stays across reloads without reordering the session's collection. A new
// sort order moves every row at once, as one layout change.
#include "model/AccountDetails.h"
#include "model/ClockBeat.h"
#include "model/GroupInstruments.h"
#include "model/ItemDetails.h"
#include "model/Order.h"

#include "widgets/RowTableModel.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QMap>
#include <QMultiHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <vector>

class OrderTableModel : public RowTableModel {
    Q_OBJECT
public:
    // What a reload reads: the shown records of the table, in the session's order.
    using RowSource = std::function<QList<OrderPtr>()>;

    // How a column's cells sort: by the number behind them, by their text (digit runs by value),
    // or by the time of a "MM/dd/yyyy HH:mm:ss" text.
    enum class SortKind { Text, Number, Time };

    // How a time column shows its "MM/dd/yyyy HH:mm:ss" text: whole, by the narrow-column rule
    // (the time of day alone in a column 135 wide or narrower), or always the time of day.
    enum class TimeText { Whole, NarrowRule, TimeOfDay };

    struct Column {
        const char *key;   // the language key of the title, also the column's identifier
        SortKind sort = SortKind::Text;
        bool live = false; // recomputed by the one-second refresh
        TimeText time = TimeText::Whole;
    };

    // One shown record, with what a reload looked up for it.
    struct Row {
        OrderPtr order;
        QString id;
        ItemDetailsPtr item;               // may be null
        AccountDetailsPtr account;         // may be null
        GroupInstrumentsPtr groupSettings; // may be null
        int32_t decimals = 2;              // price decimals: the instrument's, 2 for none or 0
        QList<QString> texts;              // one per column; live columns filled by the refresh
        QList<double> numbers;             // sort values of the Number columns
        // Live state of the open-positions table's closing-price cell.
        double closingPrice = 0;
        int tick = 0;                      // +1 up, -1 down, 0 unchanged or not coloured
        bool equityHit = false;
    };

    // Roles beyond Qt's: the record id of a row, and a column's identifier (language key).
    static constexpr int RecordIdRole = Qt::UserRole + 1;
    static constexpr int ColumnKeyRole = Qt::UserRole + 2;

    OrderTableModel(QList<Column> columns, QObject *parent = nullptr);

    void setRowSource(RowSource source) { source_ = std::move(source); }
    // Takes a new snapshot from the row source, applies the kept sort and tells the view what
    // changed, row by row.
    void reload();
    // Recomputes the live columns of every row; dataChanged for those columns only.
    void refreshLiveColumns();
    // The clock's refresh: the live columns of the rows whose instrument ticked or whose position's
    // figures changed, and of those still coloured by an earlier tick; dataChanged for those rows.
    void refreshLiveColumns(const ClockBeat &beat);
    // Whether the columns are sortable by the user (the executed table keeps its own order).
    void setSortable(bool sortable) { sortable_ = sortable; }
    bool isSortable() const { return sortable_; }

    // Whether the live columns show current figures. Once the connection is lost they keep
    // their last figures, drawn grey and without tick colours.
    void setLive(bool live);
    bool isLive() const { return live_; }
    // The text colour of a figure that is no longer live.
    static QColor notLiveColour() { return QColor(128, 128, 128); }

    // The narrow-column time rule needs the width a column is drawn at.
    void setColumnWidth(int column, int width);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    const QList<Column> &columns() const { return columns_; }
    int columnOf(const char *key) const;
    const std::vector<Row> &rows() const { return rows_; }
    // Grows with every new set or order of the rows (a reload or a sort), so that what is
    // worked out from the rows can be kept until they change.
    uint64_t rowsVersion() const { return rowsVersion_; }
    // The row of the record with this id, or -1.
    int rowOf(const QString &id) const;
    QString idAt(int row) const;
    OrderPtr orderAt(int row) const;
    // The text a cell shows.
    QString cellText(int row, int column) const;
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

signals:
    // After every reload (the totals of a table follow it).
    void reloaded();
    // After a refresh of the live columns that changed a row.
    void liveColumnsRefreshed();

protected:
    // The id of a record in this table.
    virtual QString recordId(const Order &order) const = 0;
    // Fills the texts of the columns a reload sets (and their Number sort values).
    virtual void fillRow(Row &row) const = 0;
    // Fills the live columns from the records' current values; returns whether a live text
    // changed. `tick` is true on the one-second refresh, which alone moves the tick colours.
    virtual bool refreshRow(Row &row, bool tick)
    {
        Q_UNUSED(row);
        Q_UNUSED(tick);
        return false;
    }
    // Colours and the like of a cell beyond its text.
    virtual QVariant cellRole(const Row &row, int column, int role) const;
    // Whether the next beat announces a refresh whatever it changes in the rows: something the
    // rows are summed from has changed since (the open positions' totals).
    virtual bool totalsDue() const { return false; }
    // Right for numbers, left for texts.
    virtual Qt::Alignment alignment(int column) const;

public:
    // The renderings the order tables share.
    static QString sideText(int32_t tradingMode);       // "B" for 0, else "S"
    static QString orderTypeText(int32_t orderType);    // None, Market, Limit, Stop; else ""
    static QString deliveryModeText(int32_t mode);      // Regular, Intraday, BTST; else "Unknown"
    static QString pendingIdText(const QString &id);    // "-" when there is none
    // Price text of the instrument's decimals (two for none or 0).
    static QString priceText(double value, int32_t decimals);
    // The record's decimal text read as a double; 0 for an empty or unreadable text.
    static double number(const QString &text);
    // A quantity printed from a double without trailing zeros ("2.50" -> "2.5", "3.00" -> "3").
    static QString quantityText(double value);
    // A money figure, "%.2f" without grouping.
    static QString moneyText(double value);
    // The code of the currency the row's account keeps its figures in; empty when unknown.
    static QString currencyOf(const Row &row);

    // A money figure summed over rows whose accounts may keep different currencies: one sum per
    // currency, never one across them.
    class MoneyTotal {
    public:
        void add(const QString &currency, double value) { sums_[currency] += value; }
        // Grouped, "1,234.25", while every row shares one currency; one figure per currency
        // with its code, "1,234.25 USD, -3.00 EUR", once they differ.
        QString text() const;

    private:
        QMap<QString, double> sums_;
    };

protected:
    void setNumber(Row &row, int column, double value) const;

private:
    void lookUp(Row &row) const;
    void sortRows(std::vector<Row> &rows) const;
    bool lessThan(const Row &a, const Row &b) const;
    // Replaces the rows, moving every persistent index to its record's new row (a new sort).
    void replaceRows(std::vector<Row> rows);
    // Turns the shown rows into the next ones by removals, moves, insertions and updates.
    void applyRows(std::vector<Row> next);
    void emitLiveChanged(int firstRow, int lastRow);
    // The rows a beat refreshes (ascending): those of its instruments and positions, and those an
    // earlier beat left coloured by a tick.
    std::vector<int> dueRows(const ClockBeat &beat);

    QList<Column> columns_;
    QList<int> widths_;
    RowSource source_;
    std::vector<Row> rows_;
    uint64_t rowsVersion_ = 0;
    // Where each record and instrument sits among the rows, so that a beat visits only the rows
    // it names instead of hashing every row's record and instrument; made again once the rows
    // change, which they do only through applyRows() and replaceRows() (both bump rowsVersion_).
    struct RowIndex {
        uint64_t rowsVersion = 0;
        bool valid = false;
        QMultiHash<const Order *, int> rowsOfOrder;
        QMultiHash<const ItemDetails *, int> rowsOfItem;
    };
    RowIndex rowIndex_;
    // The rows with a tick colour, while colouredKnown_: a tick changes only in refreshRow(), and
    // only the beat's refresh keeps the list; the others clear colouredKnown_.
    std::vector<int> colouredRows_;
    bool colouredKnown_ = false;
    bool sortable_ = true;
    bool hasLiveColumns_ = false;
    bool live_ = true;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
};
