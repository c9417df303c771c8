/*
 * Keeps the data-server query results in their own maps and lists, and announces each change
 * through the set's row events and then resultSetChanged. Keyed sets are filed through file(),
 * which gives a new key room by makeRoom() and records each id's filing age in the set's
 * FilingOrder, so the longest-filed record is dropped first. The lists refuse records past
 * MaxRecordsPerSet and count them in refused_. Market schedules are bounded by their total
 * schedule count rather than by market count, so their room is made by hand. A FilingOrder must be
 * told of every drop and clear so that it names only held ids.
 */
#include "model/DataServerResultStore.h"

#include <QStringList>
#include <utility>

namespace {

// The row id of a record of a set keyed by number.
QString idOf(uint64_t key)
{
    // Gives the same decimal text that drop() parses back with toULongLong, e.g. 42 becomes "42".
    return QString::number(key);
}
QString idOf(const QString &key)
{
    return key;
}

} // namespace

// Forgetting first moves a refiled id to the newest age rather than leaving two ages for one id.
// Each filing takes a new age from next_, so byAge_ never holds a duplicate age.
void DataServerResultStore::FilingOrder::filed(const QString &id)
{
    forget(id);
    byAge_.emplace(next_, id);
    ageOf_.insert(id, next_++);
}

void DataServerResultStore::FilingOrder::forget(const QString &id)
{
    const auto it = ageOf_.constFind(id);
    if (it == ageOf_.constEnd())
        return;
    // The age is erased from byAge_ before its iterator in ageOf_ is erased.
    byAge_.erase(*it);
    ageOf_.erase(it);
}

std::optional<QString> DataServerResultStore::FilingOrder::oldest() const
{
    if (byAge_.empty())
        return std::nullopt;
    // byAge_ is ordered by age, so its first entry is the id filed longest ago.
    return byAge_.begin()->second;
}

void DataServerResultStore::FilingOrder::clear()
{
    byAge_.clear();
    ageOf_.clear();
}

DataServerResultStore::DataServerResultStore(QObject *parent) : QObject(parent) {}

bool DataServerResultStore::isKeyed(ResultSet set)
{
    switch (set) {
    case ResultSet::ResourceSearch:
    case ResultSet::PayGateSettings:
    case ResultSet::ApprovalRequests:
    case ResultSet::FinancialApprovals:
    case ResultSet::UserAccountMaps:
    case ResultSet::MarketSessionSchedules:
        return true;
    case ResultSet::FinancialTransactions:
    case ResultSet::BankDetails:
    case ResultSet::SessionSchedules:
        return false;
    }
    // Reached only for a value outside the enumerators.
    return false;
}

template <typename Map>
void DataServerResultStore::file(ResultSet set, Map &map, const typename Map::key_type &key,
                                 const typename Map::mapped_type &record)
{
    const QString id = idOf(key);
    // Only a new key needs room; a replaced record keeps the count the same.
    const bool replaced = map.contains(key);
    if (!replaced)
        makeRoom(set, 1);
    map.insert(key, record);
    filingOrders_[int(set)].filed(id);
    announceFiled(set, id, replaced);
}

void DataServerResultStore::makeRoom(ResultSet set, qsizetype needed)
{
    QStringList dropped;
    FilingOrder &order = filingOrders_[int(set)];
    // For example, a set holding 10000 records with needed 1 gives 10001 > 10000, so one oldest
    // record is dropped and the loop stops at 9999 + 1. A negative need, from a shorter market
    // list, drops nothing. The loop also stops if the order names no more ids.
    while (sizeOf(set) + needed > MaxRecordsPerSet) {
        const std::optional<QString> oldest = order.oldest();
        if (!oldest)
            break;
        // dropped_ counts records rather than ids, so one market's list adds its whole schedule
        // count.
        dropped_ += uint64_t(drop(set, *oldest));
        order.forget(*oldest);
        dropped << *oldest;
    }
    if (!dropped.isEmpty())
        emit events(set).rowsRemoved(dropped);
}

qsizetype DataServerResultStore::drop(ResultSet set, const QString &id)
{
    switch (set) {
    case ResultSet::ResourceSearch: return resources_.remove(id);
    case ResultSet::PayGateSettings: return payGates_.remove(id);
    case ResultSet::ApprovalRequests: return approvalRequests_.remove(id.toULongLong());
    case ResultSet::FinancialApprovals: return financialApprovals_.remove(id.toULongLong());
    case ResultSet::UserAccountMaps: return userAccountMaps_.remove(id);
    case ResultSet::MarketSessionSchedules: {
        // take() gives an empty list when the id is not held, so the count of kept schedules stays
        // right.
        const qsizetype schedules = marketSchedules_.take(id).size();
        marketSchedulesKept_ -= schedules;
        return schedules;
    }
    case ResultSet::FinancialTransactions:
    case ResultSet::BankDetails:
    case ResultSet::SessionSchedules:
        break;
    }
    return 0;
}

qsizetype DataServerResultStore::sizeOf(ResultSet set) const
{
    switch (set) {
    case ResultSet::FinancialTransactions: return transactions_.size();
    case ResultSet::BankDetails: return bankDetails_ ? 1 : 0;
    case ResultSet::ResourceSearch: return resources_.size();
    case ResultSet::PayGateSettings: return payGates_.size();
    case ResultSet::ApprovalRequests: return approvalRequests_.size();
    case ResultSet::FinancialApprovals: return financialApprovals_.size();
    case ResultSet::UserAccountMaps: return userAccountMaps_.size();
    case ResultSet::SessionSchedules: return sessionSchedules_.size();
    // This is the number of schedules across all markets, not the number of markets.
    case ResultSet::MarketSessionSchedules: return marketSchedulesKept_;
    }
    return 0;
}

bool DataServerResultStore::isFull(ResultSet set) const
{
    // Keyed sets answer false here because file() makes room instead of refusing.
    return !isKeyed(set) && sizeOf(set) >= MaxRecordsPerSet;
}

QString DataServerResultStore::userMapKey(uint64_t accountId, uint64_t userId)
{
    // For example, account 12 and user 7 give "12:7".
    return QString::number(accountId) + u':' + QString::number(userId);
}

void DataServerResultStore::appendFinancialTransaction(const FinancialTransactionDetailsPtr &transaction)
{
    if (transactions_.size() >= MaxRecordsPerSet) {
        ++refused_;
        return;
    }
    transactions_.append(transaction);
    // The row id is the new row's index, e.g. "0" for the first transaction.
    announceFiled(ResultSet::FinancialTransactions, QString::number(transactions_.size() - 1), false);
}

void DataServerResultStore::replaceFinancialTransactions(QList<FinancialTransactionDetailsPtr> transactions)
{
    transactions_ = std::move(transactions);
    if (transactions_.size() > MaxRecordsPerSet) {
        // Records past the bound are counted as refused, and the first MaxRecordsPerSet are kept.
        refused_ += uint64_t(transactions_.size() - MaxRecordsPerSet);
        transactions_.resize(MaxRecordsPerSet);
    }
    announceReset(ResultSet::FinancialTransactions);
}

void DataServerResultStore::setBankDetails(BankDetailsPtr bank)
{
    bankDetails_ = std::move(bank);
    announceReset(ResultSet::BankDetails);
}

void DataServerResultStore::insertResourceSearch(const FileResourcePtr &resource)
{
    file(ResultSet::ResourceSearch, resources_, resource ? resource->resourceName : QString(), resource);
}

void DataServerResultStore::insertPayGateSetting(const PayGateSettingPtr &gateway)
{
    file(ResultSet::PayGateSettings, payGates_, QString::number(gateway ? gateway->payGateId : 0), gateway);
}

void DataServerResultStore::insertApprovalRequest(const ApprovalReqPtr &request)
{
    // A null request is filed under key 0.
    file(ResultSet::ApprovalRequests, approvalRequests_, request ? request->approvalRequestId : 0, request);
}

void DataServerResultStore::insertFinancialApproval(const FinancialApprovalPtr &approval)
{
    const uint64_t key = approval ? approval->approvalRequestId : 0;
    file(ResultSet::FinancialApprovals, financialApprovals_, key, approval);
    // The approval becomes the information of the held request with its id, and that request's row
    // is announced updated.
    if (const ApprovalReqPtr request = approvalRequests_.value(key)) {
        request->information = approval;
        updated(ResultSet::ApprovalRequests, QString::number(key));
    }
}

void DataServerResultStore::insertUserAccountMap(const UserAccountMapsPtr &map)
{
    file(ResultSet::UserAccountMaps, userAccountMaps_, map ? userMapKey(map->accountId, map->userId) : userMapKey(0, 0),
         map);
}

void DataServerResultStore::appendSessionSchedule(const SessionScheduleInfoPtr &schedule)
{
    if (sessionSchedules_.size() >= MaxRecordsPerSet) {
        ++refused_;
        return;
    }
    sessionSchedules_.append(schedule);
    announceFiled(ResultSet::SessionSchedules, QString::number(sessionSchedules_.size() - 1), false);
}

void DataServerResultStore::replaceSessionSchedules(ScheduleList schedules)
{
    sessionSchedules_ = std::move(schedules);
    announceReset(ResultSet::SessionSchedules);
}

void DataServerResultStore::insertMarketSessionSchedules(const QString &marketId, ScheduleList schedules)
{
    if (schedules.size() > MaxRecordsPerSet) {
        refused_ += uint64_t(schedules.size() - MaxRecordsPerSet);
        schedules.resize(MaxRecordsPerSet);
    }
    // An empty list leaves any held list and raises no event.
    if (schedules.isEmpty())
        return;
    constexpr ResultSet set = ResultSet::MarketSessionSchedules;
    // The market's old list gives way to its new one, never to make room for it.
    const qsizetype replaced = marketSchedules_.value(marketId).size();
    const bool held = marketSchedules_.contains(marketId);
    // The market's own entry leaves the filing order before makeRoom, so its old list is never
    // dropped to make room for its new one.
    filingOrders_[int(set)].forget(marketId);
    // Only the growth needs room. For example, a market holding 30 of 9990 kept schedules that
    // brings 50 needs 20, and 9990 + 20 > 10000 drops the oldest other markets.
    makeRoom(set, schedules.size() - replaced);
    // The kept count is adjusted after makeRoom, because drop() has already taken off whatever it
    // removed.
    marketSchedulesKept_ += schedules.size() - replaced;
    marketSchedules_.insert(marketId, std::move(schedules));
    filingOrders_[int(set)].filed(marketId);
    announceFiled(set, marketId, held);
}

void DataServerResultStore::updated(ResultSet set, const QString &id)
{
    // Unknown ids and bank details raise nothing, since contains() answers false for them.
    if (!contains(set, id))
        return;
    emit events(set).rowsUpdated({id});
    emit resultSetChanged(set);
}

void DataServerResultStore::clear(ResultSet set)
{
    // The set's filing order is emptied first, so it names no id the set no longer holds.
    filingOrders_[int(set)].clear();
    switch (set) {
    case ResultSet::FinancialTransactions: transactions_.clear(); break;
    case ResultSet::BankDetails: bankDetails_.reset(); break;
    case ResultSet::ResourceSearch: resources_.clear(); break;
    case ResultSet::PayGateSettings: payGates_.clear(); break;
    case ResultSet::ApprovalRequests: approvalRequests_.clear(); break;
    case ResultSet::FinancialApprovals: financialApprovals_.clear(); break;
    case ResultSet::UserAccountMaps: userAccountMaps_.clear(); break;
    case ResultSet::SessionSchedules: sessionSchedules_.clear(); break;
    case ResultSet::MarketSessionSchedules:
        marketSchedules_.clear();
        marketSchedulesKept_ = 0;
        break;
    }
    announceReset(set);
}

void DataServerResultStore::clear()
{
    // Each set raises its own storeReset and resultSetChanged.
    for (int set = 0; set < ResultSetCount; ++set)
        clear(ResultSet(set));
}

bool DataServerResultStore::contains(ResultSet set, const QString &id) const
{
    bool ok = false;
    switch (set) {
    case ResultSet::ResourceSearch: return resources_.contains(id);
    case ResultSet::PayGateSettings: return payGates_.contains(id);
    case ResultSet::UserAccountMaps: return userAccountMaps_.contains(id);
    case ResultSet::MarketSessionSchedules: return marketSchedules_.contains(id);
    case ResultSet::ApprovalRequests: {
        // A text that is not a number answers false instead of matching key 0.
        const uint64_t key = id.toULongLong(&ok);
        return ok && approvalRequests_.contains(key);
    }
    case ResultSet::FinancialApprovals: {
        const uint64_t key = id.toULongLong(&ok);
        return ok && financialApprovals_.contains(key);
    }
    case ResultSet::FinancialTransactions: {
        const int row = id.toInt(&ok);
        // List ids are row numbers, so they are checked against the list's current length.
        return ok && row >= 0 && row < transactions_.size();
    }
    case ResultSet::SessionSchedules: {
        const int row = id.toInt(&ok);
        return ok && row >= 0 && row < sessionSchedules_.size();
    }
    case ResultSet::BankDetails: return false;
    }
    return false;
}

void DataServerResultStore::announceFiled(ResultSet set, const QString &id, bool replaced)
{
    if (replaced)
        emit events(set).rowsUpdated({id});
    else
        emit events(set).rowsInserted({id});
    emit resultSetChanged(set);
}

void DataServerResultStore::announceReset(ResultSet set)
{
    emit events(set).storeReset();
    emit resultSetChanged(set);
}
