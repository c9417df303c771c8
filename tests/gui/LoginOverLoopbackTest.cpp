// A real login from the login window to the loopback broker over TCP: the form's values reach
// the server, the acceptance opens the main window and only then is the password remembered;
// a refusal and a login elsewhere as the server sends them. Termination is recorded, not done.
#include "AppGUIObjects.h"
#include "BrokerPriceStream.h"
#include "LoopbackBroker.h"
#include "LoginControls.h"
#include "LoopbackDesktop.h"
#include "SampleLoginData.h"
#include "about/AboutWindowController.h"
#include "login/LoginWindow.h"
#include "mainwindow/MainWindowController.h"
#include "model/Order.h"
#include "session/BusinessBase.h"
#include "widgets/CustomTextField.h"
#include "MainWindowTestAccess.h"

#include <QLabel>
#include <QMessageBox>
#include <QPropertyAnimation>
#include <QTimer>

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QWindow>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using tt::test::mainParts;

namespace {

struct LoopbackLogin : ::testing::Test, tt::test::LoopbackDesktop {
    LoopbackLogin() { launch(); }
    void loginAs(const QString &user, const QString &password) { submitLogin(user, password, true); }
};

// The money text of a summary field ("P/L : -1,234.50") as a number.
double figureOf(const QLabel *field)
{
    QString text = field->text().section(QStringLiteral(" : "), 1);
    return text.remove(QLatin1Char(',')).toDouble();
}

} // namespace

TEST_F(LoopbackLogin, AccountFiguresFollowAPublishedTick)
{
    // The broker's whole sample: login data naming its price stream and data server, whose
    // open positions give account 5001 two crude oil lots bought at 71.10.
    SampleLoginData sample = SampleLoginData::standard();
    broker.serveSample(sample);

    loginAs(QStringLiteral("trader"), QStringLiteral("secret"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate->loginSuccess; }, 10000));
    ASSERT_NE(AppDelegate::shared().orderMananger(), nullptr);
    auto *main = qobject_cast<MainWindowController *>(delegate->mWindowController());
    ASSERT_NE(main, nullptr);
    BusinessBase &session = *delegate->businessbase();
    const auto crudeLots = [&session] {
        for (const OrderPtr &o : session.getOpenOrderCollection())
            if (o && o->ItemCode == QLatin1String("CL") && o->AccountNumber == QLatin1String("5001"))
                return true;
        return false;
    };
    ASSERT_TRUE(QTest::qWaitFor(crudeLots, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.priceStream().subscriptionCount("CL") > 0; }, 10000));
    // The summary has shown the positions' figures once the refresh ran after they arrived.
    QTest::qWait(1100);
    const double plBefore = figureOf(mainParts(main).ProfitLossTextField);
    const double equityBefore = figureOf(mainParts(main).equityTextField);

    // Crude oil up by 3.75: two lots of 1,000 gain 7,500 in the summary within a refresh.
    const QString tick = BrokerPriceStream::priceText(QStringLiteral("CL"), LoopbackBroker::wireTimeNow(),
                                                      QStringLiteral("75.00"), {"0", "0", "5", "", "", "", ""}, 2);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            broker.priceStream().publish(tick); // until the subscriber has joined
            return figureOf(mainParts(main).ProfitLossTextField) != plBefore;
        },
        10000))
        << mainParts(main).ProfitLossTextField->text().toStdString();
    EXPECT_NEAR(figureOf(mainParts(main).ProfitLossTextField) - plBefore, 7500.0, 0.005);
    EXPECT_NEAR(figureOf(mainParts(main).equityTextField) - equityBefore, 7500.0, 0.005);
}

TEST_F(LoopbackLogin, AcceptedLoginOpensTheMainWindowAndRemembersThePassword)
{
    LoopbackBroker::LoginAnswer answer;
    answer.loginData = SampleLoginData::standard().delimited();
    broker.answerLogins(answer);

    loginAs(QStringLiteral("trader"), QStringLiteral("s3cret#1"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate->loginSuccess; }, 10000));

    ASSERT_EQ(broker.tcp().receivedCount(32), 1);
    const BrokerTcpMessage login = broker.tcp().received().first();
    EXPECT_EQ(login.value(23), QStringLiteral("trader"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !keyring.entries.isEmpty(); }, 2000));
    EXPECT_TRUE(keyring.entries.value(QStringLiteral("Live")).contains(QStringLiteral("s3cret#1")));
    auto *main = qobject_cast<MainWindowController *>(delegate->mWindowController());
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(delegate->window()->isVisible());
    // The first shown account of the login data, its figures within a second.
    ASSERT_NE(mainParts(main).account, nullptr);
    EXPECT_EQ(mainParts(main).account->AccountId, 5001);
    EXPECT_TRUE(QTest::qWaitFor([&] { return mainParts(main).BalanceTextField->text() == QStringLiteral("Balance : 25,000.00"); },
                                3000));
    EXPECT_EQ(mainParts(main).AccountIdTextField->text(), QStringLiteral("Account : 5001"));

    // About from the main window's menu opens over the main window, not the hidden login window.
    QAction *aboutItem = nullptr;
    for (QAction *menu : main->menuBar()->actions())
        for (QAction *item : menu->menu() ? menu->menu()->actions() : QList<QAction *>())
            if (item->text().startsWith(QStringLiteral("&About")))
                aboutItem = item;
    ASSERT_NE(aboutItem, nullptr);
    aboutItem->trigger();
    AboutWindowController *about = delegate->appGuiObjects()->aboutWindowController();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    ASSERT_NE(about->windowHandle(), nullptr);
    EXPECT_EQ(about->windowHandle()->transientParent(), main->windowHandle());
    about->close();
}

TEST_F(LoopbackLogin, RefusalShakesTheWindowAndShowsItsReason)
{
    SampleLoginData data = SampleLoginData::standard();
    LoginInfoMessage disabled;
    disabled.ErrorCode = 11;
    disabled.DisplayMode = 1;
    disabled.Message = QStringLiteral("Your account has been disabled.");
    data.loginMessages = {disabled};
    LoopbackBroker::LoginAnswer answer;
    answer.loginData = data.delimited();
    answer.accept = false;
    broker.answerLogins(answer);

    LoginWindow &form = *delegate->window();
    form.show();
    loginAs(QStringLiteral("trader"), QStringLiteral("secret"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate->currentAlert() && delegate->currentAlert()->isVisible(); },
                                10000));
    EXPECT_NE(form.findChild<QPropertyAnimation *>(QStringLiteral("shakeAnimation")), nullptr);
    // The refusal's own login data carries code 11, which has a text of its own.
    EXPECT_EQ(delegate->currentAlert()->informativeText(),
              QStringLiteral("Logins are not accepted at this time. Please try again later."));
    EXPECT_TRUE(tt::test::LoginControls(&form).loginButton->isVisible());
    EXPECT_FALSE(delegate->loginSuccess);
    EXPECT_EQ(delegate->mWindowController(), nullptr);
    EXPECT_EQ(delegate->terminations, 0);
    EXPECT_TRUE(keyring.entries.isEmpty());
}

TEST_F(LoopbackLogin, LoginElsewhereShowsTheAlertAndEnds)
{
    LoopbackBroker::LoginAnswer answer;
    answer.loginData = SampleLoginData::standard().delimited();
    broker.answerLogins(answer);
    loginAs(QStringLiteral("trader"), QStringLiteral("secret"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate->loginSuccess; }, 10000));

    QString shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QMessageBox *alert = delegate->currentAlert();
        if (alert && alert->isVisible()) {
            shown = alert->informativeText();
            alert->done(0);
        }
    });
    poll.start(20);
    broker.tcp().sendSealed({{10, QStringLiteral("44")}, {21, LoopbackBroker::wireTimeNow()},
                             {105, QStringLiteral("10.9.8.7")}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate->terminations == 1; }, 10000));
    EXPECT_EQ(shown, QStringLiteral("You have been logged in from another location : 10.9.8.7 !"));
}

TEST_F(LoopbackLogin, LoginUnderWayCanBeCancelled)
{
    // No answer is scripted: the login stays under way until the user cancels it.
    loginAs(QStringLiteral("trader"), QStringLiteral("secret"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.tcp().receivedCount(32) == 1; }, 10000));
    EXPECT_TRUE(tt::test::LoginControls(delegate->window()).cancelButton->isVisible());

    QTest::mouseClick(tt::test::LoginControls(delegate->window()).cancelButton, Qt::LeftButton);
    EXPECT_TRUE(tt::test::LoginControls(delegate->window()).loginButton->isVisible());
    EXPECT_FALSE(delegate->loginSuccess);
    QTest::qWait(50);
    EXPECT_TRUE(keyring.entries.isEmpty());
}
