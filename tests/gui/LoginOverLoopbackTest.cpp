// A real login from the login window to the loopback broker over TCP: the form's values reach
// the server, the acceptance opens the main window and only then is the password remembered.
#include "DesktopAppDelegate.h"
#include "FakePasswordVault.h"
#include "LoopbackBroker.h"
#include "SampleLoginData.h"
#include "login/LoginWindow.h"
#include "support/LoginInputdata.h"
#include "widgets/CustomTextField.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class LoopbackDelegate : public DesktopAppDelegate {
public:
    explicit LoopbackDelegate(FakeKeyring &keyring)
        : DesktopAppDelegate(std::make_unique<FakePasswordVault>(keyring))
    {
    }

protected:
    QWidget *makeMainWindow() override { return new QMainWindow; }
};

struct LoopbackLogin : ::testing::Test {
    LoopbackLogin()
    {
        QSettings().clear();
        broker.setPerBuildKey(LoginInputdata().SecurityKey);
        EXPECT_TRUE(broker.start());
        broker.answerPings();
        delegate = std::make_unique<LoopbackDelegate>(keyring);
        AppDelegate::install(delegate.get());
        delegate->applicationDidFinishLaunching();
    }
    ~LoopbackLogin() override
    {
        delegate.reset();
        AppDelegate::install(nullptr);
        QSettings().clear();
    }
    void loginAs(const QString &user, const QString &password)
    {
        LoginWindow &form = *delegate->window();
        form.serverTextField->setText(QStringLiteral("127.0.0.1"));
        form.portTextField->setText(QString::number(broker.tcp().port()));
        form.usernameTextField->setText(user);
        form.passwordTextField->setText(password);
        form.CheckBox->setChecked(true);
        QTest::mouseClick(form.loginButton, Qt::LeftButton);
    }

    FakeKeyring keyring;
    LoopbackBroker broker;
    std::unique_ptr<LoopbackDelegate> delegate;
};

} // namespace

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
    ASSERT_NE(delegate->mWindowController(), nullptr);
    EXPECT_TRUE(delegate->mWindowController()->isVisible());
    EXPECT_FALSE(delegate->window()->isVisible());
}

TEST_F(LoopbackLogin, LoginUnderWayCanBeCancelled)
{
    // No answer is scripted: the login stays under way until the user cancels it.
    loginAs(QStringLiteral("trader"), QStringLiteral("secret"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return broker.tcp().receivedCount(32) == 1; }, 10000));
    EXPECT_TRUE(delegate->window()->cancelButton->isVisible());

    QTest::mouseClick(delegate->window()->cancelButton, Qt::LeftButton);
    EXPECT_TRUE(delegate->window()->loginButton->isVisible());
    EXPECT_FALSE(delegate->loginSuccess);
    QTest::qWait(50);
    EXPECT_TRUE(keyring.entries.isEmpty());
}
