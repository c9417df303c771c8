#pragma once
// Small builders of delimited login data for the loader tests.
#include <QMap>
#include <QString>
#include <QStringList>

namespace logindata_test {

inline QString row(const QStringList &columns)
{
    return columns.join(QChar(0x05));
}

inline QString section(const QStringList &rows)
{
    return rows.join(QChar(0x06));
}

// Sections 0 to the highest index given; the others empty.
inline QString payload(const QMap<int, QString> &sections)
{
    QStringList all(sections.isEmpty() ? 0 : sections.lastKey() + 1);
    for (auto it = sections.begin(); it != sections.end(); ++it)
        all[it.key()] = it.value();
    return all.join(QChar(0x07));
}

// An instrument row of `columns` columns: id, name, code, currency, enabled, type, tick size,
// point, decimal places at their positions, watchable at 13, the rest "0".
inline QStringList instrument(int id, const QString &code, const QString &name, int type,
                              bool watchable = true, bool enabled = true, int columns = 47)
{
    QStringList c(columns, QStringLiteral("0"));
    const QStringList head = {QString::number(id), name, code, "0", enabled ? "1" : "0",
                              QString::number(type), "0.01", "0.01", "2"};
    for (int k = 0; k < head.size() && k < columns; ++k)
        c[k] = head[k];
    if (columns > 13)
        c[13] = watchable ? "1" : "0";
    return c;
}

} // namespace logindata_test
