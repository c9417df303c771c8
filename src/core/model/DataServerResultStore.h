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
//   user account maps      userMapKey(account id, user id)
//   market schedules       the market id as decimal text
//   transactions, schedule answer   the row number as decimal text: these lists are only
//                          appended to or replaced whole, so a row keeps its number
//   bank details           no ids: a new or dropped record raises storeReset
//
// The keyed sets live for the session: an answer replaces the records it brings, key by key, and
// leaves the others (a window asks again only for what it does not hold), except the payment
// gateways, whose first record of a gateway stays. Only the login empties them. A keyed set holds
// no more than MaxRecordsPerSet records, the market schedules no more than that in all their
// markets' lists together: a set at its bound drops the records filed longest ago (rowsRemoved,
// before the new record's event) to take a new one, so the newest answer always shows. A record
// that replaces one counts as filed anew. The lists, replaced whole with each answer, refuse and
// count what goes past the bound instead.
#include "model/ApprovalReq.h"
#include "model/BankDetails.h"
#include "model/FileResource.h"
#include "model/FinancialApproval.h"
#include "model/FinancialTransactionDetails.h"
#include "model/PayGateSetting.h"
#include "model/SessionScheduleInfo.h"
#include "model/StoreEvents.h"
#include "model/UserAccountMaps.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>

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

    // Whether the set keeps its records by key for the session, making room for new ones.
    static bool isKeyed(ResultSet set);
    // Whether the set takes no new record: a list holding MaxRecordsPerSet records. A keyed set
    // makes room instead, so it is never full.
    bool isFull(ResultSet set) const;
    // The records refused so far for a full list, or left unread (refuse()).
    uint64_t refusedCount() const { return refused_; }
    // Records of an answer left unread, counted as refused.
    void refuse(uint64_t count) { refused_ += count; }
    // The records dropped so far from keyed sets at their bound to make room for newer ones.
    uint64_t droppedCount() const { return dropped_; }

    // The key of a user's map to an account: a user may be mapped to several of the accounts,
    // each with its own rights.
    static QString userMapKey(uint64_t accountId, uint64_t userId);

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
    // Replaces the market's list, dropping the lists of the markets filed longest ago until it
    // fits; of a list longer than the bound alone the first schedules are kept and the rest
    // refused.
    void insertMarketSessionSchedules(const QString &marketId, ScheduleList schedules);
    // A record of a keyed set edited in place: rowsUpdated, when the set holds the id.
    void updated(ResultSet set, const QString &id);
    // Empties one set (storeReset), or all of them.
    void clear(ResultSet set);
    void clear();

signals:
    void resultSetChanged(DataServerResultStore::ResultSet set);

private:
    // The row ids of a keyed set in the order their records were filed, oldest first.
    class FilingOrder {
    public:
        void filed(const QString &id);
        void forget(const QString &id);
        std::optional<QString> oldest() const;
        void clear();

    private:
        std::map<uint64_t, QString> byAge_;
        QHash<QString, uint64_t> ageOf_;
        uint64_t next_ = 0;
    };

    bool contains(ResultSet set, const QString &id) const;
    // rowsInserted, or rowsUpdated when the record replaced one; then resultSetChanged.
    void announceFiled(ResultSet set, const QString &id, bool replaced);
    void announceReset(ResultSet set);
    qsizetype sizeOf(ResultSet set) const;
    // Files the record of a keyed set under its key, replacing one or first making room.
    template <typename Map>
    void file(ResultSet set, Map &map, const typename Map::key_type &key, const typename Map::mapped_type &record);
    // Drops the keyed set's records filed longest ago until `needed` more records fit, and
    // announces them removed.
    void makeRoom(ResultSet set, qsizetype needed);
    // Drops one record of a keyed set; gives the count of records it held.
    qsizetype drop(ResultSet set, const QString &id);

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
    FilingOrder filingOrders_[ResultSetCount]; // used by the keyed sets only
    qsizetype marketSchedulesKept_ = 0; // in all the markets' lists
    uint64_t refused_ = 0;
    uint64_t dropped_ = 0;
};
