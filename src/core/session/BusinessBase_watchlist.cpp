// The watchlist: kept across logins in the user defaults, one list per user name, built from the
// first instrument type at a user's first login, and moved onto the price stream when the user
// saves a new list.
#include "session/BusinessBase.h"

#include "model/ItemDetails.h"
#include "session/SessionLog.h"
#include "support/LoginInputdata.h"
#include "support/MainThread.h"
#include "support/NotificationCenter.h"
#include "support/NotificationNames.h"
#include "transport/ConnectionBase.h"

#include <QMetaObject>
#include <QSet>
#include <QSettings>

QString BusinessBase::watchlistSettingsKey(const QString &userName)
{
    // QSettings reads "/" and "\" as group separators; the escape character goes first so that
    // two different names never share a key.
    QString key = userName;
    key.replace(u'%', QLatin1String("%25"));
    key.replace(u'/', QLatin1String("%2F"));
    key.replace(u'\\', QLatin1String("%5C"));
    return key;
}

void BusinessBase::storeWatchlist(const QStringList &codes) const
{
    const QString key = watchlistSettingsKey(logindata->userName);
    if (key.isEmpty())
        return;
    QSettings settings;
    settings.setValue(key, codes);
    settings.sync();
}

QStringList BusinessBase::defaultWatchlist() const
{
    const QList<QPair<QString, QStringList>> types = getSymbolTypes();
    if (types.isEmpty())
        return {};
    // The type map is ordered by name, so the first type is the first name in that order.
    QStringList codes;
    for (const QString &entry : types.first().second)
        codes.append(symbolTypeEntryCode(entry));
    return codes;
}

void BusinessBase::LoadItemstoWatchlist()
{
    const QString key = watchlistSettingsKey(logindata->userName);
    const QStringList stored = key.isEmpty() ? QStringList() : QSettings().value(key).toStringList();
    if (!stored.isEmpty()) {
        // Codes the server no longer offers are dropped for good; but login data without any
        // instrument (a refusal's, or one cut short) says nothing about them, and rewriting
        // the list then would empty it.
        selectedSymbols = UpdateItemonWatchList(stored);
        if (!instruments_.isEmpty())
            storeWatchlist(selectedSymbols);
        UpdateItemonAddRemoveList(selectedSymbols);
        return;
    }
    const QStringList defaults = defaultWatchlist();
    if (defaults.isEmpty())
        return;
    selectedSymbols = defaults;
    UpdateItemonAddRemoveList(selectedSymbols);
    storeWatchlist(selectedSymbols);
}

QStringList BusinessBase::UpdateItemonWatchList(const QStringList &codes) const
{
    QStringList kept;
    for (const QString &code : codes)
        if (instruments_.find(code))
            kept.append(code);
    return kept;
}

void BusinessBase::UpdateItemonAddRemoveList(const QStringList &codes)
{
    QStringList marked;
    for (const QString &code : codes) {
        if (const std::shared_ptr<ItemDetails> item = instruments_.find(code)) {
            item->isWatchlistSymbol = true;
            item->isWatchlistSymbolTemp = true;
            marked.append(code);
        }
    }
    instruments_.updated(marked);
}

void BusinessBase::SaveItemstoWatchList(const QStringList &codes)
{
    storeWatchlist(codes);

    const QStringList kept = withOrderItems(codes);
    conn->ProcessSubscribeandUnSubscribeItems(kept, true);
    qCInfo(lcSession).noquote() << "subscribeItems" << kept.join(u',');

    // Still the old list here: what it held beyond the kept set is no longer wanted.
    const QSet<QString> keptSet(kept.cbegin(), kept.cend());
    QStringList dropped = getAllItems();
    dropped.removeIf([&keptSet](const QString &code) { return keptSet.contains(code); });
    if (!dropped.isEmpty())
        conn->ProcessSubscribeandUnSubscribeItems(dropped, false);
    qCInfo(lcSession).noquote() << "unsubscribeItems" << dropped.join(u',');

    selectedSymbols = codes;
    MainThread::post(this, [this] { watchlistUpdateNotification(); });
}

void BusinessBase::watchlistUpdateNotification()
{
    NotificationCenter::defaultCenter().postNotification(
        QString::fromLatin1(NotificationNames::WatchlistUpdateNotification), this);
}
