#pragma once
// The row-level change signals of a session store, for the table models that show its records.
// Each store says in its header which text of a record is its id. Signals are raised on the main
// thread, after the store has changed, so a slot may read the store at once.
//
// Price ticks raise nothing: the windows refresh their live columns from a one-second timer.
// A row is "updated" when something a table shows other than a price changes: status, quantity,
// brackets, account figures sent by the server.
#include <QObject>
#include <QStringList>

class StoreEvents : public QObject {
    Q_OBJECT
public:
    explicit StoreEvents(QObject *parent = nullptr) : QObject(parent) {}

signals:
    void rowsInserted(const QStringList &ids);
    void rowsUpdated(const QStringList &ids);
    void rowsRemoved(const QStringList &ids);
    // The whole list was replaced (a reload, a new sort order, a clear): read it again.
    void storeReset();
};
