/*
 * Tests stored preferences and how alerts, banners, sounds and local notifications reach the
 * presenter. Each test runs with the default QSettings cleared before and after, so no stored
 * value carries from one test into the next. A RecordingPresenter lives for each test and records
 * what the code asks it to show. Calls made on a worker thread are expected to reach it later,
 * through the main thread.
 */
#include "support/CommonAlert.h"
#include "support/AppIdentity.h"
#include "support/DefaultsKeys.h"
#include "support/PreferenceManager.h"
#include "support/SoundNotification.h"
#include "support/ThemeManager.h"
#include "QStringPrinting.h"
#include "RecordingPresenter.h"
#include "TestWait.h"

#include <QSettings>
#include <QThread>
#include <gtest/gtest.h>

namespace {

class PreferencesTest : public ::testing::Test {
protected:
    // Clearing in both places keeps a failed test's leftovers from leaking into the next one.
    void SetUp() override { QSettings().clear(); }
    void TearDown() override { QSettings().clear(); }
};

} // namespace

TEST_F(PreferencesTest, DefaultFontSizesFillOnlyMissingKeys)
{
    // With nothing stored, the key reports unavailable and reads as 0.
    EXPECT_FALSE(PreferenceManager::isFontSizeAvailableForKey(DefaultsKeys::kWatchlistFontSize));
    EXPECT_EQ(PreferenceManager::getFontSizeInfoForKey(DefaultsKeys::kWatchlistFontSize), 0);
    PreferenceManager::saveFontSizeInfo(16, DefaultsKeys::kPositionsFontSize);
    // setDefaultFontSize fills the missing watchlist size with 12 but leaves the 16 already saved
    // for positions.
    PreferenceManager::setDefaultFontSize();
    EXPECT_EQ(PreferenceManager::getFontSizeInfoForKey(DefaultsKeys::kWatchlistFontSize), 12);
    EXPECT_EQ(PreferenceManager::getFontSizeInfoForKey(DefaultsKeys::kPositionsFontSize), 16);
    // Written through to disk: a fresh settings object reads the same.
    EXPECT_EQ(QSettings(AppIdentity::organizationName(), AppIdentity::applicationName())
                  .value(DefaultsKeys::kPositionsFontSize).toInt(), 16);
    // A stored value that is not a number reads back as 0.
    QSettings().setValue(DefaultsKeys::kWatchlistFontSize, "big");
    EXPECT_EQ(PreferenceManager::getFontSizeInfoForKey(DefaultsKeys::kWatchlistFontSize), 0);
}

TEST_F(PreferencesTest, ThemeIsStoredOnceChosen)
{
    EXPECT_FALSE(ThemeManager::isThemeAppliedForKey(DefaultsKeys::kTheme));
    // With no theme chosen, the dark theme is reported.
    EXPECT_EQ(ThemeManager::getThemeForKey(DefaultsKeys::kTheme), ThemeManager::kDarkTheme);
    // The saved value 1 reads back as kLightTheme.
    ThemeManager::saveTheme(1);
    EXPECT_TRUE(ThemeManager::isThemeAppliedForKey(DefaultsKeys::kTheme));
    EXPECT_EQ(ThemeManager::getThemeForKey(DefaultsKeys::kTheme), ThemeManager::kLightTheme);
}

TEST_F(PreferencesTest, SoundsFollowTheSetting)
{
    RecordingPresenter presenter;
    EXPECT_FALSE(SoundNotification::isSoundDisabled());
    // Names "order", "" and a null string are played while sounds are enabled, but only "order" is
    // recorded, so empty and null names play nothing.
    SoundNotification::playSoundNamed("order");
    SoundNotification::playSoundNamed("");
    SoundNotification::playSoundNamed(QString());
    // Setting kSoundKey to true turns sounds off, which is why "welcome" is not recorded.
    QSettings().setValue(DefaultsKeys::kSoundKey, true);
    SoundNotification::playSoundNamed("welcome");
    EXPECT_EQ(presenter.sounds, QStringList{"order"});
}

TEST_F(PreferencesTest, AlertsAndBannersReachThePresenterOnTheMainThread)
{
    RecordingPresenter presenter;
    // The alert is checked right after the call, so from the main thread it arrives at once; the
    // text with % and %@ must pass through unchanged.
    CommonAlert::ShowCommonAlertVieWwithMessage("50% done %@", "Title");
    ASSERT_EQ(presenter.alerts.size(), 1u);
    EXPECT_EQ(presenter.alerts[0].message, "50% done %@");
    EXPECT_EQ(presenter.alerts[0].title, "Title");

    // From another thread the banner and notification are handed over to the main thread.
    QThread *worker = QThread::create([] {
        CommonAlert::ShowCommonUserNotificationwithMessage("Body", "Sub");
        CommonAlert::showLocalNotificationWithTitle("T", "S");
    });
    worker->start();
    worker->wait();
    delete worker;
    // The local notification is posted last on the worker, so waiting for it also covers the
    // banner checked after.
    ASSERT_TRUE(tt::test::waitUntil([&] { return presenter.locals.size() == 1; }));
    ASSERT_EQ(presenter.banners.size(), 1u);
    const BannerSpec &b = presenter.banners[0];
    EXPECT_EQ(b.title, AppIdentity::bundleName());
    EXPECT_EQ(b.subtitle, "Sub");
    EXPECT_EQ(b.text, "Body");
    EXPECT_TRUE(b.actionButtonTitle.isEmpty());
    // Banner defaults from this call: five seconds before dismissal, sound index 0, giving way,
    // and no action button.
    EXPECT_EQ(b.dismissAfterSeconds, 5.0);
    EXPECT_EQ(b.soundIndex, 0);
    EXPECT_TRUE(b.givesWay);
    EXPECT_EQ(presenter.locals[0].title, "T");
    EXPECT_EQ(presenter.locals[0].subtitle, "S");
}
