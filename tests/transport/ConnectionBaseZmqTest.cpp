// The ZeroMQ operations of the connection that need no traffic: the subscription rules and the
// splitting of data-server answers into frames for the session.
#include "model/AccountDetails.h"
#include "BusinessBaseTestAccess.h"
#include "session/BusinessBase.h"
#include "support/LoginInputdata.h"
#include "transport/ConnectionBase.h"

#include <gtest/gtest.h>

namespace {

// Wraps a body as the data server frames it: 0x01, the body's length in decimal digits, 0x03, the
// body, then 0x02; "abc" becomes 0x01 '3' 0x03 "abc" 0x02.
QByteArray frame(const QByteArray &body)
{
    return '\x01' + QByteArray::number(body.size()) + '\x03' + body + '\x02';
}

class ConnectionZmq : public ::testing::Test {
protected:
    // The connection gives the subscriber socket whose topics every test reads.
    void SetUp() override
    {
        // Nothing listens there: libzmq connects in the background and nothing is sent.
        conn().ConnectToZMQSubServer(QStringLiteral("127.0.0.1"), 9);
    }

    ConnectionBase &conn() { return *session.connection(); }

    // Replaces the session's accounts with one per status, ids 1, 2, ... in list order, each
    // stored under its id as text.
    void setAccounts(const QList<int32_t> &statuses)
    {
        tt::test::inside(session).accountStore().clear();
        int32_t id = 1;
        for (int32_t status : statuses) {
            auto account = std::make_shared<AccountDetails>();
            account->AccountId = id;
            account->tradingStatus = status;
            tt::test::inside(session).accountStore().insert(QString::number(id++), account);
        }
    }

    QSet<QByteArray> topics() { return conn().subSock->topics(); }

    BusinessBase session{std::make_shared<LoginInputdata>()};
    // fixed holds the topics the subscriber keeps with no code subscribed; gold holds the two that
    // subscribing the code GOLD adds.
    const QSet<QByteArray> fixed{"IS;", "*#bm#*:"};
    const QSet<QByteArray> gold{"GOLD", "MD_GOLD;"};
};

TEST_F(ConnectionZmq, SuspendedOnlyAccountGuardsSubscribingNotUnsubscribing)
{
    struct Case {
        QList<int32_t> accounts;
        bool subscribed;
    } cases[] = {
        {{1}, true}, {{3}, false}, {{3, 3}, true}, {{3, 1}, true}, {{}, true}, {{6}, true},
    };
    for (const Case &c : cases) {
        // Unsubscribing first starts each case from the fixed topics. Only a single account of
        // status 3 keeps GOLD out; two such accounts, a mix, no accounts or status 6 all let it
        // in.
        conn().ProcessSubscribeandUnSubscribeItems({"GOLD"}, false);
        setAccounts(c.accounts);
        conn().ProcessSubscribeandUnSubscribeItems({"GOLD"}, true);
        EXPECT_EQ(topics(), c.subscribed ? fixed + gold : fixed) << "accounts: " << c.accounts.size();
    }

    // Unsubscribing is not guarded: the single status-3 account does not stop GOLD from being
    // dropped.
    setAccounts({1});
    conn().ProcessSubscribeandUnSubscribeItems({"GOLD"}, true);
    setAccounts({3});
    conn().ProcessSubscribeandUnSubscribeItems({"GOLD"}, false);
    EXPECT_EQ(topics(), fixed) << "a suspension takes the prices away";
}

TEST_F(ConnectionZmq, EmptyCodeIsNeverATopic)
{
    // The empty code adds no topic, while GOLD in the same call is still subscribed.
    conn().ProcessSubscribeandUnSubscribeItems({"", "GOLD"}, true);
    EXPECT_EQ(topics(), fixed + gold);
}

TEST_F(ConnectionZmq, EachDataServerAnswerIsSplitIntoFramesOnItsOwn)
{
    // Answers to a query of the context "getinstruments", each frame naming it.
    const auto answer = [this](const QByteArray &bytes, int32_t kind) {
        const QString context = QStringLiteral("getinstruments");
        conn().showDataServerAnswer(DataServerAnswer::read(bytes, DataServerAnswer::Expected::of(1023, context)), kind, 0,
                                    1023, context);
    };
    // Two whole frames follow a third whose length claims 99 bytes but whose body stops short;
    // lastRequestId shows the value under tag 20 of the last frame dispatched.
    answer(frame("10=1024\x03" "151=getinstruments\x03" "20=5\x03") + frame("10=1024\x03" "151=getinstruments\x03" "20=6\x03")
               + "\x01" "99\x03" "10=1024\x03" "151=getinstruments\x03" "20=98",
           7);
    EXPECT_EQ(tt::test::inside(session).lastRequestId(), 6) << "both whole frames dispatched in order, the cut one not";

    // The rest of the cut frame in the next answer must not complete it (into 20=9855).
    answer("55\x03\x02", 7);
    EXPECT_EQ(tt::test::inside(session).lastRequestId(), 6);

    // None of these is dispatched: no bytes, text with no frame, a frame with no length or body,
    // and a whole frame whose body holds a byte that is not UTF-8.
    for (const QByteArray &odd : {QByteArray(), QByteArray("ERROR"), QByteArray("\x01\x02"),
                                  frame("10=1024\x03" "151=getinstruments\x03" "20=\xff\x03")})
        answer(odd, 0);
    EXPECT_EQ(tt::test::inside(session).lastRequestId(), 6);

    // A valid frame after them still gets through, so the refused answers leave nothing behind
    // that blocks the next one.
    answer(frame("10=1024\x03" "151=getinstruments\x03" "20=7\x03"), 0);
    EXPECT_EQ(tt::test::inside(session).lastRequestId(), 7);
}

} // namespace
