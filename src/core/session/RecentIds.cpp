#include "session/RecentIds.h"

#include <QByteArrayView>
#include <QCryptographicHash>
#include <cstring>

RecentIds::Key RecentIds::keyOf(const QString &id)
{
    // A digest made for collisions to be out of reach: an id taken for another's repeat would
    // keep a record from the trader.
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(reinterpret_cast<const char *>(id.constData()), id.size() * qsizetype(sizeof(QChar))),
        QCryptographicHash::Sha256);
    Key key;
    std::memcpy(&key.high, digest.constData(), sizeof key.high);
    std::memcpy(&key.low, digest.constData() + sizeof key.high, sizeof key.low);
    return key;
}

bool RecentIds::contains(const QString &id) const
{
    // Nothing kept yet: nothing to digest.
    return !keys_.isEmpty() && keys_.contains(keyOf(id));
}

void RecentIds::add(const QString &id)
{
    const Key key = keyOf(id);
    if (keys_.contains(key))
        return;
    if (keys_.size() >= kKept) {
        keys_.remove(order_.front());
        order_.pop_front();
    }
    keys_.insert(key);
    order_.push_back(key);
}
