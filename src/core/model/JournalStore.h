#pragma once
// The session's journal: one text line per order event, oldest first. The id of a line is its
// sequence number as text: "1" for the first line the session ever wrote, counting on across a
// clear(), so a line keeps its id however many lines before it are dropped.
#include "model/StoreEvents.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class JournalStore : public StoreEvents {
    Q_OBJECT
public:
    explicit JournalStore(QObject *parent = nullptr) : StoreEvents(parent) {}

    const QStringList &rows() const { return lines_; }
    int size() const { return int(lines_.size()); }
    bool isEmpty() const { return lines_.isEmpty(); }
    // The id of the line at the row, and the line with the id (null when it is not kept).
    QString idAt(int row) const { return QString::number(firstSequence_ + row); }
    QString find(const QString &id) const;

    // Adds a line at the end: rowsInserted.
    void append(const QString &line);
    // Drops the oldest lines: rowsRemoved.
    void removeOldest(int count);
    void clear();

private:
    QStringList lines_;
    int64_t firstSequence_ = 1; // sequence number of lines_[0]
};
