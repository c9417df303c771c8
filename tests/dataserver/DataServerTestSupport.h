#pragma once
// Builders of data-server answer rows for the tests of the answer readers.
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"' << (text.isNull() ? " (null)" : "");
}

namespace ds_test {

inline QString row(const QStringList &fields)
{
    return fields.join(QChar(0x05));
}

inline QString answer(const QStringList &rows)
{
    return rows.join(QChar(0x06));
}

// A row of `count` fields "0", with the given fields set by position.
inline QStringList fields(int count, std::initializer_list<std::pair<int, QString>> set = {})
{
    QStringList f(count, QStringLiteral("0"));
    for (const auto &[at, value] : set)
        f[at] = value;
    return f;
}

// An open-position row: id, account, instrument, buy, initial and open quantity, price,
// commission, opened at (server time).
inline QString openRow(const QString &id, const QString &account, int instrument, bool buy = true,
                       double initialQty = 1, double qty = 1, double price = 1, double commission = 0,
                       const QString &openedAt = QStringLiteral("20240131235959"))
{
    return row(fields(22, {{0, id}, {1, account}, {2, QString::number(instrument)}, {3, buy ? "1" : "0"},
                           {7, QString::number(initialQty)}, {8, QString::number(qty)},
                           {9, QString::number(price)}, {10, QString::number(commission)},
                           {11, openedAt}, {20, "20240201000000"}, {21, "00010101000000"}}));
}

// A pending-order row: id, account, instrument, order type, remaining quantity, price, limit,
// stop, and the position it protects.
inline QString pendingRow(const QString &id, const QString &account, int instrument, int orderType,
                          double remaining = 1, double price = 1, double limit = 0, double stop = 0,
                          const QString &bracketOf = QString())
{
    return row(fields(29, {{0, id}, {2, account}, {3, QString::number(instrument)}, {4, "1"},
                           {5, QString::number(orderType)}, {6, "1"}, {9, QString::number(remaining)},
                           {10, QString::number(price)}, {11, QString::number(limit)},
                           {12, QString::number(stop)}, {24, "20240131235959"}, {25, bracketOf}}));
}

inline QString settledRow(const QString &id, const QString &account, int instrument, double pl = 0)
{
    return row(fields(18, {{0, id}, {1, account}, {2, QString::number(instrument)}, {6, QString::number(pl)},
                           {7, "20240131235959"}}));
}

inline QString cancelledRow(const QString &id, const QString &account, int instrument, double qty = 1,
                            double price = 1)
{
    return row(fields(18, {{0, id}, {1, QString::number(qty)}, {4, QString::number(instrument)}, {5, account},
                           {7, "20240131235959"}, {9, "1"}, {16, QString::number(price)}}));
}

inline QString equityHitRow(const QString &position, double hitPrice, double pl)
{
    return row(fields(14, {{2, position}, {5, QString::number(hitPrice)}, {7, QString::number(pl)}}));
}

} // namespace ds_test
