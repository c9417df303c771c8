// The idle limit: the application is asked to end at or past the limit, once per idle stretch.
#include "NamedChild.h"
#include "settings/IdleTime.h"
#include "settings/IdleTimeoutWindowController.h"

#include "session/AppDelegate.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Replaces ending the application with a counter, so a test can see how often the end was asked
// for and the process keeps running.
struct CountingDelegate : AppDelegate {
    int terminations = 0;
    void terminate() override { ++terminations; }
};

struct IdleFixture : ::testing::Test {
    IdleFixture()
    {
        // The delegate is a member of the fixture, so the destructor must uninstall it before the
        // members are destroyed.
        AppDelegate::install(&delegate);
        // The lambda reads nowMs on every call, so setting nowMs moves the checker's clock without
        // waiting.
        IdleTime::instance().setClock([this] { return nowMs; });
        // Clears state from an earlier test, such as an end already asked for in a stretch, so
        // each test starts from a fresh stretch.
        IdleTimeChecker::resetForTesting();
    }
    ~IdleFixture() override
    {
        // Drops the lambda, which captures this, before the fixture is destroyed.
        IdleTime::instance().setClock({});
        AppDelegate::install(nullptr);
        // Removes the limit so the next test starts with no stored setting.
        QSettings().remove(QStringLiteral("IdleTime"));
    }
    void checkAt(int64_t seconds)
    {
        // Seconds to milliseconds: checkAt(300) sets the clock to 300000.
        nowMs = seconds * 1000;
        IdleTimeChecker::startCheckingIdleTime();
    }
    int64_t nowMs = 0;
    CountingDelegate delegate;
};

} // namespace

TEST_F(IdleFixture, QuitsAtTheLimitOncePerStretch)
{
    // Trace: limit 300; at 299 s nothing happens; at 300 s the end is asked once; 301 and 900 add
    // nothing; the key at 900 starts a stretch, so 1199 is 299 s idle and 1200 is 300 s, the
    // second request.
    QSettings().setValue(QStringLiteral("IdleTime"), 300);
    checkAt(299);
    EXPECT_EQ(delegate.terminations, 0);
    EXPECT_EQ(IdleTime::SystemIdleTime(), 299);
    checkAt(300);
    EXPECT_EQ(delegate.terminations, 1);
    checkAt(301);
    checkAt(900);
    EXPECT_EQ(delegate.terminations, 1); // the same stretch asks only once

    QLineEdit field;
    QTest::keyClick(&field, Qt::Key_A); // new input: a new stretch from 900 s
    EXPECT_EQ(IdleTime::SystemIdleTime(), 0);
    checkAt(1199);
    EXPECT_EQ(delegate.terminations, 1);
    checkAt(1200);
    EXPECT_EQ(delegate.terminations, 2);
}

TEST_F(IdleFixture, CheckPastTheLimitStillQuits)
{
    QSettings().setValue(QStringLiteral("IdleTime"), 600);
    checkAt(650); // the main thread was busy across the limit
    EXPECT_EQ(delegate.terminations, 1);
}

TEST_F(IdleFixture, NoLimitNeverQuits)
{
    // The first pass leaves the setting unset, since the destructor of the previous test removed
    // it; the next two store 0 and then -5.
    for (const QVariant &limit : {QVariant(), QVariant(0), QVariant(-5)}) {
        if (limit.isValid())
            QSettings().setValue(QStringLiteral("IdleTime"), limit);
        checkAt(100000);
    }
    EXPECT_EQ(delegate.terminations, 0);
}

TEST_F(IdleFixture, MouseInputAlsoCounts)
{
    QSettings().setValue(QStringLiteral("IdleTime"), 300);
    // The click happens at 250 s on the test clock.
    nowMs = 250 * 1000;
    QLineEdit field;
    QTest::mouseClick(&field, Qt::LeftButton);
    checkAt(300); // only 50 s since the click
    EXPECT_EQ(delegate.terminations, 0);
}

TEST(IdleTimeoutSheet, ShowsTheStoredChoiceAndStoresTheNewOne)
{
    QSettings().setValue(QStringLiteral("IdleTime"), 600);
    IdleTimeoutWindowController sheet;
    QComboBox *const timeoutComboBox = tt::test::namedChild<QComboBox>(&sheet, "timeoutComboBox");
    QPushButton *const applyButton = tt::test::namedChild<QPushButton>(&sheet, "applyButton");
    EXPECT_EQ(timeoutComboBox->count(), 5);
    // The stored 600 is shown only as the placeholder, item 2, with no current index, so apply
    // stays disabled until a choice is made.
    EXPECT_EQ(timeoutComboBox->currentIndex(), -1);
    EXPECT_EQ(timeoutComboBox->placeholderText(), timeoutComboBox->itemText(2));
    EXPECT_FALSE(applyButton->isEnabled());

    sheet.applyButtonclicked(); // nothing chosen: nothing stored
    EXPECT_EQ(QSettings().value(QStringLiteral("IdleTime")).toInt(), 600);

    timeoutComboBox->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // test emits it itself.
    emit timeoutComboBox->activated(0);
    EXPECT_TRUE(applyButton->isEnabled());
    QTest::mouseClick(applyButton, Qt::LeftButton);
    // Item 0 stores 0.
    EXPECT_EQ(QSettings().value(QStringLiteral("IdleTime")).toInt(), 0);
    EXPECT_EQ(sheet.result(), QDialog::Accepted);

    QSettings().setValue(QStringLiteral("IdleTime"), 1234); // not a choice: shown as "never"
    // Reloading reads the setting again; a value that is not one of the choices falls back to item
    // 0's text.
    sheet.onWindowLoad();
    EXPECT_EQ(timeoutComboBox->placeholderText(), timeoutComboBox->itemText(0));
    QSettings().remove(QStringLiteral("IdleTime"));
}
