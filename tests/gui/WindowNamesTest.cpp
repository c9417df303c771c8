// Each window a menu command opens is called by that command's words, in every language: logged
// in at the loopback broker in the language chosen on the login window, as a trader does, each
// command of the Windows menu is chosen and the window it opens compared with it. The funds
// banners name a request as its window does, and Pashto spells a deposit one way.
#include "LoopbackDesktop.h"
#include "NamedChild.h"
#include "login/LoginWindow.h"
#include "mainwindow/MainWindowController.h"
#include "session/BusinessBase.h"
#include "support/LanguageString.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <string>
#include <gtest/gtest.h>

namespace {

// The commands of the Windows menu that open a window of their own, by their operation's name.
// The others open none that a command names: a chart window is called by its instrument and
// interval, the about window by the application, the resources are a popover without a title,
// and the lock, logout and close commands open no window of their own.
const char *const kOpeners[] = {"TradeTicketButtonClicked",      "AddRemoveSymbolstoWatchlistClicked",
                                "AccountStatementButtonClicked", "DepositsWithdrawalsButtonClicked",
                                "newDepositRequest",             "newWithdrawalRequest",
                                "closeAllButtonClicked",         "ChatButtonClicked",
                                "MessagesButtonClicked",         "SettingsButtonClicked"};

// A menu item's words as a window's title shows them: without the mnemonic ("(&P)" after the
// text in Chinese, Nepali, Dari, Pashto and Arabic, "&" before its letter in English and
// Russian, "&&" for an ampersand shown) and without the keys that a menu read from the right
// carries after a tab.
QString wordsOf(const QAction *command)
{
    QString text = command->text().section(u'\t', 0, 0);
    text.remove(QRegularExpression(QStringLiteral(" ?\\(&.\\)$")));
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    return text.replace(u'\x01', u'&');
}

QSet<QWidget *> shownWindows()
{
    QSet<QWidget *> shown;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown.insert(w);
    return shown;
}

struct WindowNamesOverLoopback : ::testing::TestWithParam<int>, tt::test::LoopbackDesktop {
    WindowNamesOverLoopback()
    {
        // The first account open to deposits and withdrawals, so that the funds windows open on it.
        sample.accounts[0].accountSettings |= 0x10 | 0x20;
        serveSampleMarket();
        launch();
        auto *languages = tt::test::namedChild<QComboBox>(delegate->window(), "languagesComboBox");
        languages->setCurrentIndex(GetParam());
        emit languages->activated(GetParam());
        EXPECT_TRUE(logIn());
        main = qobject_cast<MainWindowController *>(delegate->mWindowController());
        // Close All opens its sheet only over open positions.
        EXPECT_TRUE(QTest::qWaitFor([&] { return delegate->businessbase()->openPositionStore().size() == 3; }, 10000));
    }
    ~WindowNamesOverLoopback() override
    {
        delegate->setLanguage(0);
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    MainWindowController *main = nullptr;
};

TEST_P(WindowNamesOverLoopback, EachWindowIsCalledAsTheMenuCommandThatOpensIt)
{
    ASSERT_NE(main, nullptr);
    for (const char *operation : kOpeners) {
        QAction *command = main->command(QLatin1String(operation));
        ASSERT_NE(command, nullptr) << operation;
        const QSet<QWidget *> before = shownWindows();
        command->trigger();
        QList<QWidget *> opened;
        (void)QTest::qWaitFor([&] { return !(opened = (shownWindows() - before).values()).isEmpty(); }, 5000);
        ASSERT_EQ(opened.size(), 1) << operation;
        EXPECT_EQ(opened.first()->windowTitle().toStdString(), wordsOf(command).toStdString()) << operation;
        opened.first()->close();
    }
    // The funds windows' words as a Chinese and a Russian trader expect them.
    const QString withdrawal = wordsOf(main->command(QStringLiteral("newWithdrawalRequest")));
    const QString history = wordsOf(main->command(QStringLiteral("DepositsWithdrawalsButtonClicked")));
    if (GetParam() == 1) {
        EXPECT_EQ(withdrawal, QString::fromUtf8("新建出金申请"));
        EXPECT_EQ(history, QString::fromUtf8("入金与出金"));
    } else if (GetParam() == 6) {
        EXPECT_EQ(withdrawal, QString::fromUtf8("Новая заявка на вывод"));
        EXPECT_EQ(history, QString::fromUtf8("Пополнения и выводы"));
    }
}

std::string languageName(const ::testing::TestParamInfo<int> &info)
{
    static const char *const names[] = {"en", "zhHans", "ne", "faAF", "psAF", "ar", "ru"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(EveryLanguage, WindowNamesOverLoopback, ::testing::Range(0, 7), languageName);

TEST(FundsWords, TheBannersNameEachRequestAsItsWindowDoesAndPashtoSpellsADepositOneWay)
{
    const auto text = [](int language, const char *id) {
        return LanguageString::stringforSelectedLanguage(language, QLatin1String(id));
    };
    // Approved and posted, of a deposit and of a withdrawal.
    for (const char *deposit : {"1181", "1183"}) {
        EXPECT_TRUE(text(1, deposit).contains(QString::fromUtf8("入金"))) << deposit;
        EXPECT_TRUE(text(6, deposit).contains(QString::fromUtf8("на пополнение"))) << deposit;
    }
    for (const char *withdrawal : {"1182", "1184"}) {
        EXPECT_TRUE(text(1, withdrawal).contains(QString::fromUtf8("出金"))) << withdrawal;
        EXPECT_TRUE(text(6, withdrawal).contains(QString::fromUtf8("на вывод"))) << withdrawal;
    }
    QFile pashto(QStringLiteral(":/lang/ps-AF/strings.json"));
    ASSERT_TRUE(pashto.open(QIODevice::ReadOnly));
    const QJsonObject table = QJsonDocument::fromJson(pashto.readAll()).object();
    ASSERT_GT(table.size(), 300);
    int spelled = 0;
    for (auto entry = table.begin(); entry != table.end(); ++entry) {
        EXPECT_FALSE(entry.value().toString().contains(QString::fromUtf8("زیرم"))) << entry.key().toStdString();
        spelled += entry.value().toString().contains(QString::fromUtf8("زېرم")) ? 1 : 0;
    }
    EXPECT_GE(spelled, 8);
}

} // namespace
