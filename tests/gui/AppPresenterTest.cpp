// Banners and alerts of the application: plain text, dismissal, activation.
#include "AppPresenter.h"
#include "BannerWatch.h"
#include "MessageBoxLines.h"
#include "session/SessionNotifications.h"
#include "support/LanguageString.h"
#include "support/ThemeManager.h"
#include "widgets/AppTheme.h"
#include "widgets/BannerWidget.h"
#include "widgets/PlainMessageBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <gtest/gtest.h>

namespace {
struct PresenterFixture : ::testing::Test {
    PresenterFixture() { QSettings().setValue(QStringLiteral("SoundKey"), true); }
    ~PresenterFixture() override { QSettings().remove(QStringLiteral("SoundKey")); }
    // Banners are built at the end of the turn that asked for them.
    static void endTurn() { QTest::qWait(1); }
    AppPresenter presenter;
};

QStringList labelTexts(QWidget *w)
{
    QStringList texts;
    for (QLabel *label : w->findChildren<QLabel *>()) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        texts << label->text();
    }
    return texts;
}
} // namespace

TEST_F(PresenterFixture, BannerShowsItsTextsPlainAndDismissesItself)
{
    BannerSpec spec;
    spec.title = QStringLiteral("Terminal");
    spec.subtitle = QStringLiteral("<b>Margin call</b>");
    spec.text = QStringLiteral("<img src=x> 5 < 6");
    spec.dismissAfterSeconds = 0.05;
    presenter.showBanner(spec);
    endTurn();

    ASSERT_EQ(presenter.visibleBanners().size(), 1);
    BannerWidget *banner = presenter.visibleBanners().first();
    EXPECT_EQ(labelTexts(banner), (QStringList{spec.title, spec.subtitle, spec.text}));
    EXPECT_EQ(banner->actionButton(), nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return presenter.visibleBanners().isEmpty(); }, 2000));
}

TEST_F(PresenterFixture, WithoutATrayASettlementNoticeShowsOnceAndNamesTheSettlement)
{
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "the window tests run without a tray";
    Presenter::install(&presenter);
    SessionNotifications::ShowSettledOrderNotification(QStringLiteral("CL#72.10#9001"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !presenter.visibleBanners().isEmpty(); }, 2000));
    // The desktop's notification would follow a second later; nothing else may appear.
    QTest::qWait(1500);
    ASSERT_EQ(presenter.visibleBanners().size(), 1);
    const QStringList texts = labelTexts(presenter.visibleBanners().first());
    EXPECT_TRUE(texts.contains(QStringLiteral("Settlement #9001"))) << texts.join(u'|').toStdString();
    Presenter::install(nullptr);
}

// Of one second's desktop notices the first three go each on its own; one more is still only
// itself, and more than one are one notification, the newest with the count of the others, those
// that show nowhere.
TEST_F(PresenterFixture, ASecondsDesktopNoticesPastThreeAreGatheredOnlyWhenMoreThanOne)
{
    QStringList atDesktop;
    presenter.setDesktop([&](const QString &title, const QString &text) { atDesktop << title + " | " + text; });
    const struct {
        int notices;
        QStringList delivered;
    } cases[] = {
        {4, {"n1 | t1", "n2 | t2", "n3 | t3", "n4 | t4"}},
        {5, {"n1 | t1", "n2 | t2", "n3 | t3", "n5 | t5\nAnd 1 more notifications."}},
    };
    for (const auto &each : cases) {
        atDesktop.clear();
        for (int i = 1; i <= each.notices; ++i)
            presenter.showLocalNotification(QStringLiteral("n%1").arg(i), QStringLiteral("t%1").arg(i));
        EXPECT_TRUE(QTest::qWaitFor([&] { return atDesktop.size() >= each.delivered.size(); }, 3000));
        // Past the end of the second, for any other delivery to show.
        QTest::qWait(500);
        EXPECT_EQ(atDesktop.join(QStringLiteral("\n--\n")).toStdString(),
                  each.delivered.join(QStringLiteral("\n--\n")).toStdString())
            << each.notices << " notices";
    }
}

TEST_F(PresenterFixture, ActionButtonActivatesWithUserInfoAndCloseDoesNot)
{
    QSignalSpy activated(&presenter, &AppPresenter::bannerActivated);
    BannerSpec spec;
    spec.title = QStringLiteral("App Updates Available");
    spec.actionButtonTitle = QStringLiteral("Download");
    spec.dismissAfterSeconds = -1;
    spec.userInfo = {{QStringLiteral("AppDownloadURL"), QStringLiteral("https://example.test/get")}};

    presenter.showBanner(spec);
    presenter.showBanner(spec);
    endTurn();
    ASSERT_EQ(presenter.visibleBanners().size(), 2);
    QTest::mouseClick(presenter.visibleBanners().at(0)->closeButton(), Qt::LeftButton);
    EXPECT_EQ(activated.count(), 0);
    ASSERT_EQ(presenter.visibleBanners().size(), 1);
    QTest::mouseClick(presenter.visibleBanners().at(0)->actionButton(), Qt::LeftButton);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.at(0).at(0).toMap(), spec.userInfo);
    EXPECT_TRUE(presenter.visibleBanners().isEmpty());
}

TEST(PlainMessageBox, TitleAndMessageArePlainText)
{
    PlainMessageBox box(QMessageBox::Information, QStringLiteral("<b>Title</b>"), QStringLiteral("<i>100%</i>"));
    auto *informative = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(informative, nullptr);
    EXPECT_EQ(informative->textFormat(), Qt::PlainText);
    EXPECT_EQ(informative->text(), QStringLiteral("<i>100%</i>"));
    EXPECT_EQ(box.textFormat(), Qt::PlainText);
}

TEST_F(PresenterFixture, AlertWearsTheDarkThemeThoughItIsAWindowOfItsOwn)
{
    ThemeManager::saveTheme(ThemeManager::kDarkTheme);
    presenter.showAlert(QStringLiteral("Margin call"), QStringLiteral("Terminal"));
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    const QString shownText = box->informativeText();
    const QColor windowRole = box->palette().color(QPalette::Window);
    const QColor painted = box->grab().toImage().pixelColor(2, 2);
    box->done(0);
    QSettings().remove(QStringLiteral("Theme"));

    const QColor dark = AppTheme::darkPalette().color(QPalette::Window);
    EXPECT_EQ(shownText, QStringLiteral("Margin call"));
    EXPECT_EQ(windowRole, dark);
    EXPECT_EQ(painted, dark);
}

TEST(AppPresenterSounds, NamedSoundsAreBuiltIn)
{
    for (const char *name : {"order", "welcome", "cancelOrder", "connectionLost", "banner", "bannerAlert"})
        EXPECT_TRUE(AppPresenter::hasSound(QString::fromLatin1(name))) << name;
    EXPECT_FALSE(AppPresenter::hasSound(QStringLiteral("nosuchsound")));
    EXPECT_FALSE(AppPresenter::hasSound(QString()));
}

// A flood of banners that give way keeps its newest 3 on screen beside the banners that do not
// (an update, a margin call), and builds no other; a 30 MB text shows its first 300 characters.
TEST_F(PresenterFixture, AFloodKeepsThreeOfItsBannersBesideTheOthersAndLongTextsAreCut)
{
    tt::test::BannerWatch watch;
    BannerSpec update;
    update.title = QStringLiteral("App Updates Available");
    update.actionButtonTitle = QStringLiteral("Download");
    update.dismissAfterSeconds = -1;
    update.givesWay = false;
    presenter.showBanner(update);
    BannerSpec marginCall;
    marginCall.title = QStringLiteral("Terminal");
    marginCall.text = QStringLiteral("Margin call");
    marginCall.givesWay = false;
    // Held on screen for the whole flood, however slowly a checked build shows 500 banners: only
    // making room must not close it.
    marginCall.dismissAfterSeconds = -1;
    presenter.showBanner(marginCall);
    for (int i = 0; i < 500; ++i) {
        BannerSpec spec;
        spec.title = QStringLiteral("Terminal");
        spec.text = QStringLiteral("text %1").arg(i);
        presenter.showBanner(spec);
    }
    endTurn();
    EXPECT_EQ(watch.givingWayBuilt, 3);
    EXPECT_EQ(presenter.bannersNotBuilt(), 497);
    const QList<BannerWidget *> shown = presenter.visibleBanners();
    ASSERT_EQ(shown.size(), 5);
    EXPECT_EQ(shown.at(0)->spec().title, "App Updates Available");
    EXPECT_EQ(shown.at(1)->spec().text, "Margin call");
    EXPECT_EQ(labelTexts(shown.last()).last(), "text 499");
    EXPECT_EQ(labelTexts(shown.at(2)).last(), "text 497");

    BannerSpec huge;
    huge.title = QStringLiteral("Terminal");
    huge.text = QString(30 * 1024 * 1024, u'y');
    presenter.showBanner(huge);
    endTurn();
    const QString text = labelTexts(presenter.visibleBanners().last()).last();
    EXPECT_EQ(text.size(), 300);
    EXPECT_TRUE(text.startsWith(QString(299, u'y')));
    EXPECT_TRUE(text.endsWith(QChar(0x2026)));
}

// The margin call's text, the longest a banner is given, in each of the seven languages: every
// label holds its whole text, wrapped to the banner's width, left to right or right to left.
TEST_F(PresenterFixture, EveryLabelOfABannerHoldsItsWholeTextInEveryLanguage)
{
    struct LeftToRightAfterwards {
        ~LeftToRightAfterwards() { QApplication::setLayoutDirection(Qt::LeftToRight); }
    } restore;
    for (int language = 0; language < 7; ++language) {
        const bool rightToLeft = language >= 3 && language <= 5;
        QApplication::setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        BannerSpec spec;
        spec.title = QStringLiteral("Terminal");
        spec.subtitle = LanguageString::stringforSelectedLanguage(language, QStringLiteral("0012")) + " : 1001";
        spec.text = LanguageString::stringforSelectedLanguage(language, QStringLiteral("20217"));
        spec.dismissAfterSeconds = -1;
        presenter.showBanner(spec);
        endTurn();
        BannerWidget *banner = presenter.visibleBanners().last();
        QCoreApplication::processEvents();
        for (QLabel *label : banner->findChildren<QLabel *>()) {
            const QRect room = label->contentsRect();
            const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, room.width(), 10000),
                                                                   Qt::TextWordWrap, label->text());
            EXPECT_LE(needed.width(), room.width()) << language << ": " << label->text().toStdString();
            EXPECT_LE(needed.height(), room.height()) << language << ": " << label->text().toStdString();
            EXPECT_LE(label->geometry().right(), banner->contentsRect().right()) << language;
        }
        banner->close();
    }
}

// A closed banner leaves no gap: the ones below it move up into its place at once.
TEST_F(PresenterFixture, TheBannersBelowAClosedOneMoveUp)
{
    for (int i = 0; i < 3; ++i) {
        BannerSpec spec;
        spec.title = QStringLiteral("Terminal");
        spec.text = QStringLiteral("Position settled");
        spec.dismissAfterSeconds = -1;
        presenter.showBanner(spec);
    }
    endTurn();
    const QList<BannerWidget *> shown = presenter.visibleBanners();
    ASSERT_EQ(shown.size(), 3);
    const QPoint first = shown.at(0)->pos();
    const QPoint second = shown.at(1)->pos();
    ASSERT_LT(first.y(), second.y());
    QTest::mouseClick(shown.at(0)->closeButton(), Qt::LeftButton);
    QTest::qWait(50);
    ASSERT_EQ(presenter.visibleBanners(), (QList<BannerWidget *>{shown.at(1), shown.at(2)}));
    EXPECT_EQ(shown.at(1)->pos(), first);
    EXPECT_EQ(shown.at(2)->pos(), second);
}

// While the terminal is locked a banner says only its title (or the title it has for the lock)
// and its locked line, a line that something arrived when it has none of its own, and its labels
// hold nothing else; at the unlock it shows everything again. A banner of the application's own
// (an update offered) shows whole.
TEST_F(PresenterFixture, ALockedTerminalsBannersShowNothingOfTheSession)
{
    BannerSpec chat;
    chat.title = QStringLiteral("Terminal");
    chat.subtitle = QStringLiteral("New Message : Trader One");
    chat.text = QStringLiteral("the deal closes at 5pm");
    chat.lockedText = QStringLiteral("New Message");
    chat.dismissAfterSeconds = -1;
    BannerSpec settlement;
    settlement.title = QStringLiteral("Settlement #9001");
    settlement.text = QStringLiteral("Position settled EURUSD");
    settlement.lockedTitle = QStringLiteral("Terminal");
    settlement.dismissAfterSeconds = -1;
    BannerSpec update;
    update.title = QStringLiteral("App Updates Available");
    update.text = QStringLiteral("https://downloads.example.com/terminal-2.1.pkg");
    update.showsWholeWhenLocked = true;
    update.givesWay = false;
    update.dismissAfterSeconds = -1;
    presenter.showBanner(update);
    presenter.showBanner(chat);
    presenter.showBanner(settlement);
    endTurn();
    presenter.setLocked(true);
    presenter.showBanner(chat);
    endTurn();
    const QList<BannerWidget *> shown = presenter.visibleBanners();
    ASSERT_EQ(shown.size(), 4);
    const QStringList locked{"Terminal", "", "New Message"};
    EXPECT_EQ(labelTexts(shown.at(0)), (QStringList{update.title, update.text}));
    EXPECT_EQ(labelTexts(shown.at(1)), locked) << "shown before the lock";
    EXPECT_EQ(labelTexts(shown.at(2)),
              (QStringList{"Terminal", "A notice arrived. Unlock the terminal to read it."}));
    EXPECT_EQ(labelTexts(shown.at(3)), locked) << "shown while locked";
    EXPECT_LT(shown.at(1)->geometry().bottom(), shown.at(2)->y()) << "restacked at its new height";

    presenter.setLocked(false);
    for (BannerWidget *banner : {shown.at(1), shown.at(3)})
        EXPECT_EQ(labelTexts(banner), (QStringList{chat.title, chat.subtitle, chat.text}));
    EXPECT_EQ(labelTexts(shown.at(2)), (QStringList{settlement.title, settlement.text}));
}

// However long its confirmations, the confirmation alert stays whole on a small screen (the
// offscreen one, 800 x 600), its OK too: it lists as many as fit, counts the rest, and cuts a
// first one too long to fit alone.
TEST_F(PresenterFixture, TheConfirmationAlertStaysWholeOnASmallScreenListingWhatFitsAndCountingTheRest)
{
    // An instrument of a long name in Arabic, as the server may name it.
    const QString longName = QString::fromUtf8("عقد آجل على خام غرب تكساس الوسيط تسليم الشهر القادم ").repeated(5);
    const QString position = QString::fromUtf8("رقم المركز");
    QStringList arabic;
    for (int i = 0; i < 10; ++i)
        arabic << QString::fromUtf8("الحساب : 100234\n") + position + QStringLiteral(" : %1\n").arg(700000 + i)
                + QString::fromUtf8("تم شراء 1 ") + longName + QStringLiteral(" @ 71.25");
    const QString manyLines = QStringLiteral("Position Id : 700000") + QString(280, u'\n') + QStringLiteral("end");
    const struct {
        const char *name;
        QStringList confirmations;
        QString inEach;
    } cases[] = {
        {"ten Arabic confirmations of a long instrument name", arabic, position},
        {"a first confirmation of 280 lines, and four more",
         {manyLines, "Position Id : 700001", "Position Id : 700002", "Position Id : 700003", "Position Id : 700004"},
         "Position Id"},
    };
    for (const auto &each : cases) {
        AppPresenter alerts;
        for (const QString &confirmation : each.confirmations)
            alerts.showConfirmation(confirmation, QStringLiteral("Trade Confirmation"));
        QMessageBox *box = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                return box && box->isVisible();
            },
            2000))
            << each.name;
        QTest::qWait(50);
        const QRect area = box->screen()->availableGeometry();
        EXPECT_TRUE(area.contains(box->frameGeometry())) << each.name;
        const QAbstractButton *ok = box->buttons().value(0);
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(area.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size()))) << each.name;
        EXPECT_GE(confirmationsListed(box, each.inEach), 1) << each.name;
        EXPECT_EQ(confirmationsToldOf(box, each.inEach), each.confirmations.size()) << each.name;
        EXPECT_TRUE(box->informativeText().startsWith(each.confirmations.first().left(20))) << each.name;
        box->done(0);
    }
}
