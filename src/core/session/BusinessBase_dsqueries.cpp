// Questions the windows ask of what the data server has sent: access rights over accounts, the
// week's trading sessions of a market, and the executed orders shown.
#include "session/BusinessBase.h"

#include "model/AccountDetails.h"
#include "model/Order.h"
#include "model/SessionScheduleInfo.h"
#include "model/SessionSettings.h"
#include "model/UserAccountMaps.h"
#include "model/UserInfo.h"
#include "support/LanguageIds.h"
#include "support/LanguageString.h"
#include "support/NaturalCompare.h"

#include <algorithm>

// With no user info the id is 0, so only accounts whose primary holder id is 0 can make this true;
// otherwise any one account held by the user is enough.
bool BusinessBase::canShowAERights() const
{
    const int64_t user = userInfo ? int64_t(userInfo->UserId) : 0;
    for (const AccountDetailsPtr &account : getAccountCollection())
        if (account && account->primaryAccountHolderUserid == uint64_t(user))
            return true;
    return false;
}

bool BusinessBase::isUserMappedWithAccount(uint64_t accountId) const
{
    // Every stored map is checked, whoever its user, and null entries never match.
    const QMap<QString, UserAccountMapsPtr> &maps = dataServerResults_.userAccountMaps();
    return std::any_of(maps.cbegin(), maps.cend(),
                       [accountId](const UserAccountMapsPtr &m) { return m && m->accountId == accountId; });
}

QList<UserAccountMapsPtr> BusinessBase::getUserMappedWithAccount(uint64_t accountId) const
{
    // If the account is unknown, primary stays 0 and only maps with user id 0 are left out.
    const AccountDetailsPtr account = accounts_.find(QString::number(accountId));
    // The primary holder's own rights are not for others to edit.
    const uint64_t primary = account ? account->primaryAccountHolderUserid : 0;
    QList<UserAccountMapsPtr> maps;
    for (const UserAccountMapsPtr &m : dataServerResults_.userAccountMaps())
        if (m && m->accountId == accountId && m->userId != primary)
            maps.append(m);
    return maps;
}

// The stored map is changed in place, so anything holding the same pointer sees the new access
// type.
void BusinessBase::updateUserAccountMaps(const UserAccountMaps &edited)
{
    // The user's map to the edited account only: his rights over the others stay.
    const QString id = DataServerResultStore::userMapKey(edited.accountId, edited.userId);
    // If no map is stored under that account and user, the edit is dropped and nothing is
    // announced.
    if (const UserAccountMapsPtr stored = dataServerResults_.userAccountMaps().value(id)) {
        stored->accountAccessTypeId = edited.accountAccessTypeId;
        // Naming the result set and key lets whatever follows the store refresh that one map.
        dataServerResults_.updated(DataServerResultStore::ResultSet::UserAccountMaps, id);
    }
}

bool BusinessBase::checkMarketSessionSchedulesIsAvailable(uint64_t marketId) const
{
    return dataServerResults_.marketSessionSchedules().contains(QString::number(marketId));
}

QMap<uint64_t, QStringList> BusinessBase::getMarketSessionSchedulesCollection(uint64_t marketId) const
{
    QMap<uint64_t, QStringList> week;
    const DataServerResultStore::ScheduleList schedules =
        dataServerResults_.marketSessionSchedules().value(QString::number(marketId));
    for (const SessionScheduleInfoPtr &s : schedules) {
        if (!s)
            continue;
        // Indexing creates the day's entry even when its session turns out unscheduled, so the day
        // still appears and later gets the fallback text.
        QStringList &day = week[s->dayOfTheWeekID];
        // A session whose settings are missing counts as not scheduled.
        const SessionSettingsPtr settings = SessionSettingCollection.value(QString::number(s->tradeSessionSettingID));
        if (settings && settings->isScheduled())
            day.append(QStringLiteral("%1 - %2").arg(s->startTime, s->stopTime));
    }
    // Only days named by some schedule are present; those left with no times get one localized
    // string instead, and days never named stay absent.
    for (QStringList &day : week)
        if (day.isEmpty())
            day.append(LanguageString::stringForKey(QString::fromLatin1(LanguageIds::k10971)));
    return week;
}

QString BusinessBase::getDaysOfTheWeekName(uint64_t dayId)
{
    static const char *const keys[] = {LanguageIds::k0685, LanguageIds::k0686, LanguageIds::k0687, LanguageIds::k0688,
                                       LanguageIds::k0689, LanguageIds::k0690, LanguageIds::k0691};
    // Ids count from 0 over seven keys, so 7 or any higher id gives an empty string.
    if (dayId >= std::size(keys))
        return QStringLiteral("");
    return LanguageString::stringForKey(QString::fromLatin1(keys[dayId]));
}

void BusinessBase::setExecutedPositionState(bool searching)
{
    // This flag picks the source that getExecutedOrderCollection reads.
    isExecutedPositionSearch = searching;
}

void BusinessBase::clearExecutedOrderSearchCollection()
{
    executedOrders_.clear();
}

QList<OrderPtr> BusinessBase::getExecutedOrderCollection() const
{
    QList<OrderPtr> orders;
    // Search results are used while searching; otherwise the open orders come first, followed by
    // their copies.
    if (isExecutedPositionSearch) {
        orders = executedOrders_.rows();
    } else {
        orders = getOpenOrderCollection();
        orders.append(getOpenOrderCollectionCopy());
    }
    // The sort is stable, so orders with equal position ids keep their order, an open order
    // staying ahead of its copy; a null order sorts with an empty id.
    std::stable_sort(orders.begin(), orders.end(), [](const OrderPtr &a, const OrderPtr &b) {
        return NaturalCompare::lessThan(a ? a->OpenPositionId : QString(), b ? b->OpenPositionId : QString());
    });
    return orders;
}
