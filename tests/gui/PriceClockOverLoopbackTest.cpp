// The session's one price clock, over real sockets: every window that shows an account's figures
// shows the same figures after each beat, the figures are up at once after the login rather than
// a second later, and a tick of one instrument redraws that instrument's rows and no other.
#include "BrokerMarket.h"
#include "BrokerPriceStream.h"
#include "LoopbackBroker.h"
#include "LoopbackDesktop.h"
#include "SampleDataServerAnswers.h"
#include "SampleLoginData.h"
#include "facade/MarketDataFacade.h"
#include "facade/SessionFacade.h"
#include "funds/AccountsTableController.h"
#include "funds/AccountsTableModel.h"
#include "mainwindow/MainWindowController.h"
#include "model/ItemDetails.h"
#include "positions/OpenPositionTableController.h"
#include "positions/OpenPositionTableModel.h"
#include "positions/PositionsPanel.h"
#include "session/BusinessBase.h"
#include "watchlist/WatchlistTableController.h"
#include "watchlist/WatchlistTableModel.h"
#include "MainWindowTestAccess.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using tt::test::mainParts;

namespace {

struct OneClock : ::testing::Test, tt::test::LoopbackDesktop {
    OneClock()
    {
        serveSampleMarket();
        launch();
    }

    void logInAndWait()
    {
        ASSERT_TRUE(logIn());
        session = delegate->businessbase().get();
        main = qobject_cast<MainWindowController *>(delegate->mWindowController());
        ASSERT_NE(main, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return session->openPositionStore().size() == 3; }, 10000));
    }

    // Publishes the bid (and the ask four points above it) until the session holds it.
    void tick(const QString &code, double bid, int decimals = 2)
    {
        const QString text = BrokerPriceStream::priceText(code, LoopbackBroker::wireTimeNow(),
                                                          QString::number(bid, 'f', decimals),
                                                          {"0", "0", "4", "", "", "", ""}, decimals);
        const ItemDetailsPtr item = session->instrumentStore().find(code);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                broker.priceStream().publish(text);
                QTest::qWait(20);
                return std::abs(item->Bid - bid) < 1e-9;
            },
            8000))
            << code.toStdString() << " bid " << item->Bid;
    }

    // Waits for the next beat of the clock.
    void nextBeat()
    {
        QSignalSpy beat(&SessionFacade::shared().market(), &MarketDataFacade::priceClock);
        ASSERT_TRUE(beat.wait(3000));
    }

    // The figure of a status-bar field, the text after its label.
    static QString figure(const QLabel *field) { return field->text().section(QStringLiteral(" : "), 1); }

    QString accountsCell(int32_t account, const char *column) const
    {
        const AccountsTableModel *m = mainParts(main).accountsTableController->model();
        const int row = m->rowOf(account);
        const int c = int(AccountsTableModel::columnKeys().indexOf(column));
        return row < 0 || c < 0 ? QString() : m->index(row, c).data().toString();
    }

    BusinessBase *session = nullptr;
    MainWindowController *main = nullptr;
};

} // namespace

TEST_F(OneClock, TheAccountsTabAndTheStatusBarShowTheSameFiguresAfterEachBeat)
{
    ASSERT_NO_FATAL_FAILURE(logInAndWait());
    ASSERT_EQ(session->selectedAccount(), 5001);
    struct Pair {
        const QLabel *status;
        const char *column;
    };
    const Pair pairs[] = {{mainParts(main).BalanceTextField, AccountsTableModel::BALANCE_AC},
                          {mainParts(main).ProfitLossTextField, AccountsTableModel::UNREALIZEDPL_AC},
                          {mainParts(main).equityTextField, AccountsTableModel::EQUITY_AC},
                          {mainParts(main).UsedMarginTextField, AccountsTableModel::USEDMARGIN_AC},
                          {mainParts(main).AvailableMarginTextField, AccountsTableModel::AVAILABLEMARGIN_AC}};
    QSet<QString> floating;
    // Gold and oil move under the account's positions; each beat both windows show its figures alike.
    const double golds[] = {2385.40, 2391.10, 2379.85, 2402.30};
    const double oils[] = {71.40, 72.15, 70.85, 73.05};
    for (int step = 0; step < 4; ++step) {
        ASSERT_NO_FATAL_FAILURE(tick(QStringLiteral("XAUUSD"), golds[step]));
        ASSERT_NO_FATAL_FAILURE(tick(QStringLiteral("CL"), oils[step]));
        ASSERT_NO_FATAL_FAILURE(nextBeat());
        for (const Pair &p : pairs) {
            EXPECT_FALSE(figure(p.status).isEmpty());
            EXPECT_EQ(figure(p.status), accountsCell(5001, p.column))
                << "step " << step << ": " << p.status->text().toStdString();
        }
        floating.insert(figure(mainParts(main).ProfitLossTextField));
    }
    EXPECT_EQ(floating.size(), 4) << "the floating P/L follows the prices";
}

TEST_F(OneClock, TheAccountFiguresComeWithTheLoginsOwnBeat)
{
    QSignalSpy beats(&SessionFacade::shared().market(), &MarketDataFacade::priceClock);
    submitLogin();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto *m = qobject_cast<MainWindowController *>(delegate->mWindowController());
            return m && figure(mainParts(m).BalanceTextField) == QStringLiteral("25,000.00");
        },
        10000));
    // The figures come with the login's own beat, not a second later with the next one.
    EXPECT_LE(beats.count(), 1);
}

TEST_F(OneClock, ATickOfOneInstrumentRedrawsItsRowsAlone)
{
    ASSERT_NO_FATAL_FAILURE(logInAndWait());
    // Two quiet beats: the login's figures are in and no row keeps a tick colour.
    ASSERT_NO_FATAL_FAILURE(nextBeat());
    ASSERT_NO_FATAL_FAILURE(nextBeat());

    const WatchlistTableModel *watchlist = mainParts(main).watchlistTableController->model();
    const OpenPositionTableModel *positions = mainParts(main).positionsPanel->openPositionTableController()->model();
    QSet<QString> watchlistCodes, positionCodes;
    QObject::connect(watchlist, &QAbstractItemModel::dataChanged, [&](const QModelIndex &from, const QModelIndex &to) {
        for (int r = from.row(); r <= to.row(); ++r)
            watchlistCodes.insert(watchlist->index(r, 0).data(WatchlistTableModel::CodeRole).toString());
    });
    QObject::connect(positions, &QAbstractItemModel::dataChanged, [&](const QModelIndex &from, const QModelIndex &to) {
        for (int r = from.row(); r <= to.row(); ++r)
            positionCodes.insert(positions->orderAt(r)->ItemCode);
    });
    // The watchlist starts with the currencies; the euro account holds one EURUSD position.
    ASSERT_NO_FATAL_FAILURE(tick(QStringLiteral("EURUSD"), 1.08600, 5));
    ASSERT_NO_FATAL_FAILURE(nextBeat());
    EXPECT_EQ(watchlistCodes, QSet<QString>{QStringLiteral("EURUSD")});
    EXPECT_EQ(positionCodes, QSet<QString>{QStringLiteral("EURUSD")});
}
