#pragma once
// The offset sheet's table: one row per opposite position. The check column ticks a row; the
// offset-quantity column of a ticked row is editable (a list of quantities on the step of the
// account's group, or a typed one). Setting either goes back to the sheet, which applies it and
// reloads: the rows whose tick, quantity or P/L changed are redrawn in place, a row that came or
// went is inserted or removed, and the selection stays with its position.
#include "sheets/OffsetPosition.h"
#include "widgets/RowTableModel.h"

#include <QList>
#include <QStringList>
#include <functional>
#include <vector>

class OffsetPositionTableModel : public RowTableModel {
    Q_OBJECT
public:
    static constexpr char CHECK_OFF[] = "0";
    static constexpr char POSITIONID_OFF[] = "0317";
    static constexpr char CLOSEPRICE_OFF[] = "0457";
    static constexpr char TYPE_OFF[] = "0020";
    static constexpr char UNREALIZEDPL_OFF[] = "0139";
    static constexpr char TOTALQTY_OFF[] = "11005";
    static constexpr char QTYAVAILABLE_OFF[] = "10994";
    static constexpr char OFFSETQTY_OFF[] = "10985";

    explicit OffsetPositionTableModel(QObject *parent = nullptr);

    // The sheet's rows and check list, which every reload reads.
    void setRows(const QList<OffsetPositionPtr> *rows, const QList<OffsetPositionPtr> *checked);
    void reload();
    int columnOf(const char *key) const;

    // Called when the user ticks or unticks a row, or sets a row's offset quantity.
    std::function<void(int row)> checkToggled;
    std::function<void(int row, const QString &quantity)> quantitySet;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    // What a row shows, copied, so that a reload sees which rows changed.
    struct Row {
        QString id;
        QStringList texts; // one per column, the check column's empty
        bool checked = false;
        bool loss = false;
    };
    std::vector<Row> snapshot() const;
    bool isChecked(int row) const;
    static QString cellText(const OffsetPosition &row, int column);

    const QList<OffsetPositionPtr> *source_ = nullptr;
    const QList<OffsetPositionPtr> *checked_ = nullptr;
    std::vector<Row> rows_;
};
