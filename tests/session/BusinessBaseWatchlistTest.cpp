// The watchlist kept in the user defaults per user name: the first login's default list, the
// filtering of a stored list, the settings key of names with separators, and the save.
#include "SessionTestSupport.h"
#include "BusinessBaseTestAccess.h"

#include "NotificationRecorder.h"
#include "TestWait.h"
#include "model/AccountDetails.h"
#include "model/ItemDetails.h"
#include "model/Order.h"
#include "support/NotificationNames.h"

#include <QSettings>
#include <gtest/gtest.h>

using namespace tt::test;

namespace {

// Settings are cleared before and after every test, so a list stored by one test never reaches
// another.
class Watchlist : public ::testing::Test {
protected:
    void SetUp() override { QSettings().clear(); }
    void TearDown() override { QSettings().clear(); }

    // Besides the instrument, a non-empty type gets "code:name" appended to its comma-separated
    // entry: X1 then X2 under Energy gives "X1:n,X2:n". An empty type leaves the instrument out of
    // every type list.
    static void addItem(TestSession &s, const QString &code, const QString &type, const QString &name = "n")
    {
        auto item = std::make_shared<ItemDetails>();
        item->Code = code;
        item->Name = name;
        tt::test::inside(*s).instrumentStore().insert(code, item);
        if (type.isEmpty())
            return;
        s.editLoginData([&](LoginDataCollections &ld) {
            QString &list = ld.symbolTypeCollection[type];
            list += (list.isEmpty() ? "" : ",") + code + ":" + name;
        });
    }

    // A session of the user with the instruments of two types (Energy is the first by name).
    static void market(TestSession &s)
    {
        addItem(s, "X1", "Energy");
        addItem(s, "X2", "Energy");
        addItem(s, "A", "Metals");
        addItem(s, "B", "Metals");
        addItem(s, "C", "");
    }

    // Read and written under the key the session derives from the user name, not under the raw
    // name.
    static QVariant stored(const QString &user) { return QSettings().value(BusinessBaseTestAccess::watchlistSettingsKey(user)); }
    static void store(const QString &user, const QStringList &codes)
    {
        QSettings().setValue(BusinessBaseTestAccess::watchlistSettingsKey(user), codes);
    }
};

// Both flags must be set; the code must already be an instrument, since the found record is
// dereferenced unchecked.
bool marked(BusinessBase &s, const QString &code)
{
    const auto item = s.instrumentStore().find(code);
    return item->isWatchlistSymbol && item->isWatchlistSymbolTemp;
}

} // namespace

TEST_F(Watchlist, FirstLoginTakesTheFirstTypesInstrumentsAndStoresThem)
{
    TestSession s;
    market(s);
    // The session's user is "trader01", as the stored key shows; with no stored list the first
    // type, Energy, supplies X1 and X2.
    tt::test::inside(*s).LoadItemstoWatchlist();
    EXPECT_EQ(s->watchlist(), QStringList({"X1", "X2"}));
    EXPECT_EQ(stored("trader01").toStringList(), QStringList({"X1", "X2"}));
    EXPECT_TRUE(marked(*s, "X1"));
    EXPECT_TRUE(marked(*s, "X2"));
    EXPECT_FALSE(marked(*s, "A"));
}

TEST_F(Watchlist, StoredListLosesCodesTheServerNoLongerOffers)
{
    // Q is not an instrument and is dropped; the duplicate A and the stored order are kept, and
    // the filtered list replaces the stored one.
    store("trader01", {"A", "Q", "B", "A"});
    TestSession s;
    market(s);
    tt::test::inside(*s).LoadItemstoWatchlist();
    EXPECT_EQ(s->watchlist(), QStringList({"A", "B", "A"}));
    EXPECT_EQ(stored("trader01").toStringList(), QStringList({"A", "B", "A"}));
    EXPECT_TRUE(marked(*s, "A"));
    EXPECT_TRUE(marked(*s, "B"));
    EXPECT_FALSE(marked(*s, "X1"));
}

TEST_F(Watchlist, LoginDataWithoutInstrumentsLeavesTheStoredListAlone)
{
    store("trader01", {"A", "B"});
    TestSession s;
    // With no instruments loaded, no filtering happens and the stored value is not overwritten.
    tt::test::inside(*s).LoadItemstoWatchlist();
    EXPECT_TRUE(s->watchlist().isEmpty());
    EXPECT_EQ(stored("trader01").toStringList(), QStringList({"A", "B"}));
}

TEST_F(Watchlist, EmptyStoredListOrUnreadableValueBuildsTheDefaultAgain)
{
    // An empty list and a value that is not a list, here the number 42, both lead to the same
    // default.
    for (const QVariant &value : {QVariant(QStringList()), QVariant(42)}) {
        QSettings().setValue(BusinessBaseTestAccess::watchlistSettingsKey("trader01"), value);
        TestSession s;
        market(s);
        tt::test::inside(*s).LoadItemstoWatchlist();
        EXPECT_EQ(s->watchlist(), QStringList({"X1", "X2"})) << value.typeName();
    }
}

TEST_F(Watchlist, NothingWatchableLeavesTheWatchlistAbsentAndStoresNothing)
{
    // The only instrument has no type, so there is nothing to take as a default; the open position
    // of a visible account (status 1, access 1) still puts C in getAllItems.
    TestSession s;
    addItem(s, "C", "");
    auto account = std::make_shared<AccountDetails>();
    account->tradingStatus = 1;
    account->accountaccessType = 1;
    tt::test::inside(*s).accountStore().insert("1", account);
    auto position = std::make_shared<Order>();
    position->AccountNumber = "1";
    position->ItemCode = "C";
    tt::test::inside(*s).openPositionStore().append(position);

    tt::test::inside(*s).LoadItemstoWatchlist();
    EXPECT_TRUE(s->watchlist().isEmpty());
    EXPECT_FALSE(QSettings().contains(BusinessBaseTestAccess::watchlistSettingsKey("trader01")));
    EXPECT_EQ(s->getAllItems(), QStringList({"C"}));
}

TEST_F(Watchlist, NamesWithSeparatorsGetKeysOfTheirOwnAtTheTopLevel)
{
    struct Case {
        QString user;
        QString key;
    } cases[] = {
        {"trader01", "trader01"}, {"desk/one", "desk%2Fone"}, {"desk\\one", "desk%5Cone"},
        {"desk%2Fone", "desk%252Fone"}, {"../etc", "..%2Fetc"}, {"Ünïcode user", "Ünïcode user"},
    };
    QStringList keys;
    for (const Case &c : cases) {
        EXPECT_EQ(BusinessBaseTestAccess::watchlistSettingsKey(c.user), c.key);
        TestSession s;
        s.login->userName = c.user;
        market(s);
        // The user's own name is saved as a code, so the reload below can tell each user's list
        // apart.
        s->SaveItemstoWatchList({"B", c.user});
        keys << c.key;
    }
    QSettings settings;
    // No groups means every key sits at the top level; "../etc" stays one key rather than a path.
    EXPECT_TRUE(settings.childGroups().isEmpty());
    QStringList all = settings.allKeys();
    all.sort();
    keys.sort();
    EXPECT_EQ(all, keys);
    for (const Case &c : cases) {
        TestSession s;
        s.login->userName = c.user;
        // Both saved codes are registered without a type, so the filter on load keeps them and no
        // default list is built.
        addItem(s, "B", "");
        addItem(s, c.user, "");
        tt::test::inside(*s).LoadItemstoWatchlist();
        EXPECT_EQ(s->watchlist(), QStringList({"B", c.user})) << c.user.toStdString();
    }
}

TEST_F(Watchlist, SavedListIsStoredAtOnceAndAnnouncedAfterTheCurrentWork)
{
    NotificationRecorder recorder({NotificationNames::WatchlistUpdateNotification});
    TestSession s;
    market(s);
    tt::test::inside(*s).LoadItemstoWatchlist();
    // Q is not filtered on save; filtering only happens on the next load.
    s->SaveItemstoWatchList({"A", "Q"});
    EXPECT_EQ(s->watchlist(), QStringList({"A", "Q"})) << "the save takes the list as given";
    EXPECT_EQ(stored("trader01").toStringList(), QStringList({"A", "Q"}));
    // The notification is not yet delivered when the save returns; waitUntil lets the pending work
    // run and then expects exactly one, sent by this session.
    EXPECT_TRUE(recorder.names.isEmpty()) << "posted after the current main-thread work";
    ASSERT_TRUE(waitUntil([&] { return recorder.names.size() == 1; }));
    EXPECT_EQ(recorder.posted.front().objectAs<BusinessBase *>(), s.session.get());

    // The next login of the same user filters what was saved.
    TestSession next;
    market(next);
    tt::test::inside(*next).LoadItemstoWatchlist();
    EXPECT_EQ(next->watchlist(), QStringList({"A"}));
}
