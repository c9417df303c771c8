#pragma once
// The rows of the main watchlist: one per watched instrument, in the watchlist's order. A reload
// takes the watched codes and their instrument records once; the one-second refresh reads the
// records' live figures again and signals only the live columns (bid, ask, time, and the spread,
// day figures and session name when they are shown).
//
// Bid and ask carry a tick: up or down when the price moved since this table last showed it,
// unchanged otherwise. The shown prices are this table's own, so a move is coloured here however
// many other price windows show the same instrument.
#include "model/ClockBeat.h"
#include "widgets/WatchlistFormat.h"

#include "widgets/RowTableModel.h"
#include "widgets/TableColumns.h"

#include <QAbstractTableModel>
#include <QBitArray>
#include <QHash>
#include <QStringList>
#include <memory>
#include <vector>

class WatchlistTableModel : public RowTableModel, public WatchlistColumns {
    Q_OBJECT
public:
    // The same roles as the positions tables: a row's code, a column's identifier.
    static constexpr int CodeRole = Qt::UserRole + 1;
    static constexpr int ColumnKeyRole = Qt::UserRole + 2;
    static constexpr int TickRole = Qt::UserRole + 3;       // int of WatchlistFormat::Tick
    static constexpr int InstrumentRole = Qt::UserRole + 4; // the ItemDetails record, as a pointer

    using Tick = WatchlistFormat::Tick;

    explicit WatchlistTableModel(QObject *parent = nullptr);

    // A new snapshot of the watched codes and their records.
    void reload();
    // Live columns from the records' current values; dataChanged for those columns only.
    void refreshLiveColumns();
    // The clock's refresh: the live columns of the rows whose instrument ticked, and of those
    // still coloured by an earlier tick.
    void refreshLiveColumns(const ClockBeat &beat);
    // The rows of these instruments, every column: they changed in place (their trading session).
    void refreshInstruments(const QStringList &codes);
    // Hidden optional columns are not refreshed.
    void setColumnShown(int column, bool shown);
    // The theme the price labels are coloured for.
    void setTheme(int theme) { theme_ = theme; }
    int theme() const { return theme_; }
    // Whether the prices are current. Once the connection is lost they keep their last values,
    // drawn grey and without tick colours.
    void setDataLive(bool live);
    bool isDataLive() const { return dataLive_; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction; }

    int columnOf(const char *key) const;
    QString columnKey(int column) const;
    QString codeAt(int row) const;
    ItemDetailsPtr instrumentAt(int row) const;
    QString cellText(int row, int column) const;
    Tick tickAt(int row, int column) const;

private:
    // What this table last showed of an instrument: kept across reloads.
    struct Shown {
        std::optional<double> bid, ask;
    };
    struct Row {
        QString code;
        QString key; // the code and which of the list's entries of it this is
        ItemDetailsPtr item;
        QStringList texts;
        Tick bidTick = Tick::Unchanged;
        Tick askTick = Tick::Unchanged;
        QString typeName;
        std::optional<QColor> sessionColour;
        int32_t sessionSettingId = 0; // the session the colour is of
        WatchlistFormat::TimeTextCache time;
        std::shared_ptr<Shown> shown; // looked up once per reload, never per refresh
    };
    QVariant background(const Row &row, int rowIndex, int column) const;
    QVariant foreground(const Row &row, int rowIndex, int column) const;

    QString text(Row &row, int column) const;
    void fillRow(Row &row) const;
    // Live texts and ticks of the row, from its record now; true when its session changed, and
    // with it the colour of its code.
    bool refreshRow(Row &row);
    void emitLiveChanged(int firstRow, int lastRow);

    QList<const char *> keys_;
    QList<bool> live_;
    QBitArray shown_;
    std::vector<Row> rows_;
    void applyRows(std::vector<Row> next);
    QHash<QString, std::shared_ptr<Shown>> shownPrices_;
    int theme_ = 0;
    bool dataLive_ = true;
    int bidColumn_, askColumn_, codeColumn_, imageColumn_;
};
