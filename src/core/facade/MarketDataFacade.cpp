/*
 * Market data for the windows: instruments, watchlist, session settings, depth, market schedules
 * and chart bars, each read from the session found when called. Beyond bridging four
 * notifications, it follows the live session itself. On each login success, followSession drops
 * the three Qt connections made for the previous session. It then connects the new session's
 * price-stream state, price clock and instrument store to this object's signals. Before a login
 * the commands do nothing and the queries give null, 0 or empty values.
 */
#include "facade/MarketDataFacade.h"

#include "facade/FacadeSupport.h"
#include "model/ChartDataStore.h"
#include "model/InstrumentStore.h"
#include "model/StoreEvents.h"
#include "support/NotificationNames.h"

using namespace NotificationNames;
using facade::session;

MarketDataFacade::MarketDataFacade(QObject *parent) : QObject(parent)
{
    facade::bridge(this, WatchlistUpdateNotification, [this](const Notification &) { emit watchlistUpdate(); });
    facade::bridge(this, ItemUpdateNotification, [this](const Notification &) { emit itemUpdate(); });
    facade::bridge(this, MarketSessionScheduleNotification, [this](const Notification &) { emit marketSessionSchedule(); });
    // Each login has a session of its own, made before its login success is posted.
    facade::bridge(this, LoginSuccessNotification, [this](const Notification &) { followSession(); });
}

void MarketDataFacade::followSession()
{
    // Without these, signals from the previous session's objects would still reach this object
    // alongside the new ones. Disconnecting a connection that was never made does nothing and
    // returns false, so the first login needs no special case.
    disconnect(priceStreamConnection_);
    disconnect(priceClockConnection_);
    disconnect(instrumentsConnection_);
    // With no session here, the three connections stay empty until the next login success.
    if (const BusinessBase *s = session()) {
        // Signal-to-signal connections: the session's liveChanged and beat are re-emitted as this
        // object's priceStreamLive and priceClock, with no handler in between.
        priceStreamConnection_ = connect(&s->priceStreamState(), &PriceStreamState::liveChanged, this,
                                         &MarketDataFacade::priceStreamLive);
        priceClockConnection_ = connect(&s->priceClock(), &PriceClock::beat, this, &MarketDataFacade::priceClock);
        // The session's own notification of a status ("WatchlistTableNotification") is not
        // followed as well: the store's row event is the one announcement of the change.
        instrumentsConnection_ = connect(&s->instrumentStore(), &StoreEvents::rowsUpdated, this,
                                         &MarketDataFacade::instrumentsUpdated);
    }
}

bool MarketDataFacade::isPriceStreamLive() const
{
    const BusinessBase *s = session();
    return s && s->priceStreamState().isLive();
}

const InstrumentStore *MarketDataFacade::instrumentStore() const
{
    const BusinessBase *s = session();
    return s ? &s->instrumentStore() : nullptr;
}

ItemDetailsPtr MarketDataFacade::instrument(const QString &itemCode) const
{
    const BusinessBase *s = session();
    return s ? s->instrumentStore().find(itemCode) : nullptr;
}

const ItemDetails *MarketDataFacade::instrumentById(int64_t instrumentId) const
{
    const BusinessBase *s = session();
    return s ? s->instrumentStore().byId(instrumentId) : nullptr;
}

QString MarketDataFacade::itemCode(int32_t instrumentId) const
{
    const BusinessBase *s = session();
    // Empty text without a session.
    return s ? s->getItemCode(instrumentId) : QString();
}

QString MarketDataFacade::instrumentTypeName(int32_t instrumentTypeId) const
{
    const BusinessBase *s = session();
    return s ? s->getInstrumentTypeName(instrumentTypeId) : QString();
}

QList<QPair<QString, QStringList>> MarketDataFacade::symbolTypes() const
{
    const BusinessBase *s = session();
    return s ? s->getSymbolTypes() : QList<QPair<QString, QStringList>>();
}

QStringList MarketDataFacade::watchlist() const
{
    const BusinessBase *s = session();
    return s ? s->watchlist() : QStringList();
}

QStringList MarketDataFacade::knownCodes(const QStringList &codes) const
{
    const BusinessBase *s = session();
    return s ? s->UpdateItemonWatchList(codes) : QStringList();
}

SessionSettingsPtr MarketDataFacade::sessionSettings(int64_t sessionSettingId) const
{
    const BusinessBase *s = session();
    // Session settings are keyed by the id's decimal text, so id 12 is looked up as "12".
    return s ? s->sessionSettings().value(QString::number(sessionSettingId)) : nullptr;
}

SessionSettingsPtr MarketDataFacade::tradeSessionOf(const ItemDetails &item) const
{
    // Uses the item's current trade-session setting id, so the answer follows that field as it
    // changes.
    return sessionSettings(item.CurrentTradeSessionSettingId);
}

QList<SessionSettingsPtr> MarketDataFacade::allSessionSettings() const
{
    const BusinessBase *s = session();
    return s ? s->sessionSettings().values() : QList<SessionSettingsPtr>();
}

QStringList MarketDataFacade::depth(const QString &itemCode, bool buySide) const
{
    const BusinessBase *s = session();
    // Without a session the depth is an empty list for either side.
    if (!s)
        return {};
    return s->marketDepth(itemCode, buySide);
}

bool MarketDataFacade::hasMarketSessionSchedules(uint64_t marketId) const
{
    const BusinessBase *s = session();
    return s && s->checkMarketSessionSchedulesIsAvailable(marketId);
}

QMap<uint64_t, QStringList> MarketDataFacade::marketSessionSchedules(uint64_t marketId) const
{
    const BusinessBase *s = session();
    return s ? s->getMarketSessionSchedulesCollection(marketId) : QMap<uint64_t, QStringList>();
}

QString MarketDataFacade::dayName(uint64_t dayId)
{
    // Static and sessionless, so day names can be read before a login.
    return BusinessBase::getDaysOfTheWeekName(dayId);
}

void MarketDataFacade::saveWatchlist(const QStringList &codes)
{
    // Only stores the codes in the session; the edit is announced separately by
    // announceWatchlistEdited.
    if (BusinessBase *s = session())
        s->SaveItemstoWatchList(codes);
}

void MarketDataFacade::announceWatchlistEdited()
{
    // Posts both names with no object, the table's name first. ItemUpdateNotification comes back
    // through this object's own bridge and raises itemUpdate.
    NotificationCenter &centre = NotificationCenter::defaultCenter();
    centre.postNotification(QString::fromLatin1(WatchlistTableNotification));
    centre.postNotification(QString::fromLatin1(ItemUpdateNotification));
}

void MarketDataFacade::requestMarketSessionSchedule(uint64_t marketId)
{
    // The answer comes back later through the schedule notification, bridged to
    // marketSessionSchedule.
    if (BusinessBase *s = session())
        s->requestSessionSchedule(marketId);
}

const ChartDataStore *MarketDataFacade::chartStore() const
{
    const BusinessBase *s = session();
    return s ? &s->chartDataStore() : nullptr;
}

uint64_t MarketDataFacade::requestChartBars(const QString &itemCode, const QString &interval, int32_t bars)
{
    BusinessBase *s = session();
    // 0 stands for "no request sent" when there is no session.
    return s ? s->requestChartBars(itemCode, interval, bars) : 0;
}
