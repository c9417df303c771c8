// The data-server result store: which set each change names, and the row events under each set's ids.
#include "model/DataServerResultStore.h"

#include <QStringList>
#include <gtest/gtest.h>

using Set = DataServerResultStore::ResultSet;

namespace {

// Every announcement as "<set>:<event>[:ids]", in the order raised.
struct Announcements {
    QStringList log;
    explicit Announcements(DataServerResultStore &store)
    {
        for (const Set set : {Set::ApprovalRequests, Set::FinancialApprovals, Set::UserAccountMaps,
                              Set::FinancialTransactions, Set::BankDetails}) {
            const QString name = QString::number(int(set));
            StoreEvents &events = store.events(set);
            QObject::connect(&events, &StoreEvents::rowsInserted,
                             [this, name](const QStringList &ids) { log << name + ":inserted:" + ids.join(','); });
            QObject::connect(&events, &StoreEvents::rowsUpdated,
                             [this, name](const QStringList &ids) { log << name + ":updated:" + ids.join(','); });
            QObject::connect(&events, &StoreEvents::rowsRemoved,
                             [this, name](const QStringList &ids) { log << name + ":removed:" + ids.join(','); });
            QObject::connect(&events, &StoreEvents::storeReset, [this, name] { log << name + ":reset"; });
        }
        QObject::connect(&store, &DataServerResultStore::resultSetChanged,
                         [this](Set set) { log << QString::number(int(set)) + ":changed"; });
    }
    QStringList take() { return std::exchange(log, {}); }
};

QString tag(Set set, const char *event) { return QString::number(int(set)) + ':' + QLatin1String(event); }

} // namespace

TEST(DataServerResultStore, AnnouncesEachChangeUnderItsSetAndIds)
{
    DataServerResultStore store;
    Announcements seen(store);

    auto request = std::make_shared<ApprovalReq>();
    request->approvalRequestId = 31;
    store.insertApprovalRequest(request);
    EXPECT_EQ(seen.take(), QStringList({tag(Set::ApprovalRequests, "inserted:31"), tag(Set::ApprovalRequests, "changed")}));

    // An approval's details are filed by request id and become that request's information,
    // which is a change of the request's row too.
    auto approval = std::make_shared<FinancialApproval>();
    approval->approvalRequestId = 31;
    store.insertFinancialApproval(approval);
    EXPECT_EQ(request->information, approval);
    EXPECT_EQ(seen.take(), QStringList({tag(Set::FinancialApprovals, "inserted:31"),
                                        tag(Set::FinancialApprovals, "changed"),
                                        tag(Set::ApprovalRequests, "updated:31"),
                                        tag(Set::ApprovalRequests, "changed")}));

    auto map = std::make_shared<UserAccountMaps>();
    map->userId = 7;
    map->accountId = 5001;
    const QString mapId = DataServerResultStore::userMapKey(5001, 7);
    store.insertUserAccountMap(map);
    store.insertUserAccountMap(map); // the same id again replaces the row
    store.updated(Set::UserAccountMaps, mapId);
    store.updated(Set::UserAccountMaps, DataServerResultStore::userMapKey(5001, 8)); // no such row: nothing to tell
    const auto mapTag = [&mapId](const char *event) { return tag(Set::UserAccountMaps, event) + ':' + mapId; };
    EXPECT_EQ(seen.take(), QStringList({mapTag("inserted"), tag(Set::UserAccountMaps, "changed"), mapTag("updated"),
                                        tag(Set::UserAccountMaps, "changed"), mapTag("updated"),
                                        tag(Set::UserAccountMaps, "changed")}));

    // Lists without ids number their rows; a single record only resets.
    store.appendFinancialTransaction(std::make_shared<FinancialTransactionDetails>());
    store.appendFinancialTransaction(std::make_shared<FinancialTransactionDetails>());
    store.setBankDetails(std::make_shared<BankDetails>());
    EXPECT_EQ(seen.take(), QStringList({tag(Set::FinancialTransactions, "inserted:0"),
                                        tag(Set::FinancialTransactions, "changed"),
                                        tag(Set::FinancialTransactions, "inserted:1"),
                                        tag(Set::FinancialTransactions, "changed"), tag(Set::BankDetails, "reset"),
                                        tag(Set::BankDetails, "changed")}));

    store.clear(Set::FinancialTransactions);
    EXPECT_TRUE(store.financialTransactions().isEmpty());
    EXPECT_EQ(store.approvalRequests().size(), 1) << "clearing one set leaves the others";
    EXPECT_EQ(seen.take(), QStringList({tag(Set::FinancialTransactions, "reset"),
                                        tag(Set::FinancialTransactions, "changed")}));
}
