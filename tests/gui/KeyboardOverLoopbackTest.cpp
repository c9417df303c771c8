// The main window from the keyboard alone, over a real login at the loopback broker: the menu
// bar reached with Alt, F10 and a menu's mnemonic, a command chosen by its letter, the frequent
// windows opened by their keys and the window in front closed by the platform's Close key; and
// in every language each menu item carries a mnemonic of its own text and shows its key.
#include "AppGUIObjects.h"
#include "AppMenu.h"
#include "DesktopAppDelegate.h"
#include "LoopbackDesktop.h"
#include "NamedChild.h"
#include "chart/ChartWindowController.h"
#include "chat/ChatWindowController.h"
#include "funds/DepositRequestWindowController.h"
#include "funds/DepositsWithdrawalsWindowController.h"
#include "funds/WithdrawalRequestWindowController.h"
#include "login/LoginWindow.h"
#include "mainwindow/MainWindowController.h"
#include "notices/MessagesWindowController.h"
#include "positions/OpenPositionTableController.h"
#include "positions/OpenPositionTableModel.h"
#include "positions/PositionsPanel.h"
#include "session/AppDelegate.h"
#include "settings/SettingsWindowController.h"
#include "statement/AccountStatementWindowController.h"
#include "ticket/TradeTicketWindowController.h"
#include "MainWindowTestAccess.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <utility>
#include <gtest/gtest.h>

using tt::test::mainParts;

namespace {

struct KeyboardOverLoopback : ::testing::Test, tt::test::LoopbackDesktop {
    KeyboardOverLoopback()
    {
        serveSampleMarket();
        launch();
    }

    // The main window once logged in and in front; null when the login failed.
    MainWindowController *login()
    {
        auto *main = logInToMainWindow();
        if (!main)
            return nullptr;
        main->activateWindow();
        return QTest::qWaitForWindowActive(main) ? main : nullptr;
    }

    // A key as the window system delivers it to the window in front.
    static void press(QKeyCombination keys)
    {
        QWidget *front = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                           : QApplication::activeWindow();
        ASSERT_NE(front, nullptr);
        QTest::keyClick(front->windowHandle(), keys.key(), keys.keyboardModifiers());
    }

    static QMenu *openMenu() { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }

    // The shown window of that object name, or null.
    static QWidget *windowNamed(const QString &name)
    {
        for (QWidget *widget : QApplication::allWidgets())
            if (widget->isWindow() && widget->isVisible() && widget->objectName() == name)
                return widget;
        return nullptr;
    }
};

// The letter a menu text marks with "&" ("&&" is a plain ampersand), or none.
QStringList mnemonicsOf(const QString &text)
{
    QStringList found;
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] != u'&')
            found << text.mid(i + 1, 1);
        ++i;
    }
    return found;
}

// The text as shown: the marker gone, "&&" one ampersand.
QString shown(const QString &text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

} // namespace

TEST_F(KeyboardOverLoopback, MenuBarCommandsAndFrequentWindowsFromTheKeyboard)
{
    MainWindowController *main = login();
    ASSERT_NE(main, nullptr);
    QMenuBar *bar = main->menuBar();
    QStringList titles;
    for (QAction *menu : bar->actions())
        titles << menu->text();
    EXPECT_EQ(titles, QStringList({"&Trade Terminal", "&View", "&Windows"}));

    // F10 opens the first menu, the application's.
    press(QKeyCombination(Qt::Key_F10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return openMenu() != nullptr; }, 5000));
    EXPECT_EQ(openMenu()->title(), "&Trade Terminal");
    press(QKeyCombination(Qt::Key_Escape));
    press(QKeyCombination(Qt::Key_Escape));
    ASSERT_TRUE(QTest::qWaitFor([&] { return openMenu() == nullptr; }, 5000));

    // Alt alone puts the menu bar under the keyboard: the arrows walk it, Down opens a menu.
    press(QKeyCombination(Qt::AltModifier, Qt::Key_Alt));
    EXPECT_TRUE(bar->hasFocus());
    ASSERT_NE(bar->activeAction(), nullptr);
    press(QKeyCombination(Qt::Key_Right));
    EXPECT_EQ(bar->activeAction(), mainParts(main).viewMenu->menuAction());
    press(QKeyCombination(Qt::Key_Escape));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bar->hasFocus(); }, 5000));

    // Alt+W opens the Windows menu; its item's letter runs the command.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    press(QKeyCombination(Qt::AltModifier, Qt::Key_W));
    ASSERT_TRUE(QTest::qWaitFor([&] { return openMenu() == mainParts(main).commandsMenu; }, 5000));
    EXPECT_EQ(main->command("ChartButtonClicked")->text(), "C&hart");
    press(QKeyCombination(Qt::Key_H));
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->findChild<ChartWindowController *>() != nullptr; }, 5000));
    // A chart window is deleted once closed.
    const QPointer<ChartWindowController> chart = main->findChild<ChartWindowController *>();
    ASSERT_TRUE(QTest::qWaitForWindowActive(chart));
    // The platform's Close key closes the window in front, and never the main window.
    press(QKeyCombination(Qt::ControlModifier, Qt::Key_W));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chart || !chart->isVisible(); }, 5000));
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    press(QKeyCombination(Qt::ControlModifier, Qt::Key_W));
    EXPECT_TRUE(main->isVisible());

    // Alt+V and a pane's letter show that pane.
    press(QKeyCombination(Qt::AltModifier, Qt::Key_V));
    ASSERT_TRUE(QTest::qWaitFor([&] { return openMenu() == mainParts(main).viewMenu; }, 5000));
    press(QKeyCombination(Qt::Key_J));
    EXPECT_EQ(mainParts(main).mainTabView->tabText(mainParts(main).mainTabView->currentIndex()), "Journal");

    // The frequent windows' own keys, each shown beside its menu item.
    struct Key {
        const char *command;
        const char *shown;
        std::function<QWidget *()> window;
    };
    const Key keys[] = {
        {"TradeTicketButtonClicked", "F9",
         [&]() -> QWidget * { return delegate->appGuiObjects()->tradeTicketWindowController(); }},
        {"AccountStatementButtonClicked", "Ctrl+Shift+S", [&]() -> QWidget * { return main->accountStatementWindowController(); }},
        {"DepositsWithdrawalsButtonClicked", "Ctrl+Shift+D",
         [&]() -> QWidget * { return main->depositsWithdrawalsWindowController(); }},
        {"ChatButtonClicked", "Ctrl+Shift+C", [&]() -> QWidget * { return main->chatWindowController(); }},
        {"MessagesButtonClicked", "Ctrl+Shift+M", [&]() -> QWidget * { return main->messagesWindowController(); }},
        {"SettingsButtonClicked", "Ctrl+,", [&]() -> QWidget * { return main->settingsWindowController(); }},
    };
    for (const Key &key : keys) {
        SCOPED_TRACE(key.command);
        QAction *command = main->command(QString::fromLatin1(key.command));
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->shortcut().toString(QKeySequence::PortableText), QString::fromLatin1(key.shown));
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        const QKeySequence sequence = QKeySequence::fromString(QString::fromLatin1(key.shown));
        press(sequence[0]);
        ASSERT_TRUE(QTest::qWaitFor([&] { return key.window() && key.window()->isVisible(); }, 10000));
        key.window()->close();
    }
    EXPECT_EQ(main->command("ChartButtonClicked")->shortcut(), QKeySequence("Ctrl+Shift+G"));
    EXPECT_EQ(main->command("lockConsole")->shortcut(), QKeySequence("Ctrl+L"));
    QMenu *application = bar->actions().first()->menu();
    ASSERT_NE(application, nullptr);
    EXPECT_EQ(application->actions().last()->shortcut(), QKeySequence(QKeySequence::Quit));
}

TEST_F(KeyboardOverLoopback, EveryMenuItemHasAMnemonicOfItsOwnTextInEveryLanguage)
{
    struct LeftToRightAfterwards {
        ~LeftToRightAfterwards() { QApplication::setLayoutDirection(Qt::LeftToRight); }
    } restore;
    MainWindowController *main = login();
    ASSERT_NE(main, nullptr);
    QMenu *application = main->menuBar()->actions().first()->menu();
    ASSERT_NE(application, nullptr);
    // Chinese, Nepali, Dari, Pashto and Arabic mark a Latin letter in brackets after the words
    // (a letter of their own, underlined, would be drawn apart from its word); English and
    // Russian a letter of their own words.
    const QSet<int> latinLetter = {1, 2, 3, 4, 5};
    const QRegularExpression latinSuffix(QStringLiteral("^(.+?) ?\\(&([A-Z])\\)$"));
    for (int language = 0; language < 7; ++language) {
        SCOPED_TRACE(language);
        delegate->setLanguage(language);
        MainWindowController fresh;
        QList<QMenu *> menus = {application};
        QList<QAction *> titles = {application->menuAction()};
        for (QAction *title : fresh.menuBar()->actions()) {
            menus << title->menu();
            titles << title;
        }
        for (const QList<QAction *> &items : QList<QList<QAction *>>{titles, menus[1]->actions(), menus[2]->actions(),
                                                                   application->actions()}) {
            QSet<QKeySequence> letters;
            for (QAction *item : items) {
                if (item->isSeparator())
                    continue;
                const QString text = item->text();
                SCOPED_TRACE(text.toStdString());
                const QStringList marked = mnemonicsOf(text);
                ASSERT_EQ(marked.size(), 1);
                const QKeySequence letter = QKeySequence::mnemonic(text);
                EXPECT_FALSE(letters.contains(letter)) << "two items answer the same letter";
                letters.insert(letter);
                QString words = text.section(u'\t', 0, 0);
                if (latinLetter.contains(language) && item != application->menuAction()) {
                    const QRegularExpressionMatch suffix = latinSuffix.match(words);
                    ASSERT_TRUE(suffix.hasMatch());
                    words = suffix.captured(1);
                } else {
                    EXPECT_TRUE(marked.first().at(0).isLetter());
                    words = shown(words);
                }
                // The words are the toolbar item's full text (its tool tip), only marked.
                if (mainParts(fresh).mainToolbar->actions().contains(item)) {
                    EXPECT_EQ(words, item->toolTip());
                }
            }
        }
    }
}

TEST_F(KeyboardOverLoopback, EveryDialogThatTakesInputOpensWithTheFocusInItsFirstField)
{
    // The login window and the demo registration before the login.
    ASSERT_NE(delegate->window()->focusWidget(), nullptr);
    EXPECT_EQ(delegate->window()->focusWidget()->objectName(), QStringLiteral("usernameTextField"));
    delegate->CreateDemoUserButtonClicked();
    QWidget *registration = windowNamed(QStringLiteral("LoginRegistrationWindowController"));
    ASSERT_NE(registration, nullptr);
    // The registration, like the password change, the symbol chooser, the deposit and the
    // withdrawal, opens with no field in focus: their fields are emptied at each opening and
    // wait to be chosen.
    EXPECT_FALSE(qobject_cast<QLineEdit *>(registration->focusWidget()));
    registration->close();

    MainWindowController *main = login();
    ASSERT_NE(main, nullptr);
    const auto command = [main](const char *name) { return [main, name] { main->command(QString::fromLatin1(name))->trigger(); }; };
    const auto settingsButton = [this, command](const char *button) {
        return [this, command, button] {
            command("SettingsButtonClicked")();
            QWidget *settings = windowNamed(QStringLiteral("SettingsWindowController"));
            ASSERT_NE(settings, nullptr);
            settings->findChild<QPushButton *>(QString::fromLatin1(button))->click();
        };
    };
    const auto positions = [main] { return main->findChild<PositionsPanel *>()->openPositionTableController(); };
    ASSERT_TRUE(QTest::qWaitFor([&] { return positions()->model()->rowCount() > 0; }, 10000));
    const struct {
        const char *window;
        std::function<void()> open;
        const char *firstField; // null: no field that takes typed text has the focus
    } dialogs[] = {
        {"ChangePasswordWindowController", settingsButton("ChangePasswordButton"), nullptr},
        {"IdleTimeoutWindowController", settingsButton("idleTimeoutButton"), "timeoutComboBox"},
        {"FontSizeSettingsWindowController", settingsButton("fontSizeButton"), "watchlistComboBox"},
        {"AddRemoveWindowController", command("AddRemoveSymbolstoWatchlistClicked"), nullptr},
        {"DepositRequestWindowController", command("newDepositRequest"), nullptr},
        {"WithdrawalRequestWindowController", command("newWithdrawalRequest"), nullptr},
        {"DepositsWithdrawalsWindowController", command("DepositsWithdrawalsButtonClicked"), "accountComboBox"},
        {"AccountStatementWindowController", command("AccountStatementButtonClicked"), "accountComboBox"},
        {"TradeTicketWindowController", command("TradeTicketButtonClicked"), "AccountComboBox"},
        {"closendCancelPositionSheet", [&] { positions()->closePositionButtonClicked("9001"); }, "QuantityComboField"},
    };
    for (const auto &dialog : dialogs) {
        SCOPED_TRACE(dialog.window);
        dialog.open();
        QPointer<QWidget> window;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                window = windowNamed(QString::fromLatin1(dialog.window));
                return window != nullptr;
            },
            10000));
        QWidget *focused = window->focusWidget();
        if (!dialog.firstField) {
            EXPECT_FALSE(qobject_cast<QLineEdit *>(focused)) << focused->objectName().toStdString();
        } else {
            ASSERT_NE(focused, nullptr);
            EXPECT_EQ(focused->objectName(), QString::fromLatin1(dialog.firstField)) << focused->metaObject()->className();
        }
        window->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window || !window->isVisible(); }, 10000));
    }
}

TEST_F(KeyboardOverLoopback, ReadFromTheRightTheMenusShowEachKeyAndTheChartTitleItsPiecesAsFromTheLeft)
{
    struct LeftToRightAfterwards {
        DesktopAppDelegate *desktop;
        ~LeftToRightAfterwards() { desktop->setLanguage(0); }
    } restore{delegate.get()};
    MainWindowController *main = login();
    ASSERT_NE(main, nullptr);
    // The key shown after the tab, where Qt draws a menu item's shortcut: one left-to-right run
    // in the languages read from the right, Qt's own text elsewhere.
    const struct {
        int language;
        const char *settingsKeys;
        const char *ticketKeys;
    } cases[] = {
        {5, "\t\u2066Ctrl+,\u2069", "\t\u2066F9\u2069"}, // Arabic
        {3, "\t\u2066Ctrl+,\u2069", "\t\u2066F9\u2069"}, // Dari
        {4, "\t\u2066Ctrl+,\u2069", "\t\u2066F9\u2069"}, // Pashto
        {0, "", ""},
        {6, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        delegate->setLanguage(c.language);
        MainWindowController fresh;
        const auto textOf = [&fresh](const char *command) {
            const QAction *item = fresh.findChild<QAction *>(QString::fromLatin1(command));
            return item ? item->text() : QString();
        };
        const QString settings = textOf("SettingsButtonClicked");
        const QString ticket = textOf("TradeTicketButtonClicked");
        ASSERT_FALSE(settings.isEmpty());
        // A command without a key keeps its text alone.
        EXPECT_FALSE(textOf("aboutApplication").contains(u'\t'));
        if (*c.settingsKeys == 0) {
            EXPECT_FALSE(settings.contains(u'\t')) << settings.toStdString();
            EXPECT_FALSE(ticket.contains(u'\t')) << ticket.toStdString();
            continue;
        }
        EXPECT_TRUE(settings.endsWith(QString::fromUtf8(c.settingsKeys))) << settings.toStdString();
        EXPECT_EQ(settings.count(u'\t'), 1);
        EXPECT_TRUE(ticket.endsWith(QString::fromUtf8(c.ticketKeys))) << ticket.toStdString();
    }

    delegate->setLanguage(5);
    main->ChartButtonClicked();
    QPointer<ChartWindowController> chart;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            chart = main->findChild<ChartWindowController *>();
            return chart && chart->isVisible();
        },
        10000));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\u2066[A-Z]+, M1\u2069$")).match(chart->windowTitle()).hasMatch())
        << chart->windowTitle().toStdString();
    chart->close();
}

namespace {

// The main window, logged in from the login window in the language of that index, at 1,280 by
// 800; null when the login failed.
MainWindowController *logInInLanguage(KeyboardOverLoopback &desk, int language)
{
    QComboBox *languages = tt::test::namedChild<QComboBox>(desk.delegate->window(), "languagesComboBox");
    languages->setCurrentIndex(language);
    emit languages->activated(language);
    MainWindowController *main = desk.login();
    if (!main)
        return nullptr;
    main->resize(1280, 800);
    QTest::qWait(1500);
    return main;
}

// The main window with the menu open, saved as the file.
void saveOpenMenu(MainWindowController *main, QMenu *menu, const QString &file)
{
    QImage picture = main->grab().toImage();
    QPainter painter(&picture);
    const QRect title = main->menuBar()->actionGeometry(menu->menuAction());
    menu->popup(main->menuBar()->mapToGlobal(title.bottomLeft()));
    QTest::qWait(300);
    painter.drawPixmap(main->mapFromGlobal(menu->pos()), menu->grab());
    menu->hide();
    painter.end();
    picture.save(file);
}

// The main window with its Windows menu open (each item's key beside it), saved under the
// language's short name.
void saveWindowsMenu(MainWindowController *main, const QString &out, const QString &name)
{
    saveOpenMenu(main, mainParts(main).commandsMenu, out + QStringLiteral("/menu-windows-%1.png").arg(name));
}

// The main window with its Windows menu open, the ticket and the funds windows, in the language
// of that index, saved under the language's short name (the screenshot script saves the main
// window alone in these languages itself).
void saveLanguageScreenshots(KeyboardOverLoopback &desk, int language, const QString &name)
{
    const QString out = qEnvironmentVariable("TT_SCREENSHOT_DIR");
    struct LeftToRightAfterwards {
        ~LeftToRightAfterwards() { QApplication::setLayoutDirection(Qt::LeftToRight); }
    } restore;
    // The first account open to deposits and withdrawals, so that the funds windows show its figures.
    desk.sample.accounts[0].accountSettings |= 0x10 | 0x20;
    desk.broker.serveSample(desk.sample);
    MainWindowController *main = logInInLanguage(desk, language);
    ASSERT_NE(main, nullptr);
    const auto save = [&](QWidget *w, const QString &file) { w->grab().save(out + u'/' + file + u'-' + name + ".png"); };
    saveWindowsMenu(main, out, name);
    // The application menu, whose items name the application.
    if (QAction *lock = AppMenu::findItem(AppMenu::ApplicationMenuTag, AppMenu::LockItemTag))
        if (auto *application = qobject_cast<QMenu *>(lock->parent()))
            saveOpenMenu(main, application, out + QStringLiteral("/menu-application-%1.png").arg(name));
    main->TradeTicketButtonClicked();
    QTest::qWait(1500);
    if (QWidget *ticket = desk.delegate->appGuiObjects()->tradeTicketWindowController()) {
        save(ticket, QStringLiteral("ticket"));
        ticket->close();
    }
    main->newDepositRequest();
    QTest::qWait(800);
    if (QWidget *deposit = main->findChild<DepositRequestWindowController *>()) {
        // The first transfer mode, whose words are the longest, with the form filled in.
        const std::pair<const char *, const char *> typed[] = {{"amountTextField", "1500"},
                                                               {"sourceBankNameTextField", "First Bank"},
                                                               {"sourceBankAccountTextField", "DE44 5001 0517 5407 3249 31"},
                                                               {"depositedBankAccountTextField", "LB001"}};
        for (const auto &[field, text] : typed)
            if (auto *edit = deposit->findChild<QLineEdit *>(QLatin1String(field)))
                edit->setText(QLatin1String(text));
        QTest::qWait(300);
        save(deposit, QStringLiteral("deposit-request"));
        deposit->close();
    }
    main->newWithdrawalRequest();
    QTest::qWait(800);
    if (QWidget *withdrawal = main->withdrawalRequestWindowController()) {
        if (auto *amount = withdrawal->findChild<QLineEdit *>(QStringLiteral("amountTextField")))
            amount->setText(QStringLiteral("1000"));
        QTest::qWait(300);
        save(withdrawal, QStringLiteral("withdrawal-request"));
        withdrawal->close();
    }
    main->DepositsWithdrawalsButtonClicked();
    QTest::qWait(800);
    if (QWidget *history = main->depositsWithdrawalsWindowController()) {
        auto *rows = history->findChild<QTableView *>(QStringLiteral("depositwithdrawalTableView"));
        if (auto *search = history->findChild<QPushButton *>(QStringLiteral("searchButton")); search && rows) {
            QTest::mouseClick(search, Qt::LeftButton);
            (void)QTest::qWaitFor([&] { return rows->model()->rowCount() > 0; }, 8000);
            QTest::qWait(300);
        }
        save(history, QStringLiteral("deposits-withdrawals"));
        history->close();
    }
}

} // namespace

TEST_F(KeyboardOverLoopback, SavesRussianScreenshotsWhenAsked)
{
    if (qEnvironmentVariable("TT_SCREENSHOT_DIR").isEmpty())
        GTEST_SKIP() << "TT_SCREENSHOT_DIR not set";
    saveLanguageScreenshots(*this, 6, QStringLiteral("ru"));
}

TEST_F(KeyboardOverLoopback, SavesChineseScreenshotsWhenAsked)
{
    if (qEnvironmentVariable("TT_SCREENSHOT_DIR").isEmpty())
        GTEST_SKIP() << "TT_SCREENSHOT_DIR not set";
    saveLanguageScreenshots(*this, 1, QStringLiteral("zh-Hans"));
}

TEST_F(KeyboardOverLoopback, SavesArabicScreenshotsWhenAsked)
{
    if (qEnvironmentVariable("TT_SCREENSHOT_DIR").isEmpty())
        GTEST_SKIP() << "TT_SCREENSHOT_DIR not set";
    saveLanguageScreenshots(*this, 5, QStringLiteral("ar"));
}

TEST_F(KeyboardOverLoopback, SavesNepaliMenuScreenshotWhenAsked)
{
    const QString out = qEnvironmentVariable("TT_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "TT_SCREENSHOT_DIR not set";
    MainWindowController *main = logInInLanguage(*this, 2);
    ASSERT_NE(main, nullptr);
    saveWindowsMenu(main, out, QStringLiteral("ne"));
}
