// What the terminal sends to the trading server over real loopback TCP while the server sends
// more than the terminal handles at once: orders and pings go out at once, whatever waits to be
// read; a send that cannot go is refused and told to its sender; orders the server had not
// answered when the connection ended leave the pending list and are told, as not sent when they
// never left the terminal; and what the server sent before is still handled.
#include "BusinessBaseTestAccess.h"
#include "E2eLogin.h"
#include "LoopbackBroker.h"
#include "NotificationRecorder.h"
#include "RecordingAppDelegate.h"
#include "SampleLoginData.h"
#include "SampleMarketLogin.h"
#include "StalledServer.h"
#include "SampleOrders.h"
#include "TestSession.h"
#include "TestWait.h"
#include "../support/RecordingPresenter.h"
#include "chat/ChatSession.h"
#include "model/JournalStore.h"
#include "orders/OrderMananger.h"
#include "protocol/Envelope.h"
#include "session/BusinessBase.h"
#include "support/LoginInputdata.h"
#include "support/NotificationCenter.h"
#include "support/NotificationNames.h"
#include "support/ServerClock.h"
#include "support/SteadyClock.h"
#include "transport/ConnectionBase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSet>
#include <QTcpSocket>
#include <QTimer>
#include <QVariant>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

using namespace tt::test;

namespace {

QString name(const char *n)
{
    return QString::fromLatin1(n);
}

class SendsOverLoopback : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(tt::test::startBrokerFor(broker, *login));
        const SampleLoginData data = answerSampleLogins(broker);
        broker.tcp().onMessage = [this](const BrokerTcpMessage &m) {
            const int64_t type = m.value(10).toLongLong();
            if (type == 60)
                orderArrivals.push_back(clock.elapsed());
            else if (type == 1018)
                pingArrivals.push_back(clock.elapsed());
        };
        clock.start();
        // From the session's first answer on, as the status bar's clock is.
        NotificationCenter::defaultCenter().addObserver(
            &observerOwner, QString::fromLatin1(NotificationNames::NetworkSpeedNotification), [this](const Notification &n) {
                const QVariant sentAt = n.userInfo.value(QString::fromLatin1(NotificationNames::kPingSentAtKey));
                statusBarClock.heard(n.objectAs<QString>(), steadyMsecs(),
                                     sentAt.isValid() ? std::optional<qint64>(sentAt.toLongLong()) : std::nullopt);
            });

        session.renew();
        manager = std::make_unique<OrderMananger>(session.get());
        ASSERT_NO_FATAL_FAILURE(logInWithSampleData(session, data.delimited()));
    }

    // The frames sealed as the broker seals its answers, one after the other.
    QByteArray sealed(const QList<BrokerFields> &frames)
    {
        QByteArray bytes;
        for (const BrokerFields &fields : frames)
            bytes += Envelope::seal(BrokerTcpServer::makeFrame(fields), broker.tcp().answerKey(), false).value().toUtf8();
        return bytes;
    }

    // An execution of 1 CL on account 5001, its position numbered id.
    static BrokerFields execution(int id)
    {
        const QString number = QString::number(id);
        return {{10, "67"}, {73, "74"}, {34, "5001"}, {12, "CL"}, {38, "75.1"}, {72, number},
                {76, "1"},  {79, number}, {80, number}, {36, "45"}, {37, "1"}};
    }

    // A password-change answer: each one handled posts a notification.
    static BrokerFields passwordAnswer(const QString &password)
    {
        return {{10, "38"}, {17, "Success"}, {103, password}};
    }

    QStringList journalLines() const { return session->journalStore().rows(); }

    qsizetype journalLinesWith(const QString &text) const
    {
        const QStringList lines = journalLines();
        return std::count_if(lines.begin(), lines.end(), [&](const QString &line) { return line.contains(text); });
    }

    RecordingAppDelegate app;
    RecordingPresenter presenter;
    std::shared_ptr<LoginInputdata> login = std::make_shared<LoginInputdata>();
    LoopbackBroker broker;
    tt::test::TestSession session{login, tt::test::TestSession::Sender::Connection};
    std::unique_ptr<OrderMananger> manager;
    QStringList replies;
    OrderMananger::Reply reply = [this](const QString &text, const OrderPtr &) { replies << text; };
    QElapsedTimer clock;
    std::vector<qint64> orderArrivals; // ms on the clock at which the broker read each order
    std::vector<qint64> pingArrivals;  // the same for each ping
    ServerClock statusBarClock;        // the server's time as the status bar would show it
    QObject observerOwner;
};

} // namespace

TEST_F(SendsOverLoopback, AnOrderPlacedEarlyInABacklogOfExecutionsReachesTheBrokerBeforeItsLastFrameIsHandled)
{
    constexpr int kExecutions = 100'000;
    QList<BrokerFields> frames;
    frames.reserve(kExecutions + 1);
    for (int i = 0; i < kExecutions; ++i)
        frames.append(execution(800'000 + i));
    frames.append(passwordAnswer(QStringLiteral("after-the-backlog")));
    const QByteArray backlog = sealed(frames);
    NotificationRecorder last({name(NotificationNames::PasswordChangeNotification)});
    bool lastHandledWhenTheOrderCame = true;
    broker.tcp().setResponder(60, [&](const BrokerTcpMessage &) { lastHandledWhenTheOrderCame = !last.posted.empty(); });

    broker.tcp().sendRaw(backlog);
    spinFor(20);
    ASSERT_TRUE(last.posted.empty());
    const qint64 placedAt = clock.elapsed();
    manager->PlaceOrder(crudeLimitOrderUnderTheMarket(), reply);
    ASSERT_TRUE(waitUntil([&] { return !orderArrivals.empty(); }, 60000));
    const qint64 arrivedAt = orderArrivals.front();
    ASSERT_TRUE(waitUntil([&] { return !last.posted.empty(); }, 120000));
    const qint64 backlogHandledAt = clock.elapsed();
    std::printf("order placed into a backlog of %d executions: at the broker after %lld ms; backlog handled after %lld ms\n",
                kExecutions, static_cast<long long>(arrivedAt - placedAt),
                static_cast<long long>(backlogHandledAt - placedAt));
    EXPECT_FALSE(lastHandledWhenTheOrderCame) << "the order waited until the whole backlog was handled";
    EXPECT_TRUE(replies.isEmpty()) << replies.join(u';').toStdString();
    EXPECT_EQ(app.connectionFailures, 0);
}

TEST_F(SendsOverLoopback, PingsReachTheBrokerAboutEverySecondWhileAStreamOutpacesTheTerminal)
{
    // The broker keeps tens of thousands of frames ahead of what the terminal has handled, for
    // 5 s: the terminal never runs out of frames to read. An order placed meanwhile goes too.
    constexpr int kChunkFrames = 10'000;
    constexpr int kAhead = 40'000;
    QList<BrokerFields> frames;
    for (int i = 0; i < kChunkFrames; ++i)
        frames.append(passwordAnswer(QStringLiteral("stream-%1").arg(i)));
    const QByteArray chunk = sealed(frames);
    NotificationRecorder handled({name(NotificationNames::PasswordChangeNotification)});
    qint64 sent = 0;
    const auto topUp = [&] {
        while (sent - qint64(handled.posted.size()) < kAhead) {
            broker.tcp().sendRaw(chunk);
            sent += kChunkFrames;
        }
    };
    topUp();
    QTimer feeder;
    QObject::connect(&feeder, &QTimer::timeout, topUp);
    feeder.start(5);
    pingArrivals.clear();
    const qint64 start = clock.elapsed();
    qint64 orderPlacedAt = -1;
    QTimer::singleShot(2500, [&] {
        orderPlacedAt = clock.elapsed();
        manager->PlaceOrder(crudeLimitOrderUnderTheMarket(), reply);
    });
    spinFor(5000);
    feeder.stop();
    const qint64 end = clock.elapsed();
    const qint64 behind = sent - qint64(handled.posted.size());

    std::vector<qint64> marks{start};
    marks.insert(marks.end(), pingArrivals.begin(), pingArrivals.end());
    marks.push_back(end);
    qint64 longestGap = 0;
    for (size_t i = 1; i < marks.size(); ++i)
        longestGap = std::max(longestGap, marks[i] - marks[i - 1]);
    std::printf("stream of %lld frames in %lld ms, %lld still waiting at the end: %zu pings at the broker, longest "
                "time without one %lld ms\n",
                static_cast<long long>(sent), static_cast<long long>(end - start), static_cast<long long>(behind),
                pingArrivals.size(), static_cast<long long>(longestGap));
    if (!orderArrivals.empty())
        std::printf("order placed 2.5 s into the stream: at the broker after %lld ms\n",
                    static_cast<long long>(orderArrivals.front() - orderPlacedAt));
    ASSERT_GT(behind, 0) << "the stream did not outpace the terminal";
    EXPECT_EQ(orderArrivals.size(), 1u) << "the order placed during the stream did not reach the broker";
    EXPECT_GE(pingArrivals.size(), 3u);
    EXPECT_LE(longestGap, 2000);
    EXPECT_EQ(app.connectionFailures, 0);
}

TEST_F(SendsOverLoopback, OrdersPlacedWhileFramesWaitAreAtTheBrokerBeforeItClosesAndItsFramesAreAllHandled)
{
    // 20 MB of answers wait; orders are placed meanwhile, then at once the server says its last
    // word and closes once its system has handed everything over. The terminal's next write after
    // the close meets a reset.
    constexpr int kAnswers = 200'000;
    QList<BrokerFields> frames;
    for (int i = 1; i <= kAnswers; ++i)
        frames.append({{10, "38"}, {17, "Success"}, {103, QStringLiteral("answer-%1").arg(i)}, {9999, QString(80, u'x')}});
    NotificationRecorder answers({name(NotificationNames::PasswordChangeNotification)});
    broker.tcp().sendRaw(sealed(frames));
    spinFor(20);
    ASSERT_LT(answers.posted.size(), size_t(kAnswers));
    constexpr int kOrders = 8;
    for (int i = 0; i < kOrders; ++i) {
        manager->PlaceOrder(crudeLimitOrderUnderTheMarket(), reply);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(session->pendingOrderStore().size(), kOrders) << replies.join(u';').toStdString();
    const size_t handledWhenPlaced = answers.posted.size();
    broker.tcp().sendSealed({{10, "44"}, {105, "198.51.100.7"}});
    broker.tcp().disconnectClient();
    ASSERT_TRUE(waitUntil([&] { return !app.elsewhere.isEmpty() || app.connectionFailures > 0; }, 120000));
    // The end is told once the server had time to acknowledge what it received.
    ASSERT_TRUE(waitUntil([&] { return !presenter.alerts.empty(); }));
    std::printf("%d orders placed with %zu of %d answers handled; %zu at the broker\n", kOrders, handledWhenPlaced,
                kAnswers, orderArrivals.size());
    // Every order the journal holds as sent is at the broker; it answered none before it went, so
    // each is told as sent and not confirmed, and none stays pending.
    EXPECT_EQ(orderArrivals.size(), size_t(kOrders));
    EXPECT_EQ(journalLinesWith(QStringLiteral("Order sent for")), kOrders);
    EXPECT_EQ(journalLinesWith(QStringLiteral("Sent, not confirmed by the server (")), kOrders);
    EXPECT_EQ(journalLinesWith(QStringLiteral("Not sent (")), 0);
    EXPECT_EQ(session->pendingOrderStore().size(), 0);
    EXPECT_EQ(answers.posted.size(), size_t(kAnswers));
    EXPECT_EQ(app.elsewhere.join(u' ').toStdString(), "198.51.100.7");
    EXPECT_EQ(app.connectionFailures, 0);
    EXPECT_EQ(journalLinesWith(QStringLiteral("Order not sent for")), 0);
}

TEST_F(SendsOverLoopback, OrdersStillUnwrittenWhenTheConnectionEndsLeaveThePendingListAndAreTold)
{
    // The server stops reading: the systems' buffers fill, then the socket's own keeps the rest.
    ConnectionBase &connection = *session->connection();
    ASSERT_TRUE(tt::test::stallServer(broker.tcp(), connection)) << "the system took everything";
    const int journalBefore = session->journalStore().size();
    // Placed at once, at the second the status bar's clock showed then (or the next, should it
    // turn meanwhile).
    const QString shownBefore = statusBarClock.at(steadyMsecs()).toString(QStringLiteral("HH:mm:ss"));
    for (int i = 0; i < 3; ++i)
        manager->PlaceOrder(crudeLimitOrderUnderTheMarket(), reply);
    const QString shownAfter = statusBarClock.at(steadyMsecs()).toString(QStringLiteral("HH:mm:ss"));
    ASSERT_EQ(session->pendingOrderStore().size(), 3) << replies.join(u';').toStdString();
    ASSERT_EQ(journalLinesWith(QStringLiteral("Order sent for")), 3);

    // It goes, with the orders still in the terminal's socket.
    broker.tcp().disconnectClient();
    ASSERT_TRUE(waitUntil([&] { return app.connectionFailures > 0; }, 10000));
    ASSERT_TRUE(waitUntil([&] { return !presenter.alerts.empty(); }));
    EXPECT_EQ(broker.tcp().receivedCount(60), 0);
    EXPECT_EQ(session->pendingOrderStore().size(), 0);
    QStringList told;
    for (const QString &each : journalLines().mid(journalBefore))
        if (!each.contains(QStringLiteral("Order sent for")))
            told << each.section(QStringLiteral("#$#"), 1);
    ASSERT_EQ(told.size(), 3);
    QStringList lines;
    for (const QString &each : std::as_const(told)) {
        const QString at = each.section(u'(', 1).section(u')', 0, 0);
        EXPECT_TRUE(at == shownBefore || at == shownAfter) << at.toStdString() << " not " << shownBefore.toStdString();
        lines << "Not sent (" + at + "): Buy 1 CL Limit @ 70.00";
    }
    EXPECT_EQ(told, lines);
    ASSERT_EQ(presenter.alerts.size(), 1u);
    EXPECT_EQ(presenter.alerts[0].title, "Orders not confirmed");
    EXPECT_EQ(presenter.alerts[0].message,
              "The connection to the trading server ended before the server answered these orders and requests. One "
              "not sent never reached the server and was not placed. One sent but not confirmed may have reached it: "
              "check your orders and positions when you next log in.\n\n" + lines.join(u'\n'));
}

TEST_F(SendsOverLoopback, AnOrderThatLeftTheTerminalAndMetTheServersResetIsToldSentAndNotConfirmed)
{
    // The broker reads an order, answers none and closes. The next order leaves the terminal
    // before it hears of the close, and the broker's system answers it with a reset, which
    // acknowledges nothing: it left, so it may have been placed, and is not told as not placed.
    ConnectionBase &connection = *session->connection();
    const auto limitAt = [](const char *price) {
        OrderInfo info = crudeLimitOrderUnderTheMarket();
        info.price = QString::fromLatin1(price);
        return info;
    };
    bool closedFirst = false;
    qint64 unwrittenAfterTheClose = -1;
    broker.tcp().setResponder(60, [&](const BrokerTcpMessage &) {
        if (closedFirst)
            return;
        broker.tcp().disconnectClient();
        closedFirst = !broker.tcp().hasClient();
        manager->PlaceOrder(limitAt("60.02"), reply);
        connection.Socket->flush();
        unwrittenAfterTheClose = connection.Socket->bytesToWrite();
    });
    const int journalBefore = session->journalStore().size();
    manager->PlaceOrder(limitAt("60.01"), reply);
    ASSERT_TRUE(waitUntil([&] { return app.connectionFailures > 0; }, 10000));
    ASSERT_TRUE(waitUntil([&] { return !presenter.alerts.empty(); }));
    ASSERT_TRUE(closedFirst) << "the broker still had bytes to send when the order came";
    ASSERT_EQ(unwrittenAfterTheClose, 0) << "the second order never left the socket";
    ASSERT_TRUE(replies.isEmpty()) << replies.join(u';').toStdString();

    EXPECT_EQ(broker.tcp().receivedCount(60), 1);
    // Each told line, its time left out.
    QStringList told;
    for (const QString &line : journalLines().mid(journalBefore))
        if (!line.contains(QStringLiteral("Order sent for")))
            told << line.section(QStringLiteral("#$#"), 1).replace(QRegularExpression(QStringLiteral("\\(.*\\): ")),
                                                                  QStringLiteral("(): "));
    EXPECT_EQ(told.join(u'\n').toStdString(), "Sent, not confirmed by the server (): Buy 1 CL Limit @ 60.01\n"
                                              "Sent, not confirmed by the server (): Buy 1 CL Limit @ 60.02");
    EXPECT_EQ(session->pendingOrderStore().size(), 0);
}

TEST_F(SendsOverLoopback, ASessionReplacedByANewLoginTellsTheOrderItsServerHadNotAnswered)
{
    broker.tcp().setResponder(60, [](const BrokerTcpMessage &) {});
    manager->PlaceOrder(crudeLimitOrderUnderTheMarket(), reply);
    ASSERT_TRUE(waitUntil([&] { return broker.tcp().receivedCount(60) == 1; }));
    ASSERT_TRUE(presenter.alerts.empty());

    manager.reset();
    session.renew();
    ASSERT_EQ(presenter.alerts.size(), 1u);
    EXPECT_EQ(presenter.alerts[0].title, "Orders not confirmed");
    const QString line = presenter.alerts[0].message.section(u'\n', -1);
    EXPECT_TRUE(line.startsWith("Sent, not confirmed by the server (")) << line.toStdString();
    EXPECT_TRUE(line.endsWith("): Buy 1 CL Limit @ 70.00")) << line.toStdString();
    EXPECT_EQ(app.connectionFailures, 0);
    EXPECT_TRUE(waitUntil([&] { return !broker.tcp().hasClient(); }));
}

// A session that goes takes its journal with it, and the next session's journal starts empty:
// the alert counts the orders past its list without sending the trader to the journal for them.
TEST_F(SendsOverLoopback, ASessionReplacedByANewLoginCountsTheOrdersPastItsListWithoutPromisingJournalLines)
{
    broker.tcp().setResponder(60, [](const BrokerTcpMessage &) {});
    for (int i = 0; i < 23; ++i)
        manager->PlaceOrder(crudeLimitOrderUnderTheMarket(), reply);
    ASSERT_TRUE(waitUntil([&] { return broker.tcp().receivedCount(60) == 23; })) << replies.join(u';').toStdString();

    manager.reset();
    session.renew();
    ASSERT_EQ(presenter.alerts.size(), 1u);
    const QStringList lines = presenter.alerts[0].message.split(u'\n');
    ASSERT_EQ(lines.size(), 2 + 20 + 1);
    EXPECT_TRUE(lines[21].endsWith("): Buy 1 CL Limit @ 70.00")) << lines[21].toStdString();
    EXPECT_EQ(lines.last().toStdString(), "And 3 more.");
    EXPECT_EQ(journalLinesWith(QStringLiteral("not confirmed")), 0);
}

namespace {

// How the connection to a server that stopped reading ends.
enum class Ending { SilenceCheck, LogOut };

class SendsToAServerThatStopsReading : public SendsOverLoopback, public ::testing::WithParamInterface<Ending> {
public:
    // A buy limit order of 1 CL at its own price, 60.01 for the first, 60.02 for the next...
    void place()
    {
        OrderInfo info = crudeLimitOrderUnderTheMarket();
        info.price = QString::number(60.0 + 0.01 * double(++placed), 'f', 2);
        prices << info.price;
        manager->PlaceOrder(info, reply);
    }

    int placed = 0;
    QStringList prices; // of the orders placed, in order
};

// "…: Buy 1 CL Limit @ 60.42" gives "60.42".
QString priceOf(const QString &line)
{
    return line.section(QStringLiteral("@ "), -1);
}

} // namespace

TEST_P(SendsToAServerThatStopsReading, EveryOrderItNeverParsedIsToldAndNoneItParsedIsToldNotSent)
{
    ConnectionBase &connection = *session->connection();
    // Not before every order is placed.
    connection.timeouts.silentPingPeriods = 1000;
    // The broker reads each order and answers none; it answers the pings.
    broker.tcp().setResponder(60, [](const BrokerTcpMessage &) {});
    const int journalBefore = session->journalStore().size();
    const int pendingBefore = session->pendingOrderStore().size();
    for (int i = 0; i < 5; ++i)
        place();
    ASSERT_TRUE(waitUntil([&] { return broker.tcp().receivedCount(60) == 5; }));

    // It stops reading while orders go on being placed, with other requests between them, until
    // the socket itself holds some: some orders then wait unread at the broker's system, some in
    // the terminal's system unacknowledged, the last in the socket.
    broker.tcp().setReading(false);
    const QString filler = BrokerTcpServer::makeFrame({{10, "9999"}, {9999, QString(32 * 1024, u'x')}});
    while (placed < 900 && connection.Socket->bytesToWrite() < 256 * 1024) {
        place();
        connection.sendMessage(filler);
        QCoreApplication::processEvents();
    }
    ASSERT_GE(connection.Socket->bytesToWrite(), 256 * 1024) << "the system took everything";
    for (int i = 0; i < 3; ++i)
        place();
    ASSERT_TRUE(replies.isEmpty()) << replies.join(u';').toStdString();
    ASSERT_EQ(session->pendingOrderStore().size(), pendingBefore + placed);
    const qint64 inSocket = connection.Socket->bytesToWrite();

    QElapsedTimer ending;
    ending.start();
    bool loggedOut = false;
    if (GetParam() == Ending::SilenceCheck) {
        connection.timeouts.silentPingPeriods = 3;
        ASSERT_TRUE(waitUntil([&] { return app.connectionFailures > 0; }, 10000));
    } else {
        session->logOut([&] { loggedOut = true; });
        ASSERT_TRUE(waitUntil([&] { return loggedOut; }, 10000));
        EXPECT_EQ(app.connectionFailures, 0);
    }
    ASSERT_TRUE(waitUntil([&] { return !presenter.alerts.empty(); }));
    const qint64 endedAfter = ending.elapsed();

    QSet<QString> parsed;
    for (const BrokerTcpMessage &m : broker.tcp().received())
        if (m.type == 60)
            parsed.insert(m.value(38));
    QStringList notSent, notConfirmed;
    for (const QString &line : journalLines().mid(journalBefore)) {
        const QString message = line.section(QStringLiteral("#$#"), 1);
        if (message.startsWith(QStringLiteral("Not sent (")))
            notSent << priceOf(message);
        else if (message.startsWith(QStringLiteral("Sent, not confirmed by the server (")))
            notConfirmed << priceOf(message);
    }
    std::printf("%s: %d orders placed, %lld parsed by the broker; told: %lld not sent, %lld sent and not confirmed "
                "(%lld bytes in the socket); ended %lld ms after it began\n",
                GetParam() == Ending::SilenceCheck ? "silence check" : "logout", placed,
                static_cast<long long>(parsed.size()), static_cast<long long>(notSent.size()),
                static_cast<long long>(notConfirmed.size()), static_cast<long long>(inSocket),
                static_cast<long long>(endedAfter));

    // Each order once, in the order placed; none the broker parsed as not sent.
    EXPECT_EQ(notConfirmed + notSent, prices);
    for (const QString &price : std::as_const(notSent))
        EXPECT_FALSE(parsed.contains(price)) << price.toStdString() << " was parsed, yet told as not sent";
    EXPECT_EQ(parsed.size(), 5);
    EXPECT_GT(notSent.size(), 3) << "only what the socket held was told as not sent";
    EXPECT_GT(notConfirmed.size(), 5) << "nothing waited unread at the broker's system";
    EXPECT_EQ(session->pendingOrderStore().size(), pendingBefore);

    // One alert: twenty lines and the count of the rest.
    ASSERT_EQ(presenter.alerts.size(), 1u);
    EXPECT_EQ(presenter.alerts[0].title, "Orders not confirmed");
    const QStringList alertLines = presenter.alerts[0].message.split(u'\n');
    ASSERT_EQ(alertLines.size(), 2 + 20 + 1);
    EXPECT_TRUE(alertLines[0].startsWith("The connection to the trading server ended before the server answered"));
    EXPECT_TRUE(alertLines[2].startsWith("Sent, not confirmed by the server (")) << alertLines[2].toStdString();
    EXPECT_TRUE(alertLines[2].endsWith("): Buy 1 CL Limit @ 60.01")) << alertLines[2].toStdString();
    EXPECT_EQ(alertLines.last(), QStringLiteral("And %1 more, each in the journal.").arg(placed - 20));
}

INSTANTIATE_TEST_SUITE_P(Endings, SendsToAServerThatStopsReading,
                         ::testing::Values(Ending::SilenceCheck, Ending::LogOut),
                         [](const ::testing::TestParamInfo<Ending> &info) {
                             return info.param == Ending::SilenceCheck ? "TheSilenceCheck" : "ALogout";
                         });

TEST_F(SendsOverLoopback, PastTheUnsentBoundAnOrderAndAChatTextAreRefusedAndToldAndTheConnectionStays)
{
    ConnectionBase &connection = *session->connection();
    connection.timeouts.maxUnsentBytes = 256 * 1024;
    broker.tcp().setReading(false);
    // Filled up to the bound with ever smaller frames, so that no order fits in what is left.
    int refused = 0;
    for (const qsizetype size : {32 * 1024, 1024, 64}) {
        const QString filler = BrokerTcpServer::makeFrame({{10, "9999"}, {9999, QString(size, u'x')}});
        bool full = false;
        for (int i = 0; i < 4000 && !full; ++i) {
            full = connection.sendMessage(filler) == ConnectionBase::kNotSent;
            QCoreApplication::processEvents();
        }
        refused += full;
    }
    ASSERT_EQ(refused, 3) << "the unsent bytes never reached the bound";
    ASSERT_TRUE(connection.isConnected());

    const int pendingBefore = session->pendingOrderStore().size();
    const QString requestId = QString::number(tt::test::inside(*session).lastRequestId() + 1);
    manager->PlaceOrder(crudeLimitOrderUnderTheMarket(), reply);
    EXPECT_EQ(replies, QStringList{"The order could not be sent to the trading server and was not placed. Please try "
                                   "again in a moment."});
    EXPECT_EQ(session->pendingOrderStore().size(), pendingBefore);
    EXPECT_EQ(journalLinesWith(QStringLiteral("Order sent for")), 0);
    EXPECT_EQ(journalLinesWith(QStringLiteral("Order not sent for CL Request Id : ") + requestId), 1)
        << journalLines().join(u'\n').toStdString();
    EXPECT_FALSE(ChatSession::of(*session).SendNewChatMessageToServer(QStringLiteral("{\\rtf1 hi}"),
                                                                      QStringLiteral("R1"), QStringLiteral("room")));

    // The connection stays: once the server reads again, what was taken goes, and so do new sends.
    broker.tcp().setReading(true);
    ASSERT_TRUE(waitUntil([&] { return connection.Socket->bytesToWrite() == 0; }, 10000));
    manager->PlaceOrder(crudeLimitOrderUnderTheMarket(), reply);
    ASSERT_TRUE(waitUntil([&] { return orderArrivals.size() == 1; }));
    EXPECT_TRUE(connection.isConnected());
    EXPECT_EQ(app.connectionFailures, 0);
    EXPECT_EQ(session->pendingOrderStore().size(), pendingBefore + 1);
}
