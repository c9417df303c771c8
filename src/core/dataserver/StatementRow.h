#pragma once
// One row of a statement table with the conversions its columns take. A column the row lacks
// leaves its field alone; a present column is converted leniently and never fails: text is
// kept as received, numbers read what the text begins with (0 when nothing), flags read
// "true", "1", "Y" as true, and data-server times are re-written for display.
#include "protocol/DataSetReader.h"

#include <QList>
#include <QString>
#include <cstdint>

class StatementRow {
public:
    explicit StatementRow(const DataSetRow &row) : row_(row) {}

    bool has(const QString &column) const { return row_.contains(column); }

    void read(const QString &column, QString &field) const;
    void read(const QString &column, int32_t &field) const;
    void read(const QString &column, int64_t &field) const;
    // A 64-bit whole number kept with all its bits.
    void read(const QString &column, uint64_t &field) const;
    void read(const QString &column, double &field) const;
    void read(const QString &column, bool &field) const;
    // "IsBuy" into a side: a buy is 0, a sell 1.
    void readSide(const QString &column, int32_t &tradingMode) const;
    // A data-server time as "MM/dd/yyyy HH:mm:ss" or "MM/dd/yyyy".
    void readDisplayDateTime(const QString &column, QString &field) const;
    void readDisplayDate(const QString &column, QString &field) const;

    // The data-server time ("yyyy-MM-dd'T'HH:mm:ss" with or without ".SSS") at the same clock
    // time in the display pattern; "" for an empty text; the text itself when it is no such time.
    static QString displayDateTime(const QString &text);
    static QString displayDate(const QString &text);

    // The rows of a table in row-number order ("0", "1", ..., "10"), which is document order.
    static QList<const DataSetRow *> inOrder(const DataSetTable &table);

private:
    const QString *find(const QString &column) const;

    const DataSetRow &row_;
};
