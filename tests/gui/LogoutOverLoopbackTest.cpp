// The trader's logout over a real login at the loopback broker, with orders the server has read
// and not answered: the application ends only once he has dismissed the alert that tells them,
// and each line says when its order was placed as the status bar's clock showed it.
#include "AppPresenter.h"
#include "LoopbackDesktop.h"
#include "MainWindowTestAccess.h"
#include "SampleOrders.h"
#include "TestWait.h"
#include "facade/OrdersFacade.h"
#include "facade/SessionFacade.h"
#include "mainwindow/MainWindowController.h"
#include "session/AppDelegate.h"
#include "session/BusinessBase.h"
#include "transport/ConnectionBase.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct LogoutOverLoopback : ::testing::Test, tt::test::LoopbackDesktop {
    // The presenter is gone before the application closes: what it tells while closing reaches none.
    ~LogoutOverLoopback() override
    {
        Presenter::install(nullptr);
        presenter.reset();
        delegate.reset();
    }

    // Logs in with the application's own presenter showing the alerts: the main window the login
    // opened, null when it opened none.
    MainWindowController *logInWithTheAlertsShown()
    {
        presenter = std::make_unique<AppPresenter>();
        Presenter::install(presenter.get());
        serveSampleMarket();
        launch();
        return logInToMainWindow();
    }

    static QMessageBox *alertTitled(const QString &title)
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible() && box->text() == title)
                return box;
        return nullptr;
    }

    // Places a limit order at the ticket's price that the server reads and never answers.
    static QStringList place()
    {
        QStringList refusals;
        SessionFacade::shared().orders().placeOrder(tt::test::crudeLimitOrderUnderTheMarket(), [&](const OrderAnswer &a) {
            if (a.kind == OrderAnswer::Kind::Refused)
                refusals << a.text;
        });
        return refusals;
    }

    // Logs out as the trader does and gives the alert that tells the orders.
    static QMessageBox *logOutToAlert(MainWindowController *main)
    {
        main->command(QStringLiteral("logout"))->trigger();
        auto *question = main->findChild<QMessageBox *>(QStringLiteral("logoutQuestion"));
        if (!question)
            return nullptr;
        question->buttons().first()->click();
        if (!tt::test::waitUntil([&] { return alertTitled(QStringLiteral("Orders not confirmed")); }))
            return nullptr;
        return alertTitled(QStringLiteral("Orders not confirmed"));
    }

    std::unique_ptr<AppPresenter> presenter;
};

} // namespace

TEST_F(LogoutOverLoopback, AnOrderTheServerHadNotAnsweredIsToldBeforeTheApplicationEnds)
{
    MainWindowController *main = logInWithTheAlertsShown();
    ASSERT_NE(main, nullptr);
    // Orders go out once the server's time is known.
    const std::shared_ptr<BusinessBase> session = AppDelegate::shared().businessbase();
    ASSERT_TRUE(tt::test::waitUntil([&] { return !session->serverClockText().isEmpty(); }));
    // The server reads the order and never answers it.
    broker.tcp().setResponder(60, [](const BrokerTcpMessage &) {});
    QStringList answers;
    SessionFacade::shared().orders().placeOrder(tt::test::crudeLimitOrderUnderTheMarket(), [&](const OrderAnswer &a) {
        if (a.kind == OrderAnswer::Kind::Refused)
            answers << a.text;
    });
    ASSERT_TRUE(tt::test::waitUntil([&] { return broker.tcp().receivedCount(60) == 1; })) << answers.join(u';').toStdString();
    ASSERT_TRUE(answers.isEmpty()) << answers.join(u';').toStdString();

    const QPointer<QMessageBox> alert = logOutToAlert(main);
    ASSERT_FALSE(alert.isNull());
    EXPECT_EQ(QApplication::activeModalWidget(), alert.data());
    const QStringList lines = alert->informativeText().split(u'\n');
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Sent, not confirmed by the server ("))) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("): Buy 1 CL Limit @ 70.00"))) << lines[2].toStdString();
    EXPECT_FALSE(broker.tcp().hasClient());
    QTest::qWait(50);
    EXPECT_EQ(delegate->terminations, 0) << "the application ended under the alert";

    alert->done(0);
    EXPECT_TRUE(tt::test::waitUntil([&] { return delegate->terminations == 1; }));
}

// The server stops answering pings, so the time it last told stays behind while the status bar's
// clock runs on: orders placed a second apart are told each at the second the clock showed.
TEST_F(LogoutOverLoopback, EachOrderToldSaysTheTimeTheStatusBarsClockShowedWhenItWasPlaced)
{
    MainWindowController *main = logInWithTheAlertsShown();
    ASSERT_NE(main, nullptr);
    const std::shared_ptr<BusinessBase> session = AppDelegate::shared().businessbase();
    QLabel *clock = tt::test::mainParts(main).ServerTimeTextField;
    ASSERT_TRUE(tt::test::waitUntil([&] { return !session->serverClockText().isEmpty() && !clock->text().isEmpty(); }));
    session->connection()->timeouts.silentPingPeriods = 1000;
    broker.tcp().setResponder(1018, [](const BrokerTcpMessage &) {});
    broker.tcp().setResponder(60, [](const BrokerTcpMessage &) {});

    // Each one just after the clock turns, so the second it shows is the one it is in.
    QStringList shown;
    for (int i = 0; i < 3; ++i) {
        const QString before = clock->text();
        ASSERT_TRUE(tt::test::waitUntil([&] { return clock->text() != before; }, 3000)) << "the clock stopped";
        const QStringList refusals = place();
        ASSERT_TRUE(refusals.isEmpty()) << refusals.join(u';').toStdString();
        shown << clock->text().right(8); // "Dec 17, 2026 18:49:38"
    }
    ASSERT_TRUE(tt::test::waitUntil([&] { return broker.tcp().receivedCount(60) == 3; }));

    const QPointer<QMessageBox> alert = logOutToAlert(main);
    ASSERT_FALSE(alert.isNull());
    const QStringList lines = alert->informativeText().split(u'\n');
    ASSERT_EQ(lines.size(), 2 + 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lines[2 + i].toStdString(),
                  ("Sent, not confirmed by the server (" + shown[i] + "): Buy 1 CL Limit @ 70.00").toStdString());
    alert->done(0);
    EXPECT_TRUE(tt::test::waitUntil([&] { return delegate->terminations == 1; }));
}
