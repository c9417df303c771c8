// The trader's logout over a real login at the loopback broker, with an order the server has
// read and not answered: the application ends only once he has dismissed the alert that tells it.
#include "AppPresenter.h"
#include "LoopbackDesktop.h"
#include "SampleOrders.h"
#include "TestWait.h"
#include "facade/OrdersFacade.h"
#include "facade/SessionFacade.h"
#include "mainwindow/MainWindowController.h"
#include "session/AppDelegate.h"
#include "session/BusinessBase.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct LogoutOverLoopback : ::testing::Test, tt::test::LoopbackDesktop {
    ~LogoutOverLoopback() override { delegate.reset(); }

    static QMessageBox *alertTitled(const QString &title)
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible() && box->text() == title)
                return box;
        return nullptr;
    }
};

} // namespace

TEST_F(LogoutOverLoopback, AnOrderTheServerHadNotAnsweredIsToldBeforeTheApplicationEnds)
{
    AppPresenter presenter;
    Presenter::install(&presenter);
    struct Uninstall {
        ~Uninstall() { Presenter::install(nullptr); }
    } uninstall;
    serveSampleMarket();
    launch();
    MainWindowController *main = logInToMainWindow();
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

    main->command(QStringLiteral("logout"))->trigger();
    auto *question = main->findChild<QMessageBox *>(QStringLiteral("logoutQuestion"));
    ASSERT_NE(question, nullptr);
    question->buttons().first()->click();
    ASSERT_TRUE(tt::test::waitUntil([&] { return alertTitled(QStringLiteral("Orders not confirmed")); }));
    const QPointer<QMessageBox> alert = alertTitled(QStringLiteral("Orders not confirmed"));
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
