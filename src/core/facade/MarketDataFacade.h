#pragma once
// Market data for the windows: instruments, the watchlist, market depth, trading sessions and
// the market session schedules.
#include "model/ClockBeat.h"
#include "model/ItemDetails.h"
#include "model/SessionSettings.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <cstdint>

class ChartDataStore;
class InstrumentStore;

class MarketDataFacade : public QObject {
    Q_OBJECT
public:
    explicit MarketDataFacade(QObject *parent = nullptr);

    // ---- Queries
    const InstrumentStore *instrumentStore() const; // null before a login
    ItemDetailsPtr instrument(const QString &itemCode) const;
    const ItemDetails *instrumentById(int64_t instrumentId) const;
    QString itemCode(int32_t instrumentId) const;
    // The name of the instrument type; a null text when no such type is loaded.
    QString instrumentTypeName(int32_t instrumentTypeId) const;
    // (type name, its "CODE:Name" entries), one pair per type, by type name.
    QList<QPair<QString, QStringList>> symbolTypes() const;
    // The watchlist's codes, in the user's order.
    QStringList watchlist() const;
    // The codes that name a loaded instrument, in the given order.
    QStringList knownCodes(const QStringList &codes) const;
    // The trading session settings by id, and all of them.
    SessionSettingsPtr sessionSettings(int64_t sessionSettingId) const;
    SessionSettingsPtr tradeSessionOf(const ItemDetails &item) const;
    QList<SessionSettingsPtr> allSessionSettings() const;
    // The depth rows of one side of an instrument, best first; empty when none came.
    QStringList depth(const QString &itemCode, bool buySide) const;
    bool hasMarketSessionSchedules(uint64_t marketId) const;
    // Day of the week -> "start - stop" of each session that day.
    QMap<uint64_t, QStringList> marketSessionSchedules(uint64_t marketId) const;
    static QString dayName(uint64_t dayId);
    // Whether the price stream is connected, so the prices shown are current.
    bool isPriceStreamLive() const;
    // The login's chart answers, shared by every chart; null before a login.
    const ChartDataStore *chartStore() const;

    // ---- Commands
    // Stores the user's new list and moves the subscriptions; raises watchlistUpdate.
    void saveWatchlist(const QStringList &codes);
    // Tells every window showing the watchlist's instruments that the editor saved a list
    // (posts "WatchlistTableNotification", then "ItemUpdateNotification": itemUpdate).
    void announceWatchlistEdited();
    // Asks for a market's session schedules; the answer raises marketSessionSchedule.
    void requestMarketSessionSchedule(uint64_t marketId);
    // Asks for `bars` bars of the instrument; the answer lands in chartStore() under the
    // returned request id (0: nothing was sent).
    uint64_t requestChartBars(const QString &itemCode, const QString &interval, int32_t bars);

signals:
    // "WatchlistUpdateNotification": the watchlist was saved.
    void watchlistUpdate();
    // Instruments changed in place, prices aside (a new trading session from an instrument
    // status, a mark of the watchlist editor): their codes, once per change. A window refreshes
    // the rows of those instruments (follows each login's session).
    void instrumentsUpdated(const QStringList &codes);
    // "ItemUpdateNotification": the watchlist editor saved a new list.
    void itemUpdate();
    // "MarketSessionScheduleNotification".
    void marketSessionSchedule();
    // The price stream was lost or made again (follows each login's session).
    void priceStreamLive(bool live);
    // Once a second (and at once when a login's data is in): the instruments that ticked, the
    // positions and accounts whose figures the session worked out anew. Every window showing
    // live figures refreshes those rows and figures from it (follows each login's session).
    void priceClock(const ClockBeat &beat);

private:
    void followSession();
    QMetaObject::Connection priceStreamConnection_;
    QMetaObject::Connection priceClockConnection_;
    QMetaObject::Connection instrumentsConnection_;
};
