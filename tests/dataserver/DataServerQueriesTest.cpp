/*
 * Checks BusinessBase's read-only queries and a map edit on a DataServerSession whose stores are
 * filled directly through tt::test::inside, with no server traffic. `s->` calls the session's
 * public methods, and `inside(*s)` reaches its stores to seed them. The helpers build accounts,
 * user maps and positions holding only the fields these queries read.
 */
#include "DataServerSessionFixture.h"
#include "BusinessBaseTestAccess.h"
#include "DataServerTestSupport.h"
#include "model/AccountDetails.h"
#include "model/Order.h"
#include "model/SessionScheduleInfo.h"
#include "model/SessionSettings.h"
#include "model/UserAccountMaps.h"
#include "support/LanguageString.h"

#include <gtest/gtest.h>

using namespace ds_test;

namespace {

// Status and access are written to both fields of each pair, so the account is consistent
// whichever field a query reads. Defaults of 1 give an account the queries treat as shown.
AccountDetailsPtr account(int32_t id, uint64_t primaryHolder, int32_t status = 1, int32_t access = 1)
{
    auto a = std::make_shared<AccountDetails>();
    a->AccountId = id;
    a->primaryAccountHolderUserid = primaryHolder;
    a->tradingStatus = a->TradingStatusId = status;
    a->accountaccessType = a->AccountAccessTypeId = access;
    return a;
}

// Access type defaults to 1. The edit test passes other values to tell maps apart.
UserAccountMapsPtr map(uint64_t user, uint64_t accountId, uint64_t access = 1)
{
    auto m = std::make_shared<UserAccountMaps>();
    m->userId = user;
    m->accountId = accountId;
    m->accountAccessTypeId = access;
    return m;
}

// The account number must match an accountStore key for the position's account status to apply.
OrderPtr position(const QString &id, const QString &accountId)
{
    auto o = std::make_shared<Order>();
    o->OpenPositionId = id;
    o->AccountNumber = accountId;
    return o;
}

QStringList idsOf(const QList<OrderPtr> &orders)
{
    QStringList ids;
    for (const OrderPtr &o : orders)
        ids << o->OpenPositionId;
    return ids;
}

} // namespace

TEST(DataServerQueries, AccessRightsAreForThePrimaryHolderOfAShownAccount)
{
    DataServerSession s;
    // With no accounts there is nothing to give rights over.
    EXPECT_FALSE(s->canShowAERights());
    tt::test::inside(*s).accountStore().insert("1002", account(1002, 5, 3)); // suspended: not shown
    EXPECT_FALSE(s->canShowAERights());
    tt::test::inside(*s).accountStore().insert("1003", account(1003, 5));
    EXPECT_TRUE(s->canShowAERights());
}

TEST(DataServerQueries, UserMapsOfAnAccountLeaveOutItsPrimaryHolder)
{
    DataServerSession s;
    tt::test::inside(*s).accountStore().insert("1002", account(1002, 5));
    for (const UserAccountMapsPtr &m : {map(5, 1002), map(7, 1002), map(8, 1002), map(9, 2000), map(0, 3000)})
        tt::test::inside(*s).dataServerResults().insertUserAccountMap(m);
    // True only for an account that has at least one map.
    EXPECT_TRUE(s->isUserMappedWithAccount(1002));
    EXPECT_FALSE(s->isUserMappedWithAccount(1003));
    QList<uint64_t> users;
    for (const UserAccountMapsPtr &m : s->getUserMappedWithAccount(1002))
        users << m->userId;
    // Sorted so the check does not depend on the order the query returns.
    std::sort(users.begin(), users.end());
    EXPECT_EQ(users, QList<uint64_t>({7, 8}));
    // Account 2000 is not in the account store, yet user 9's map is returned.
    EXPECT_EQ(s->getUserMappedWithAccount(2000).size(), 1); // unknown account: all but user 0
    EXPECT_TRUE(s->getUserMappedWithAccount(3000).isEmpty());

    // An edit changes the user's rights over the edited account only.
    tt::test::inside(*s).dataServerResults().insertUserAccountMap(map(7, 2000, 2));
    // The edit carries user 7, account 1002 and access 3. Only that key's entry changes; user 7's
    // map to 2000 keeps access 2.
    UserAccountMaps edited = *map(7, 1002, 3);
    s->updateUserAccountMaps(edited);
    // Looks up the stored map by userMapKey, which takes the account first and then the user.
    const auto held = [&s](uint64_t user, uint64_t account) {
        return s->dataServerResults().userAccountMaps().value(DataServerResultStore::userMapKey(account, user));
    };
    EXPECT_EQ(held(7, 1002)->accountAccessTypeId, 3u);
    EXPECT_EQ(held(7, 2000)->accountAccessTypeId, 2u);
    // User 99 has no map to 1002, so the edit adds none.
    s->updateUserAccountMaps(*map(99, 1002, 3));
    EXPECT_FALSE(held(99, 1002));
}

TEST(DataServerQueries, TheWeekOfAMarket)
{
    DataServerSession s;
    // Settings 1 and 2 have statuses 1 and 2, and settings 3 has status 0. Each is added in its
    // own edit.
    auto settings = [](uint64_t id, uint64_t status) {
        auto st = std::make_shared<SessionSettings>();
        st->settingsID = id;
        st->marketTradingStatus = status;
        return st;
    };
    s.editLoginData([&](LoginDataCollections &ld) { ld.SessionSettingCollection.insert("1", settings(1, 1)); });
    s.editLoginData([&](LoginDataCollections &ld) { ld.SessionSettingCollection.insert("2", settings(2, 2)); });
    s.editLoginData([&](LoginDataCollections &ld) { ld.SessionSettingCollection.insert("3", settings(3, 0)); });
    auto schedule = [](uint64_t settingsId, uint64_t day, const char *start, const char *stop) {
        auto sc = std::make_shared<SessionScheduleInfo>();
        sc->marketID = 4;
        sc->tradeSessionSettingID = settingsId;
        sc->dayOfTheWeekID = day;
        sc->startTime = start;
        sc->stopTime = stop;
        return sc;
    };
    // Before any schedule for market 4 arrives, it is reported as unavailable and empty.
    EXPECT_FALSE(s->checkMarketSessionSchedulesIsAvailable(4));
    EXPECT_TRUE(s->getMarketSessionSchedulesCollection(4).isEmpty());
    tt::test::inside(*s).dataServerResults().insertMarketSessionSchedules(
        "4", {schedule(1, 1, "09:00", "12:00"), schedule(2, 1, "13:00", "17:00"), schedule(3, 2, "09:00", "17:00"),
              schedule(77, 3, "09:00", "17:00")});
    const QMap<uint64_t, QStringList> week = s->getMarketSessionSchedulesCollection(4);
    const QString closed = LanguageString::stringForKey("10971");
    // Only days that have a schedule become keys.
    EXPECT_EQ(week.keys(), QList<uint64_t>({1, 2, 3}));
    // Day 1 lists both sessions as "start - stop" in insertion order, even though their settings
    // have different statuses.
    EXPECT_EQ(week.value(1), QStringList({"09:00 - 12:00", "13:00 - 17:00"}));
    // Day 2's only session uses settings 3, whose status is 0, so the day shows `closed`.
    EXPECT_EQ(week.value(2), QStringList({closed}));
    // Day 3 refers to settings 77, which is not in the collection, and also shows `closed`.
    EXPECT_EQ(week.value(3), QStringList({closed}));
}

TEST(DataServerQueries, DayNames)
{
    for (uint64_t day = 0; day < 7; ++day)
        EXPECT_EQ(BusinessBase::getDaysOfTheWeekName(day),
                  LanguageString::stringForKey(QString::number(685 + day).rightJustified(4, u'0')));
    // One past the last day gives an empty string.
    EXPECT_EQ(BusinessBase::getDaysOfTheWeekName(7), "");
    // Shows the keys resolve to text, so the loop did not pass only because both sides were empty.
    EXPECT_FALSE(BusinessBase::getDaysOfTheWeekName(1).isEmpty());
}

TEST(DataServerQueries, ExecutedOrdersAreTheSearchOrTheSessionsPositions)
{
    DataServerSession s;
    // Empty stores give an empty list.
    EXPECT_TRUE(s->getExecutedOrderCollection().isEmpty());
    tt::test::inside(*s).accountStore().insert("1", account(1, 5));
    tt::test::inside(*s).accountStore().insert("2", account(2, 5, 6)); // closed: not shown
    tt::test::inside(*s).openPositionStore().reset({position("10", "1"), position("9", "1"), position("11", "2")});
    tt::test::inside(*s).closedPositionStore().reset({position("100", "9"), position("8", "2")});
    // Positions of account 2, which is closed, are left out of both stores. Position 100 of
    // account 9, which is absent from the store, stays. The result merges both stores in natural
    // order.
    EXPECT_EQ(idsOf(s->getExecutedOrderCollection()), QStringList({"9", "10", "100"}));

    // In search state the list comes from the executed-order store instead of the session's
    // positions.
    s->setExecutedPositionState(true);
    tt::test::inside(*s).executedOrderStore().reset({position("E2", "2"), position("e10", "2")});
    // Both orders belong to closed account 2, yet both are listed.
    EXPECT_EQ(idsOf(s->getExecutedOrderCollection()), QStringList({"E2", "e10"}));
    s->setExecutedPositionState(false);
    s->clearExecutedOrderSearchCollection();
    EXPECT_TRUE(s->executedOrderStore().isEmpty());
    // After leaving search state and clearing it, the session's three positions come back.
    EXPECT_EQ(s->getExecutedOrderCollection().size(), 3);
}
