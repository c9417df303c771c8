#pragma once
// The session's instruments, by id: the instrument code ("EURUSD"), also the price stream's
// topic. Rows come in the order of their codes. byId() finds an instrument by its numeric
// instrument id (the first in code order when two share one), through a hash kept in step with
// the collection.
//
// The login data replaces the whole set (storeReset); a status change or the advanced
// instrument details update rows (rowsUpdated). Prices change in place and raise nothing.
#include "model/InstrumentIndex.h"
#include "model/ItemDetails.h"
#include "model/StoreEvents.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>

class InstrumentStore : public StoreEvents {
    Q_OBJECT
public:
    using ItemMap = QMap<QString, ItemDetailsPtr>;

    explicit InstrumentStore(QObject *parent = nullptr) : StoreEvents(parent), index_(items_) {}

    const ItemMap &map() const { return items_; }
    QList<ItemDetailsPtr> rows() const { return items_.values(); }
    ItemDetailsPtr find(const QString &code) const { return items_.value(code); }
    bool contains(const QString &code) const { return items_.contains(code); }
    int size() const { return int(items_.size()); }
    bool isEmpty() const { return items_.isEmpty(); }

    // Hashed look-ups for the price stream and the P/L refresh.
    ItemDetails *byCode(QStringView code) const { return index_.byCode(code); }
    ItemDetails *byId(int64_t instrumentId) const { return index_.byId(instrumentId); }
    const InstrumentIndex &index() const { return index_; }

    // Files the instrument under its code: rowsInserted, or rowsUpdated when it replaces one.
    void insert(const ItemDetailsPtr &item);
    void insert(const QString &code, const ItemDetailsPtr &item);
    // Instruments edited in place (status, details; not prices): rowsUpdated.
    void updated(const QStringList &codes);
    void reset(ItemMap items);
    void clear() { reset({}); }

private:
    ItemMap items_;
    InstrumentIndex index_; // over items_; notices every write by itself
};
