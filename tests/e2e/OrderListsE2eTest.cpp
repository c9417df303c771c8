// The trading server's order messages over real loopback TCP, by the ten thousand: each list the
// messages fill stops at 10,000 records and refuses, counts and warns of the rest, and a message
// still finds the order or position it names anywhere in a full list; what a full list refuses is
// still confirmed and journaled.
#include "BusinessBaseTestAccess.h"
#include "E2eLogin.h"
#include "OrderTestLogin.h"
#include "LogCapture.h"
#include "BrokerDataServer.h"
#include "LoopbackBroker.h"
#include "NotificationRecorder.h"
#include "RecordingAppDelegate.h"
#include "TestSession.h"
#include "TestWait.h"
#include "model/ItemDetails.h"
#include "model/JournalStore.h"
#include "model/Order.h"
#include "session/BusinessBase.h"
#include "support/LoginInputdata.h"
#include "support/NotificationNames.h"
#include "support/Presenter.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace tt::test;

namespace {

// Keeps what would be shown, as "title | text", and shows nothing.
class RecordingPresenter : public Presenter {
public:
    void showAlert(const QString &message, const QString &title) override { shown << title + " | " + message; }
    void showBanner(const BannerSpec &b) override { shown << b.title + " | " + b.text; }
    void showLocalNotification(const QString &title, const QString &subtitle) override
    {
        shown << title + " | " + subtitle;
    }
    void showLocalNotice(const QString &title, const QString &subtitle, const QString &, const QString &,
                         bool) override
    {
        shown << title + " | " + subtitle;
    }
    void showConfirmation(const QString &message, const QString &title) override { shown << title + " | " + message; }
    void playSound(const QString &) override {}

    QStringList shown;
};

QString id(const char *prefix, int n)
{
    return QString::fromLatin1(prefix) + QString::number(n);
}

// The server's pending order ids are numbers (a rejection names its order by the number).
QString pendingId(int n)
{
    return QString::number(100000 + n);
}

// Status 28 of a buy market order.
BrokerFields pendingOrder(int n)
{
    return {{10, "62"}, {73, "28"}, {79, pendingId(n)}, {12, "GOLD"}, {32, "29"}, {36, "45"},
            {34, "1001"}, {37, "2"}, {38, "2050.00"}, {76, "2"}, {78, "20240131101500"}};
}

// An execution that names its side, of an order the terminal may not know.
BrokerFields execution(int n)
{
    return {{10, "67"}, {73, "74"}, {80, id("X", n)}, {79, id("Q", n)}, {12, "GOLD"}, {34, "1001"}, {36, "45"},
            {37, "1"}, {38, QString::number(2000 + n % 97) + ".00"}, {76, "1"}, {78, "20240131101500"}};
}

BrokerFields settlement(int n)
{
    return {{10, "66"}, {12, "5"}, {34, "1001"}, {80, id("Y", n)}, {86, id("S", n)}, {87, id("Z", n)},
            {88, "10.00"}, {89, "1"}, {78, "20240131120000"}};
}

BrokerFields cancellation(int n)
{
    return {{10, "62"}, {73, "24"}, {79, id("C", n)}, {12, "GOLD"}, {32, "30"}, {37, "1"}, {38, "2000.00"}};
}

class OrderListsE2e : public ::testing::Test {
public:
    void SetUp() override
    {
        Presenter::install(&presenter);
        ASSERT_TRUE(startBrokerFor(broker, *login));
        session.renew();
        // The data server keeps silent about the order lists: only the trading server fills them.
        broker.dataServer().setTypeHandler(1023, [](const auto &) { return BrokerDataServer::Reply::none(); });
        ASSERT_TRUE(tt::test::logInForOrders(broker, *session));
    }

    void TearDown() override { Presenter::install(nullptr); }

    // The messages first to last in one write, and then the execution of a closed position, whose
    // record tells that the session has handled them all.
    bool send(int first, int last, const std::function<BrokerFields(int)> &message)
    {
        QByteArray bytes;
        for (int n = first; n <= last; ++n)
            bytes += BrokerTcpServer::makeFrame(message(n)).toUtf8();
        return send(bytes);
    }
    bool send(const BrokerFields &message) { return send(BrokerTcpServer::makeFrame(message).toUtf8()); }
    bool send(QByteArray bytes)
    {
        const QString marker = id("M", ++marker_);
        bytes += BrokerTcpServer::makeFrame({{10, "67"}, {73, "74"}, {80, marker}, {12, "GOLD"}, {34, "1001"},
                                             {36, "45"}, {37, "1"}, {38, "1.00"}, {76, "0"}})
                     .toUtf8();
        broker.tcp().sendRaw(bytes);
        return waitUntil([&] { return session->closedPositionStore().find(marker) != nullptr; }, 60000);
    }

    uint64_t refused() const { return tt::test::inside(*session).refusedOrderRecords(); }

    static QStringList ids(const OrderStore &store, QString Order::*field)
    {
        QStringList list;
        for (const OrderPtr &o : store.rows())
            list << (*o).*field;
        return list;
    }

    RecordingPresenter presenter;
    RecordingAppDelegate app;
    std::shared_ptr<LoginInputdata> login = std::make_shared<LoginInputdata>();
    LoopbackBroker broker;
    TestSession session{login, TestSession::Sender::Connection};

private:
    int marker_ = 0;
};

} // namespace

TEST_F(OrderListsE2e, EachListTheMessagesFillStopsAtTenThousandAndCountsTheRest)
{
    const struct {
        const char *list;
        BrokerFields (*message)(int);
        const OrderStore &(BusinessBase::*store)() const;
        QString Order::*field;
        std::function<QString(int)> id;
    } cases[] = {
        {"pending", &pendingOrder, &BusinessBase::pendingOrderStore, &Order::PendingOrderId, &pendingId},
        {"open", &execution, &BusinessBase::openPositionStore, &Order::OpenPositionId, [](int n) { return id("X", n); }},
        {"settled", &settlement, &BusinessBase::settledOrderStore, &Order::SettlementId, [](int n) { return id("S", n); }},
        {"cancelled", &cancellation, &BusinessBase::cancelledOrderStore, &Order::PendingOrderId,
         [](int n) { return id("C", n); }},
    };
    LogCapture log;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.list);
        const OrderStore &store = (session.get()->*c.store)();
        const uint64_t refusedBefore = refused();
        ASSERT_TRUE(send(0, 10002, c.message));
        ASSERT_EQ(store.size(), 10000);
        EXPECT_EQ(refused() - refusedBefore, 3u);
        // The first ten thousand stay; the later ones are refused, not filed over them.
        EXPECT_EQ((*store.rows().first()).*c.field, c.id(0));
        EXPECT_EQ((*store.rows().last()).*c.field, c.id(9999));
        EXPECT_FALSE(store.contains(c.id(10000)));
    }
    const QStringList warnings = log.captured().filter(QStringLiteral("refused"));
    EXPECT_FALSE(warnings.isEmpty()) << log.all().toStdString();
    EXPECT_LT(warnings.size(), 12) << "warned at a limited rate, not once per refused record";
}

TEST_F(OrderListsE2e, MessagesFindTheirOrderAnywhereInAFullList)
{
    const OrderStore &pending = session->pendingOrderStore();
    const OrderStore &open = session->openPositionStore();
    ASSERT_TRUE(send(0, 10000, [](int n) {
        BrokerFields f = pendingOrder(n);
        if (n == 5000) // a sell limit order with its take profit and stop loss
            f += BrokerFields{{36, "46"}, {32, "30"}, {39, "1990.00"}, {40, "2110.00"}};
        return f;
    }));
    ASSERT_EQ(pending.size(), 10000);

    // An execution of the order in the middle takes its side, type and bracket prices.
    ASSERT_TRUE(send({{10, "67"}, {73, "74"}, {80, "F1"}, {79, "105000"}, {12, "GOLD"}, {34, "1001"}, {37, "1"},
                      {38, "2050.00"}, {76, "1"}}));
    const OrderPtr filled = open.find("F1");
    ASSERT_TRUE(filled);
    EXPECT_EQ(filled->tradingMode, 1);
    EXPECT_EQ(filled->LimitPrice, "1990.00");
    EXPECT_EQ(filled->StopPrice, "2110.00");

    // A partial fill edits it in place; a full fill takes the next one out of the middle, and a
    // later execution of that one still finds its terms.
    QList<QStringList> removed;
    QObject::connect(&pending, &StoreEvents::rowsRemoved, [&removed](const QStringList &ids) { removed << ids; });
    ASSERT_TRUE(send({{10, "62"}, {73, "22"}, {79, "105000"}, {12, "GOLD"}, {32, "30"}, {36, "46"}, {37, "2"},
                      {38, "2050.00"}, {76, "1"}}));
    ASSERT_TRUE(send({{10, "62"}, {73, "23"}, {79, "105001"}}));
    EXPECT_EQ(pending.find("105000")->RemainingQty, "1");
    ASSERT_EQ(pending.size(), 9999);
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed[0], QStringList({"105001"}));
    EXPECT_EQ(ids(pending, &Order::PendingOrderId).mid(4999, 3), QStringList({"104999", "105000", "105002"}));
    ASSERT_TRUE(send({{10, "67"}, {73, "74"}, {80, "F2"}, {79, "105001"}, {12, "GOLD"}, {34, "1001"}, {37, "2"},
                      {38, "2050.00"}, {76, "2"}}));
    ASSERT_TRUE(open.find("F2"));

    // A rejection and a cancellation in the middle; the list then has room for new orders again.
    ASSERT_TRUE(send({{10, "62"}, {73, "25"}, {79, "107000"}, {74, "2"}, {78, "20240131113000"}}));
    ASSERT_TRUE(send({{10, "62"}, {73, "24"}, {79, "107001"}, {12, "GOLD"}, {37, "2"}}));
    EXPECT_FALSE(pending.find("107000"));
    EXPECT_FALSE(pending.find("107001"));
    EXPECT_EQ(ids(session->cancelledOrderStore(), &Order::PendingOrderId), QStringList({"107000", "107001"}));
    EXPECT_EQ(session->cancelledOrderStore().rows()[0]->TransactionDateTime, "01/31/2024 11:30:00");
    ASSERT_TRUE(send(20000, 20002, &pendingOrder));
    EXPECT_EQ(pending.size(), 10000);
    EXPECT_EQ(pending.rows().last()->PendingOrderId, "120002");

    // Settlements pair positions in the middle of a full list, and in the closed list.
    ASSERT_TRUE(send(0, 9998, &execution));
    ASSERT_EQ(open.size(), 10000);
    EXPECT_FALSE(open.find("X9998"));
    ASSERT_TRUE(send({{10, "67"}, {73, "73"}, {80, "X6000"}, {76, "0"}}));
    EXPECT_FALSE(open.find("X6000"));
    ASSERT_TRUE(send({{10, "66"}, {12, "5"}, {34, "1001"}, {80, "X5000"}, {86, "T1"}, {87, "X6000"}, {88, "3.00"}}));
    ASSERT_TRUE(send({{10, "66"}, {12, "5"}, {34, "1001"}, {80, "X9997"}, {86, "T2"}, {87, "X5"}, {88, "4.00"}}));
    const OrderPtr first = session->settledOrderStore().find("T1");
    const OrderPtr second = session->settledOrderStore().find("T2");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->OrderPrice, "2053.00");
    EXPECT_EQ(first->SettledPrice, "2083.00") << "the closed position X6000";
    EXPECT_EQ(first->ItemTime, "01/31/2024 10:15:00");
    EXPECT_EQ(second->OrderPrice, "2006.00");
    EXPECT_EQ(second->SettledPrice, "2005.00");
}

// Past a full list, an execution, a settlement and a rejection are still confirmed and journaled,
// though they are not listed; the journal says once that the lists are full and how many records
// they refused.
TEST_F(OrderListsE2e, PastAFullListEachExecutionSettlementAndRejectionIsStillConfirmedAndJournaled)
{
    const JournalStore &journal = session->journalStore();
    const auto journaled = [&journal](const QString &text) { return journal.rows().filter(text).size(); };
    // The journal keeps its newest lines only: the line that the lists are full is counted as it comes.
    QStringList listFull;
    QObject::connect(&journal, &StoreEvents::rowsInserted, [&](const QStringList &ids) {
        for (const QString &lineId : ids)
            if (journal.find(lineId).contains(QStringLiteral("Order lists full")))
                listFull << journal.find(lineId);
    });
    // What is shown is handed to the main thread's loop, which shows it soon after the message.
    const auto shown = [this](const QString &text) {
        return waitUntil([&] { return !presenter.shown.filter(text).isEmpty(); }, 2000);
    };

    // 10,001 executions: the last one finds the positions list full.
    ASSERT_TRUE(send(0, 10000, &execution));
    ASSERT_EQ(session->openPositionStore().size(), 10000);
    EXPECT_FALSE(session->openPositionStore().contains("X10000"));
    EXPECT_EQ(journaled(QStringLiteral("Executed GOLD #X10000 @")), 1);
    EXPECT_TRUE(shown(QStringLiteral("Trade Confirmation | Account : 1001\nPosition Id : X10000\n")));
    ASSERT_TRUE(waitUntil([&] { return !listFull.isEmpty(); }, 5000));
    EXPECT_TRUE(listFull.first().endsWith(QStringLiteral("#$#Order lists full (10000 entries each). Orders and positions not added: 1")))
        << listFull.first().toStdString();

    // The settlement past a full settled list.
    ASSERT_TRUE(send(0, 10000, &settlement));
    ASSERT_EQ(session->settledOrderStore().size(), 10000);
    EXPECT_EQ(journaled(QStringLiteral("Position settled GOLD #S10000 @")), 1);
    EXPECT_TRUE(shown(QStringLiteral("#S10000\nPosition settled GOLD @")));

    // The rejection of an order past a full cancelled list: it leaves the pending list all the same.
    ASSERT_TRUE(send(0, 9999, &cancellation));
    ASSERT_EQ(session->cancelledOrderStore().size(), 10000);
    ASSERT_TRUE(send(pendingOrder(7)));
    const int cancelledLines = journaled(QStringLiteral("Order cancelled GOLD"));
    ASSERT_TRUE(send({{10, "62"}, {73, "25"}, {79, pendingId(7)}, {74, "2"}}));
    EXPECT_FALSE(session->pendingOrderStore().contains(pendingId(7)));
    EXPECT_EQ(journaled(QStringLiteral("Order cancelled GOLD")), cancelledLines + 1);
    EXPECT_TRUE(shown(QStringLiteral("Order : Rejected\nReason: The market is closed")));

    // Once per login: a second after the last refusal there is still the one line.
    spinFor(1500);
    EXPECT_EQ(listFull.size(), 1) << listFull.join('\n').toStdString();
}

// A report the server sends again past a full list is a repeat all the same: the execution or
// settlement the list refused is confirmed and journaled once, as one the list holds would be.
TEST_F(OrderListsE2e, PastAFullListARepeatedExecutionOrSettlementIsAnnouncedOnce)
{
    const struct {
        const char *kind;
        BrokerFields (*message)(int);
        // The journal line and the text shown for the record n.
        std::function<QString(int)> journalLine, shownText;
    } cases[] = {
        {"execution", &execution, [](int n) { return QStringLiteral("Executed GOLD #X%1 @").arg(n); },
         [](int n) { return QStringLiteral("Position Id : X%1\n").arg(n); }},
        {"settlement", &settlement, [](int n) { return QStringLiteral("Position settled GOLD #S%1 @").arg(n); },
         [](int n) { return QStringLiteral("#S%1\n").arg(n); }},
    };
    const JournalStore &journal = session->journalStore();
    // What is shown is handed to the main thread's loop in order: once a later record shows, an
    // earlier one has shown as often as it ever will.
    const auto timesShown = [this](const QString &text) { return presenter.shown.filter(text).size(); };
    const auto showUp = [&](const QString &text) { return waitUntil([&] { return timesShown(text) > 0; }, 5000); };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        // 10,001 records: the last one finds its list full; then another refused one.
        ASSERT_TRUE(send(0, 10000, c.message));
        ASSERT_TRUE(send(c.message(10001)));
        ASSERT_TRUE(showUp(c.shownText(10001)));
        const qsizetype shownOnce = timesShown(c.shownText(10000));
        ASSERT_GT(shownOnce, 0);
        ASSERT_EQ(journal.rows().filter(c.journalLine(10000)).size(), 1);
        const uint64_t refusedBefore = refused();

        // The refused record again, then a third refused one to wait for.
        ASSERT_TRUE(send(c.message(10000)));
        ASSERT_TRUE(send(c.message(10002)));
        ASSERT_TRUE(showUp(c.shownText(10002)));
        EXPECT_EQ(timesShown(c.shownText(10000)), shownOnce) << "confirmed again";
        EXPECT_EQ(journal.rows().filter(c.journalLine(10000)).size(), 1) << "journaled again";
        EXPECT_EQ(refused() - refusedBefore, 1u) << "only the third one is refused";
    }
}
