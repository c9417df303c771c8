#include "model/DataServerResultStore.h"

#include <utility>

namespace {

// Files the record under its key; true when it replaced one.
template <typename Map>
bool fileUnder(Map &map, const typename Map::key_type &key, const typename Map::mapped_type &record)
{
    const bool replaced = map.contains(key);
    map.insert(key, record);
    return replaced;
}

} // namespace

DataServerResultStore::DataServerResultStore(QObject *parent) : QObject(parent) {}

template <typename Map>
bool DataServerResultStore::admits(const Map &map, const typename Map::key_type &key)
{
    if (map.size() < MaxRecordsPerSet || map.contains(key))
        return true;
    ++refused_;
    return false;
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
    case ResultSet::MarketSessionSchedules: return marketSchedulesKept_;
    }
    return 0;
}

bool DataServerResultStore::isFull(ResultSet set) const
{
    return sizeOf(set) >= MaxRecordsPerSet;
}

QString DataServerResultStore::userMapKey(uint64_t accountId, uint64_t userId)
{
    return QString::number(accountId) + u':' + QString::number(userId);
}

void DataServerResultStore::appendFinancialTransaction(const FinancialTransactionDetailsPtr &transaction)
{
    if (transactions_.size() >= MaxRecordsPerSet) {
        ++refused_;
        return;
    }
    transactions_.append(transaction);
    announceFiled(ResultSet::FinancialTransactions, QString::number(transactions_.size() - 1), false);
}

void DataServerResultStore::replaceFinancialTransactions(QList<FinancialTransactionDetailsPtr> transactions)
{
    transactions_ = std::move(transactions);
    if (transactions_.size() > MaxRecordsPerSet) {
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
    const QString id = resource ? resource->resourceName : QString();
    if (!admits(resources_, id))
        return;
    announceFiled(ResultSet::ResourceSearch, id, fileUnder(resources_, id, resource));
}

void DataServerResultStore::insertPayGateSetting(const PayGateSettingPtr &gateway)
{
    const QString id = QString::number(gateway ? gateway->payGateId : 0);
    if (!admits(payGates_, id))
        return;
    announceFiled(ResultSet::PayGateSettings, id, fileUnder(payGates_, id, gateway));
}

void DataServerResultStore::insertApprovalRequest(const ApprovalReqPtr &request)
{
    const uint64_t key = request ? request->approvalRequestId : 0;
    if (!admits(approvalRequests_, key))
        return;
    announceFiled(ResultSet::ApprovalRequests, QString::number(key), fileUnder(approvalRequests_, key, request));
}

void DataServerResultStore::insertFinancialApproval(const FinancialApprovalPtr &approval)
{
    const uint64_t key = approval ? approval->approvalRequestId : 0;
    if (!admits(financialApprovals_, key))
        return;
    announceFiled(ResultSet::FinancialApprovals, QString::number(key), fileUnder(financialApprovals_, key, approval));
    if (const ApprovalReqPtr request = approvalRequests_.value(key)) {
        request->information = approval;
        updated(ResultSet::ApprovalRequests, QString::number(key));
    }
}

void DataServerResultStore::insertUserAccountMap(const UserAccountMapsPtr &map)
{
    const QString id = map ? userMapKey(map->accountId, map->userId) : userMapKey(0, 0);
    if (!admits(userAccountMaps_, id))
        return;
    announceFiled(ResultSet::UserAccountMaps, id, fileUnder(userAccountMaps_, id, map));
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
    const qsizetype replaced = marketSchedules_.value(marketId).size();
    const qsizetype room = MaxRecordsPerSet - (marketSchedulesKept_ - replaced);
    if (schedules.size() > room) {
        refused_ += uint64_t(schedules.size() - room);
        schedules.resize(room);
    }
    if (schedules.isEmpty())
        return;
    marketSchedulesKept_ += schedules.size() - replaced;
    announceFiled(ResultSet::MarketSessionSchedules, marketId, fileUnder(marketSchedules_, marketId, schedules));
}

void DataServerResultStore::updated(ResultSet set, const QString &id)
{
    if (!contains(set, id))
        return;
    emit events(set).rowsUpdated({id});
    emit resultSetChanged(set);
}

void DataServerResultStore::clear(ResultSet set)
{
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
        const uint64_t key = id.toULongLong(&ok);
        return ok && approvalRequests_.contains(key);
    }
    case ResultSet::FinancialApprovals: {
        const uint64_t key = id.toULongLong(&ok);
        return ok && financialApprovals_.contains(key);
    }
    case ResultSet::FinancialTransactions: {
        const int row = id.toInt(&ok);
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
