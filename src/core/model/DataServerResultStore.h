#pragma once
// The session's results of the data-server queries that are not order lists: the funds history,
// the bank account asked for last, resources found, payment gateways, approval requests and their
// financial details, who else may use the user's accounts, and the market session schedules.
//
// Every change raises resultSetChanged with the set it changed, after the change. Each set also
// has its own row events (events()), under these ids:
//   resource search        the resource name
//   payment gateways       the gateway id as decimal text
//   approval requests      the approval request id as decimal text
//   financial approvals    the approval request id as decimal text
//   user account maps      the user id as decimal text
//   market schedules       the market id as decimal text
//   transactions, schedule answer   the row number as decimal text: these lists are only
//                          appended to or replaced whole, so a row keeps its number
//   bank details           no ids: a new or dropped record raises storeReset
//
// A set holds what the latest answer for it gave, and no more than MaxRecordsPerSet records: a
// record beyond that is refused. The keyed sets are replaced whole by each answer (beginAnswer,
// finishAnswer); the resource search only in the search keys its answer brings, since each
// search key is asked for, and answered, on its own.
#include "model/ApprovalReq.h"
#include "model/BankDetails.h"
#include "model/FileResource.h"
#include "model/FinancialApproval.h"
#include "model/FinancialTransactionDetails.h"
#include "model/PayGateSetting.h"
#include "model/SessionScheduleInfo.h"
#include "model/StoreEvents.h"
#include "model/UserAccountMaps.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <cstdint>

class DataServerResultStore : public QObject {
    Q_OBJECT
public:
    enum class ResultSet {
        FinancialTransactions,
        BankDetails,
        ResourceSearch,
        PayGateSettings,
        ApprovalRequests,
        FinancialApprovals,
        UserAccountMaps,
        SessionSchedules,       // the rows of the schedule answer being read
        MarketSessionSchedules, // the schedules of each market asked for, by market id
    };
    Q_ENUM(ResultSet)
    static constexpr int ResultSetCount = int(ResultSet::MarketSessionSchedules) + 1;
    // Far above what a broker lists for one user; a set this full comes from a broken server.
    static constexpr qsizetype MaxRecordsPerSet = 10000;

    using ScheduleList = QList<SessionScheduleInfoPtr>;

    explicit DataServerResultStore(QObject *parent = nullptr);

    const QList<FinancialTransactionDetailsPtr> &financialTransactions() const { return transactions_; }
    BankDetailsPtr bankDetails() const { return bankDetails_; }
    const QMap<QString, FileResourcePtr> &resourceSearch() const { return resources_; }
    const QMap<QString, PayGateSettingPtr> &payGateSettings() const { return payGates_; }
    const QMap<uint64_t, ApprovalReqPtr> &approvalRequests() const { return approvalRequests_; }
    const QMap<uint64_t, FinancialApprovalPtr> &financialApprovals() const { return financialApprovals_; }
    const QMap<QString, UserAccountMapsPtr> &userAccountMaps() const { return userAccountMaps_; }
    const ScheduleList &sessionSchedules() const { return sessionSchedules_; }
    const QMap<QString, ScheduleList> &marketSessionSchedules() const { return marketSchedules_; }

    // The row events of one set; following them leaves the store as it is, so a reader of the
    // const store may subscribe.
    StoreEvents &events(ResultSet set) const { return events_[int(set)]; }

    // Whether the set holds MaxRecordsPerSet records, so that it takes no new one.
    bool isFull(ResultSet set) const;
    // The records refused so far for a full set.
    uint64_t refusedCount() const { return refused_; }

    // An answer that replaces a keyed set: the set is emptied (storeReset) and filled anew by
    // the records filed until finishAnswer. The resource search then takes back the records it
    // held of the search keys the answer did not bring, as far as the bound allows.
    void beginAnswer(ResultSet set);
    void finishAnswer(ResultSet set);

    void appendFinancialTransaction(const FinancialTransactionDetailsPtr &transaction);
    void replaceFinancialTransactions(QList<FinancialTransactionDetailsPtr> transactions);
    // A null record drops the one kept.
    void setBankDetails(BankDetailsPtr bank);
    // Each files the record under its id (see above), replacing one with the same id.
    void insertResourceSearch(const FileResourcePtr &resource);
    void insertPayGateSetting(const PayGateSettingPtr &gateway);
    void insertApprovalRequest(const ApprovalReqPtr &request);
    // Also becomes the information of the approval request with its id, when there is one.
    void insertFinancialApproval(const FinancialApprovalPtr &approval);
    void insertUserAccountMap(const UserAccountMapsPtr &map);
    void appendSessionSchedule(const SessionScheduleInfoPtr &schedule);
    void replaceSessionSchedules(ScheduleList schedules);
    void insertMarketSessionSchedules(const QString &marketId, const ScheduleList &schedules);
    // A record of a keyed set edited in place: rowsUpdated, when the set holds the id.
    void updated(ResultSet set, const QString &id);
    // Empties one set (storeReset), or all of them.
    void clear(ResultSet set);
    void clear();

signals:
    void resultSetChanged(DataServerResultStore::ResultSet set);

private:
    bool contains(ResultSet set, const QString &id) const;
    // rowsInserted, or rowsUpdated when the record replaced one; then resultSetChanged.
    void announceFiled(ResultSet set, const QString &id, bool replaced);
    void announceReset(ResultSet set);
    qsizetype sizeOf(ResultSet set) const;
    // Whether a record under the key may be filed: it replaces one, or the set has room.
    template <typename Map>
    bool admits(const Map &map, const typename Map::key_type &key);

    QList<FinancialTransactionDetailsPtr> transactions_;
    BankDetailsPtr bankDetails_;
    QMap<QString, FileResourcePtr> resources_;
    QMap<QString, PayGateSettingPtr> payGates_;
    QMap<uint64_t, ApprovalReqPtr> approvalRequests_;
    QMap<uint64_t, FinancialApprovalPtr> financialApprovals_;
    QMap<QString, UserAccountMapsPtr> userAccountMaps_;
    ScheduleList sessionSchedules_;
    QMap<QString, ScheduleList> marketSchedules_;
    mutable StoreEvents events_[ResultSetCount];
    // The resource search as it stood when an answer to it began.
    QMap<QString, FileResourcePtr> resourcesBeforeAnswer_;
    uint64_t refused_ = 0;
};
