#include "model/PositionPie.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

OrderPtr position(const char *account, const char *code, int32_t delivery, double pl)
{
    auto o = std::make_shared<Order>();
    o->AccountNumber = QString::fromLatin1(account);
    o->ItemCode = QString::fromLatin1(code);
    o->deliveryMode = delivery;
    o->UnrealisedPL = pl;
    return o;
}

struct PieDesk {
    // Account 7 holds two GOLD positions in two delivery modes, one more in mode 1, and EURUSD;
    // account 8's SILVER shares the list.
    QList<OrderPtr> positions{position("7", "GOLD", 1, 120.5), position("8", "SILVER", 1, 999),
                              position("7", "EURUSD", 1, -40.25), position("7", "GOLD", 2, -20.5),
                              position("7", "GOLD", 1, 10)};
    AccountDetails account;
    QMap<QString, double> margins{{"GOLD#1", 100}, {"GOLD#2", 50}, {"EURUSD#1", 25}, {"SILVER#1", 7000}};
    QStringList marginAsked;

    PieDesk()
    {
        account.AccountId = 7;
        account.Equity = 1000;
        account.AvailableMargin = 825;
        account.tradingStatus = AccountDetails::Normal;
    }
    PositionPie build(PositionPie::View view)
    {
        return PositionPie::build(
            view, positions, 7, &account, [](Order &o) { return o.UnrealisedPL * 2; },
            [this](const Order &o) {
                const QString key = o.ItemCode + u'#' + QString::number(o.deliveryMode);
                marginAsked << key;
                return margins.value(key);
            });
    }
};

} // namespace

TEST(PositionPie, ProfitLossSumsTheAccountsPositionsPerInstrumentInCodeOrder)
{
    PieDesk desk;
    const PositionPie pie = desk.build(PositionPie::View::ProfitLoss);
    EXPECT_EQ(pie.titles, (QStringList{"EURUSD", "GOLD"}));
    // Converted figures (x2 here): EURUSD -80.50; GOLD (120.5 - 20.5 + 10) x 2 = 220.
    EXPECT_EQ(pie.values, (QStringList{"-80.50", "220.00"}));
    EXPECT_TRUE(desk.marginAsked.isEmpty());
}

TEST(PositionPie, MarginIsAShareOfEquityPerInstrumentWithTheAvailableMargin)
{
    PieDesk desk;
    const PositionPie pie = desk.build(PositionPie::View::Margin);
    EXPECT_EQ(pie.titles, (QStringList{"EURUSD", "GOLD", "Avl.Mgn"}));
    // GOLD: modes 1 and 2, each asked once: 150 of 1000; EURUSD 25; available 825.
    EXPECT_EQ(pie.values, (QStringList{"2.50", "15.00", "82.50"}));
    desk.marginAsked.sort();
    EXPECT_EQ(desk.marginAsked, (QStringList{"EURUSD#1", "GOLD#1", "GOLD#2"}));
}

TEST(PositionPie, EdgeStatesOfTheAccount)
{
    {
        PieDesk desk; // equity hit: instruments at 0, the available margin still worked out
        desk.account.tradingStatus = AccountDetails::EquityHit;
        EXPECT_EQ(desk.build(PositionPie::View::Margin).values, (QStringList{"0.00", "0.00", "82.50"}));
    }
    {
        PieDesk desk; // no equity: nothing divides by it
        desk.account.Equity = 0;
        EXPECT_EQ(desk.build(PositionPie::View::Margin).values, (QStringList{"0.00", "0.00", "0.00"}));
    }
    {
        PieDesk desk; // no positions in the account
        desk.positions = {position("8", "SILVER", 1, 5)};
        EXPECT_TRUE(desk.build(PositionPie::View::ProfitLoss).values.isEmpty());
        const PositionPie margin = desk.build(PositionPie::View::Margin);
        EXPECT_EQ(margin.titles, QStringList{"Avl.Mgn"});
        EXPECT_EQ(margin.values, QStringList{"82.50"});
    }
    {
        // No account record at all: no slice divides by anything.
        PieDesk desk;
        const PositionPie pie = PositionPie::build(PositionPie::View::Margin, desk.positions, 7, nullptr, {}, {});
        EXPECT_EQ(pie.values, (QStringList{"0.00", "0.00", "0.00"}));
    }
}
