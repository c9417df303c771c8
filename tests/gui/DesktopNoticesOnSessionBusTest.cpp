// The desktop's notifications as its notification service receives them: a stand-in for the
// service answers on a session bus of the tests' own (tests/gui/on-session-bus.sh), through a
// connection of its own, so that every call of the terminal crosses the bus.
#include "AppPresenter.h"
#include "DesktopNotifications.h"
#include "BannerWatch.h"
#include "BrokerTcpServer.h"
#include "LoopbackDesktop.h"
#include "TestWait.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>
#include <utility>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");

// What the service was told of, as "summary | body", marked " (urgent)" where its urgency hint is
// the byte 2 and " (replaces N)" where it asked to replace another.
class StandInNotificationService : public QDBusVirtualObject {
public:
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        inGuiThread = inGuiThread && QThread::currentThread() == qApp->thread();
        if (message.interface() != kService)
            return false;
        if (message.member() == QStringLiteral("GetCapabilities")) {
            if (firstQuestionAtMs < 0)
                firstQuestionAtMs = clock.elapsed();
            const QDBusMessage reply = message.createReply(QVariant(capabilities));
            if (firstAnswerLateMs > 0) {
                // Its answer to the first question only comes when the asker has given up on it.
                QTimer::singleShot(std::exchange(firstAnswerLateMs, 0), qApp,
                                   [connection, reply]() mutable { connection.send(reply); });
                return true;
            }
            connection.send(reply);
            return true;
        }
        if (message.member() != QStringLiteral("Notify") || message.signature() != QStringLiteral("susssasa{sv}i"))
            return false;
        const QList<QVariant> args = message.arguments();
        const QVariant urgency = qdbus_cast<QVariantMap>(args.at(6)).value(QStringLiteral("urgency"));
        QString notice = args.at(3).toString() + " | " + args.at(4).toString();
        if (urgency.metaType() == QMetaType::fromType<uchar>() && urgency.value<uchar>() == 2)
            notice += " (urgent)";
        if (args.at(1).toUInt() != 0)
            notice += " (replaces " + args.at(1).toString() + ")";
        notices << notice;
        receivedAtMs << clock.elapsed();
        if (answers)
            connection.send(message.createReply(QVariant(uint(notices.size()))));
        return true;
    }
    QString introspect(const QString &) const override { return {}; }

    QStringList capabilities{QStringLiteral("body")};
    // A service that has hung answers nothing.
    bool answers = true;
    int firstAnswerLateMs = 0;
    qint64 firstQuestionAtMs = -1;
    QStringList notices;
    QList<qint64> receivedAtMs;
    bool inGuiThread = true;
    QElapsedTimer clock;
};

struct DesktopNoticesOnSessionBus : ::testing::Test, tt::test::LoopbackDesktop {
    DesktopNoticesOnSessionBus()
    {
        QSettings().setValue(QStringLiteral("SoundKey"), true);
        standIn.clock.start();
        if (!serviceBus.isConnected())
            return;
        serviceBus.registerVirtualObject(QStringLiteral("/org/freedesktop/Notifications"), &standIn);
        serviceBus.registerService(kService);
    }
    ~DesktopNoticesOnSessionBus() override
    {
        delegate.reset();
        Presenter::install(nullptr);
        serviceBus.unregisterService(kService);
        serviceBus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        QDBusConnection::disconnectFromBus(serviceBus.name());
    }
    void SetUp() override
    {
        if (!serviceBus.isConnected())
            GTEST_SKIP() << "no session bus: run through tests/gui/on-session-bus.sh";
        ASSERT_TRUE(QDBusConnection::sessionBus().interface()->isServiceRegistered(kService));
    }

    // The desk logged in with the application's own presenter: the first account's number.
    QString logInPresenting()
    {
        presenter.emplace();
        Presenter::install(&*presenter);
        broker.serveSample(sample);
        launch();
        if (!logIn())
            return {};
        return QString::number(sample.accounts.first().AccountId);
    }

    QDBusConnection serviceBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("stand-in"));
    StandInNotificationService standIn;
    std::optional<AppPresenter> presenter;
};

BrokerFields execution(const QString &account, int id)
{
    const QString number = QString::number(id);
    return {{10, "67"}, {73, "74"}, {34, account}, {12, "EURUSD"}, {38, "1.1"}, {72, number},
            {76, "1"},  {79, number}, {80, number}, {36, "45"}, {37, "1"}};
}

BrokerFields marginStatus(const QString &account, int status)
{
    return {{10, "1045"}, {34, account}, {129, QString::number(status)}};
}

std::string oneText(const QStringList &notices) { return notices.join(QStringLiteral("\n--\n")).toStdString(); }

// The notices are the margin call of the account, once and urgent, and the given executions'
// confirmations, in order: each "position id\ntext after it".
void expectMarginCallAndConfirmations(const QStringList &notices, const QString &account, const QStringList &executed)
{
    const QString confirmed = "Trade Confirmation | Account : " + account + "\nPosition Id : ";
    const QString marginCall = "Account : " + account
        + " | Margin call: the account's equity has fallen below the required margin. (urgent)";
    EXPECT_EQ(notices.count(marginCall), 1) << oneText(notices);
    QStringList executions = notices;
    executions.removeAll(marginCall);
    QStringList expected;
    for (const QString &each : executed)
        expected << confirmed + each;
    EXPECT_EQ(oneText(executions), oneText(expected));
}

} // namespace

// Three executions and a margin call in one read: the service is told of each on its own, none
// replacing another, and of the margin call as urgent.
TEST_F(DesktopNoticesOnSessionBus, ThreeExecutionsAreThreeNoticesAndTheMarginCallIsUrgent)
{
    const QString account = logInPresenting();
    ASSERT_FALSE(account.isEmpty());
    QString frames;
    for (int i = 0; i < 3; ++i)
        frames += BrokerTcpServer::makeFrame(execution(account, 700000 + i));
    frames += BrokerTcpServer::makeFrame(marginStatus(account, 2));
    broker.tcp().sendRaw(
        BrokerTcpServer::makeFrame({{10, "105"}, {1050, BrokerTcpServer::compressPayload(frames)}}).toUtf8());
    ASSERT_TRUE(tt::test::waitUntil([&] { return standIn.notices.size() >= 4; })) << oneText(standIn.notices);
    // A delay more, for any other notice to come.
    tt::test::spinFor(1000);
    expectMarginCallAndConfirmations(standIn.notices, account,
                                     {"700000\nBought 1 EURUSD @ 1.1", "700001\nBought 1 EURUSD @ 1.1",
                                      "700002\nBought 1 EURUSD @ 1.1"});
    EXPECT_TRUE(standIn.inGuiThread);
    tt::test::BannerWatch::closeAllAlerts();
}

// 300 executions and a margin status that comes back to the call 50 times, in one read: the
// service is told of three executions on their own, the newest with the count of the others, and
// of the margin call once.
TEST_F(DesktopNoticesOnSessionBus, AFloodAndAFlappingMarginCallAreAFewNotices)
{
    const QString account = logInPresenting();
    ASSERT_FALSE(account.isEmpty());
    QString frames;
    for (int i = 0; i < 300; ++i) {
        frames += BrokerTcpServer::makeFrame(execution(account, 700000 + i));
        if (i % 6 == 0) {
            frames += BrokerTcpServer::makeFrame(marginStatus(account, 2));
            frames += BrokerTcpServer::makeFrame(marginStatus(account, 0));
        }
    }
    broker.tcp().sendRaw(
        BrokerTcpServer::makeFrame({{10, "105"}, {1050, BrokerTcpServer::compressPayload(frames)}}).toUtf8());
    ASSERT_TRUE(tt::test::waitUntil([&] { return standIn.notices.size() >= 5; }, 30000)) << oneText(standIn.notices);
    tt::test::spinFor(1500);
    expectMarginCallAndConfirmations(standIn.notices, account,
                                     {"700000\nBought 1 EURUSD @ 1.1", "700001\nBought 1 EURUSD @ 1.1",
                                      "700002\nBought 1 EURUSD @ 1.1",
                                      "700299\nBought 1 EURUSD @ 1.1\nAnd 296 more notifications."});
    tt::test::BannerWatch::closeAllAlerts();
}

// A service that reads markup in a notice's text is sent it escaped; one that does not, as it is.
TEST_F(DesktopNoticesOnSessionBus, TheTextIsEscapedOnlyForAServiceThatReadsMarkup)
{
    const struct {
        QStringList capabilities;
        QString received;
    } cases[] = {
        {{"body"}, "Sell stop | EURUSD > 1.1"},
        {{"body", "body-markup"}, "Sell stop | EURUSD &gt; 1.1"},
    };
    for (const auto &each : cases) {
        standIn.notices.clear();
        standIn.capabilities = each.capabilities;
        AppPresenter presenter;
        presenter.showLocalNotification(QStringLiteral("Sell stop"), QStringLiteral("EURUSD > 1.1"));
        ASSERT_TRUE(tt::test::waitUntil([&] { return !standIn.notices.isEmpty(); }, 3000));
        EXPECT_EQ(oneText(standIn.notices), each.received.toStdString()) << each.capabilities.join(u',').toStdString();
    }
}

// A service that has hung holds up nothing: the notices of a second reach it together, each sent
// before the one before it was answered, where a call that waited for its answer would hold the
// windows and the next notice until it gave up.
TEST_F(DesktopNoticesOnSessionBus, AServiceThatDoesNotAnswerHoldsUpNothing)
{
    standIn.answers = false;
    AppPresenter presenter;
    for (int i = 1; i <= 3; ++i)
        presenter.showLocalNotification(QStringLiteral("n%1").arg(i), QStringLiteral("t%1").arg(i));
    ASSERT_TRUE(tt::test::waitUntil([&] { return standIn.notices.size() == 3; }, 20000)) << oneText(standIn.notices);
    EXPECT_EQ(oneText(standIn.notices), oneText({"n1 | t1", "n2 | t2", "n3 | t3"}));
    EXPECT_LT(standIn.receivedAtMs.last() - standIn.receivedAtMs.first(), 2500);
    EXPECT_TRUE(standIn.inGuiThread);
}

// A service that owns its name but answers the question of what it shows only after the asker gave
// up on it (five seconds): the margin call that waited for that answer still reaches it, urgent,
// as plain text, before that answer comes.
TEST_F(DesktopNoticesOnSessionBus, AServiceThatAnswersItsFirstQuestionLateStillReceivesTheMarginCall)
{
    standIn.firstAnswerLateMs = 10000;
    const QString account = logInPresenting();
    ASSERT_FALSE(account.isEmpty());
    broker.tcp().sendRaw(BrokerTcpServer::makeFrame(marginStatus(account, 2)).toUtf8());
    ASSERT_TRUE(tt::test::waitUntil([&] { return !standIn.notices.isEmpty(); }, 20000));
    EXPECT_EQ(oneText(standIn.notices),
              ("Account : " + account + " | Margin call: the account's equity has fallen below the required margin. (urgent)")
                  .toStdString());
    EXPECT_LT(standIn.receivedAtMs.first(), standIn.firstQuestionAtMs + 10000) << "sent only after the late answer";
    tt::test::BannerWatch::closeAllAlerts();
}

// While what the service reads is not known, a text that markup would change is not sent to it
// blind: it goes where a notice goes with no service, and one that reads the same either way goes
// to the service.
TEST_F(DesktopNoticesOnSessionBus, ATextMarkupWouldChangeIsNotSentBlindToAServiceThatAnswersLate)
{
    standIn.firstAnswerLateMs = 7000;
    standIn.capabilities = QStringList{QStringLiteral("body"), QStringLiteral("body-markup")};
    DesktopNotifications notifications;
    QStringList elsewhere;
    QObject::connect(&notifications, &DesktopNotifications::noService,
                     [&](const QString &title, const QString &text, bool) { elsewhere << title + " | " + text; });
    notifications.notify(QStringLiteral("Sell stop"), QStringLiteral("<b>EURUSD</b> & 1.1"), false);
    notifications.notify(QStringLiteral("Buy stop"), QStringLiteral("EURUSD at 1.2"), false);
    ASSERT_TRUE(tt::test::waitUntil([&] { return !standIn.notices.isEmpty() && !elsewhere.isEmpty(); }, 20000))
        << oneText(standIn.notices) << " / " << oneText(elsewhere);
    tt::test::spinFor(300);
    EXPECT_EQ(oneText(standIn.notices), "Buy stop | EURUSD at 1.2");
    EXPECT_EQ(oneText(elsewhere), "Sell stop | <b>EURUSD</b> & 1.1");
}
