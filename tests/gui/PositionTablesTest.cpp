// The positions panel's tables over a session filled by hand: the cell texts of every table, the
// rows the account filter keeps, the tick colours of the closing price, the totals lines, the
// journal's order and split, and the row identity that a selection keeps through a re-sort.
#include "TestSession.h"
#include "TableSignals.h"
#include "BusinessBaseTestAccess.h"
#include "ShownText.h"
#include "positions/CancelledOrderTableModel.h"
#include "positions/ExecutedPositionTableModel.h"
#include "positions/JournalTableModel.h"
#include "positions/OpenPositionTableController.h"
#include "positions/OpenPositionTableModel.h"
#include "widgets/OrderTableView.h"
#include "positions/PendingOrderTableController.h"
#include "positions/PendingOrderTableModel.h"
#include "positions/SettledPositionTableModel.h"
#include "model/ClockBeat.h"
#include "model/GroupDetails.h"
#include "session/AppDelegate.h"
#include "session/BusinessBase.h"
#include "support/LoginInputdata.h"
#include "InLanguage.h"

#include <QColor>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSet>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Instruments CL (2 decimals), EURUSD (4 decimals) and ZERO (0 decimals); account 5001 in group
// G, whose CL settings carry a margin of 500 a lot.
struct TablesFixture : ::testing::Test {
    // Clears the application's QSettings before anything is installed, and again in the
    // destructor, so no test starts with values that another test left behind.
    TablesFixture()
    {
        QSettings().clear();
        AppDelegate::shared().setLogindata(session.login);
        session.install();
        // The bid and ask set here feed the expected cells below. A buy on CL closes at the bid
        // 71.20, and a buy on ZERO shows the ask 6 as "6.00".
        addInstrument("CL", 101, 2, 71.20, 71.25);
        addInstrument("EURUSD", 301, 4, 1.0835, 1.0837);
        addInstrument("ZERO", 401, 0, 5, 6);
        auto group = std::make_shared<GroupDetails>();
        auto settings = std::make_shared<GroupInstruments>();
        // The settings are stored under "101", CL's instrument id as text, so only CL positions
        // get a margin of 500 a lot. EURUSD and ZERO have no settings, and their margin cells show
        // "0.00".
        settings->InitialMargin = 500;
        settings->availableOrderSettings = 3;
        group->GroupInstrumentCollection.insert(QStringLiteral("101"), settings);
        session.editLoginData([&](LoginDataCollections &ld) { ld.GroupDetailCollection.insert(QStringLiteral("G"), group); });
        // Kept in a field so tests can change this account's trading status or currency after the
        // fixture is built.
        account = addAccount("5001", AccountDetails::Normal, AccountDetails::TRADE_AC);
    }
    // Leaves the shared delegate with no business base and the settings cleared, so the next
    // fixture starts from nothing.
    ~TablesFixture() override
    {
        AppDelegate::shared().setBusinessbase(nullptr);
        QSettings().clear();
    }

    // Puts the instrument straight into the session's store, keyed by its code. The tests later
    // look it up by that code to move its bid.
    void addInstrument(const char *code, int32_t id, int32_t decimals, double bid, double ask)
    {
        auto item = std::make_shared<ItemDetails>();
        item->Code = QString::fromLatin1(code);
        item->InstrumentId = id;
        item->DecimalPlaces = decimals;
        item->Bid = bid;
        item->Ask = ask;
        tt::test::inside(*session).instrumentStore().insert(item->Code, item);
    }
    // Every account joins group "G", so each one shares CL's margin of 500 a lot. The store key is
    // the text id and AccountId is the same number parsed.
    AccountDetailsPtr addAccount(const QString &id, int32_t status, int32_t access)
    {
        auto a = std::make_shared<AccountDetails>();
        a->AccountId = id.toInt();
        a->GroupId = QStringLiteral("G");
        a->tradingStatus = status;
        a->accountaccessType = access;
        tt::test::inside(*session).accountStore().insert(id, a);
        return a;
    }
    // One record that fits any store. All four ids are the same text, so the same record can sit
    // in the open, pending, settled and cancelled stores and rowOf(id) finds it in each table. The
    // quantities of "1", the price "70" and delivery mode 1 (shown as "Regular") are the defaults
    // that the expected cells below assume.
    static OrderPtr order(const QString &id, const char *code = "CL", const QString &account = QStringLiteral("5001"))
    {
        auto o = std::make_shared<Order>();
        o->OpenPositionId = o->PendingOrderId = o->SettlementId = o->CancelledOrderId = id;
        o->AccountNumber = account;
        o->ItemCode = QString::fromLatin1(code);
        o->RemainingQty = o->OrderQty = o->SettledQty = QStringLiteral("1");
        o->OrderPrice = QStringLiteral("70");
        o->deliveryMode = 1;
        o->TransactionDateTime = QStringLiteral("11/03/2025 09:15:00");
        return o;
    }

    tt::test::TestSession session{std::make_shared<LoginInputdata>(), tt::test::TestSession::Sender::Connection};
    AccountDetailsPtr account;
};

// The text a column shows for the first row.
template <typename Model>
QString cell(Model &model, const char *key)
{
    // Only reads row 0, so it is meant for tables that hold a single record.
    return model.cellText(0, model.columnOf(key));
}

} // namespace

TEST_F(TablesFixture, SharedRenderingsFollowTheirWordLists)
{
    struct Case {
        int32_t value;
        const char *side, *orderType, *delivery, *timeInForce;
    };
    // Each row gives one code and what each word list shows for it. Side is "B" only for 0 and "S"
    // for every other code. Order types run None, Market, Limit, Stop for 0 to 3 and are empty
    // beyond. Delivery is Regular, Intraday or BTST for 1 to 3 and "Unknown" otherwise. Time in
    // force knows 0, 1, 2 and 5 and is empty for the rest.
    const Case cases[] = {
        {-1, "S", "", "Unknown", ""},          {0, "B", "None", "Unknown", "Unknown"},
        {1, "S", "Market", "Regular", "GTC"},  {2, "S", "Limit", "Intraday", "GTF"},
        {3, "S", "Stop", "BTST", ""},          {4, "S", "", "Unknown", ""},
        {5, "S", "", "Unknown", "Day"},        {7, "S", "", "Unknown", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(OrderTableModel::sideText(c.value), QLatin1String(c.side)) << c.value;
        EXPECT_EQ(OrderTableModel::orderTypeText(c.value), QLatin1String(c.orderType)) << c.value;
        EXPECT_EQ(OrderTableModel::deliveryModeText(c.value), QLatin1String(c.delivery)) << c.value;
        EXPECT_EQ(PendingOrderTableModel::timeInForceText(c.value), QLatin1String(c.timeInForce)) << c.value;
    }
    struct Number {
        const char *text, *quantity, *exactQuantity;
    };
    // quantityText drops trailing zeros ("2.50" gives "2.5", "10.000" gives "10"), and empty or
    // unparsable text counts as 0. exactQuantityText returns empty and unparsable text unchanged,
    // yet still normalises a number it can read, so "1e3" becomes "1000".
    const Number numbers[] = {{"2.50", "2.5", "2.5"}, {"3.00", "3", "3"},   {"10.000", "10", "10"},
                              {"0.1", "0.1", "0.1"},  {"", "0", ""},         {"abc", "0", "abc"},
                              {"1e3", "1000", "1000"}};
    for (const Number &n : numbers) {
        EXPECT_EQ(OrderTableModel::quantityText(OrderTableModel::number(QString::fromLatin1(n.text))),
                  QLatin1String(n.quantity)) << n.text;
        EXPECT_EQ(CancelledOrderTableModel::exactQuantityText(QString::fromLatin1(n.text)),
                  QLatin1String(n.exactQuantity)) << n.text;
    }
    // In double arithmetic 0.1 + 0.2 is slightly above 0.3, and the quantity text must still read
    // "0.3".
    EXPECT_EQ(OrderTableModel::quantityText(0.1 + 0.2), QStringLiteral("0.3"));
    // Prices show at least two decimals: with 0 decimals 1.5 is "1.50", while an instrument with 4
    // decimals keeps all four.
    EXPECT_EQ(OrderTableModel::priceText(1.5, 0), QStringLiteral("1.50"));
    EXPECT_EQ(OrderTableModel::priceText(1.0835, 4), QStringLiteral("1.0835"));
    // An empty pending id shows a dash rather than an empty cell.
    EXPECT_EQ(OrderTableModel::pendingIdText(QString()), QStringLiteral("-"));
}

TEST_F(TablesFixture, OpenPositionCells)
{
    OrderPtr p = order("9001", "EURUSD");
    // tradingMode 1 is a sell, shown as "S". The closing price of a sell comes from EURUSD's ask,
    // 1.0837.
    p->tradingMode = 1;
    p->RemainingQty = "2.50";
    p->OrderPrice = "1.08";
    // -12.346 is rounded to two places, giving "-12.35", and being negative it is drawn red.
    p->UnrealisedPL = -12.346;
    p->StopPrice = "";     // present but empty: a zero of the instrument's decimals
    p->deliveryMode = 0;
    p->Commision = 5;
    p->Storage = -1.25;
    p->ValueDate = "11/04/2025";
    tt::test::inside(*session).openPositionStore().reset({p});
    OpenPositionTableModel model;
    model.setRowSource([this] { return session->getOpenOrderCollection(); });
    model.reload();
    using M = OpenPositionTableModel;
    // All 17 columns are listed, so this table pins every cell of the row. The two prices and the
    // stop loss follow EURUSD's 4 decimals, while TP, P/L, commission and margin use two.
    const std::pair<const char *, const char *> expected[] = {
        {M::POSITIONID_OP, "9001"},   {M::ACCOUNT_OP, "5001"},    {M::SYMBOL_OP, "EURUSD"},
        {M::QUANTITY_OP, "2.5"},      {M::BS_OP, "S"},            {M::OPENPRICE_OP, "1.0800"},
        {M::CURRENTPRICE_OP, "1.0837"}, // a sell closes at the ask
        {M::PL_OP, "-12.35"},         {M::TP_OP, "0.00"},         {M::SL_OP, "0.0000"},
        {M::VALIDITY_OP, "Unknown"},  {M::COMMISSION_OP, "5.00"}, {M::MARGIN_OP, "0.00"}, // no group settings
        {M::STORAGE_OP, "-1.25"},     {M::CONFIRMEDTIME_OP, "11/03/2025 09:15:00"},
        {M::VALUEDATE_OP, "11/04/2025"}, {M::EXPIRYDATE_OP, ""},
    };
    // The column count is asserted first so that a new column fails here, not silently outside the
    // expected list.
    ASSERT_EQ(model.columnCount(), 17);
    for (const auto &[key, text] : expected)
        EXPECT_EQ(cell(model, key), QLatin1String(text)) << key;
    const QModelIndex pl = model.index(0, model.columnOf(M::PL_OP));
    EXPECT_EQ(pl.data(Qt::ForegroundRole).value<QColor>(), QColor(230, 0, 38));
    EXPECT_EQ(pl.data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight, Qt::AlignRight);

    // Zero P/L is green; the margin of the remaining quantity from the group's settings.
    p->UnrealisedPL = 0;
    // Moving the record to CL with tradingMode 0 makes it a buy with group settings. The margin
    // cell is then the remaining 2.5 lots × 500 = 1250.00, while the record's own margin field
    // holds the 500 a lot.
    p->ItemCode = "CL";
    p->tradingMode = 0;
    model.reload();
    EXPECT_EQ(model.index(0, model.columnOf(M::PL_OP)).data(Qt::ForegroundRole).value<QColor>(), QColor(0, 153, 0));
    EXPECT_EQ(cell(model, M::MARGIN_OP), QStringLiteral("1250.00"));
    EXPECT_DOUBLE_EQ(p->margin, 500);
    EXPECT_EQ(cell(model, M::CURRENTPRICE_OP), QStringLiteral("71.20")); // a buy closes at the bid
}

TEST_F(TablesFixture, ClosingPriceColoursFollowTheTicks)
{
    OrderPtr p = order("9001");
    tt::test::inside(*session).openPositionStore().reset({p});
    OpenPositionTableModel model;
    model.setRowSource([this] { return session->getOpenOrderCollection(); });
    model.reload();
    const int closing = model.columnOf(OpenPositionTableModel::CURRENTPRICE_OP);
    const auto background = [&] { return model.index(0, closing).data(Qt::BackgroundRole); };
    // The background colour comes only from refreshLiveColumns, so a fresh reload shows none.
    EXPECT_FALSE(background().isValid()); // nothing drawn on the timer yet

    struct Step {
        double bid;
        QVariant colour;
    };
    // Each step sets CL's bid and expects a colour. The first refresh compares 71.20 with a
    // previous price of 0, so it goes up and shows green. The same price again gives an invalid
    // colour. A fall to 71.10 shows (153,0,0) and a rise to 71.30 shows green again. The text
    // follows CL's two decimals.
    const Step steps[] = {
        {71.20, QColor(0, 153, 0)}, // the first refresh compares with 0
        {71.20, QVariant()},        // unchanged: the row's own colour
        {71.10, QColor(153, 0, 0)},
        {71.30, QColor(0, 153, 0)},
    };
    for (const Step &s : steps) {
        session->instrumentStore().find("CL")->Bid = s.bid;
        model.refreshLiveColumns();
        EXPECT_EQ(background(), s.colour) << s.bid;
        EXPECT_EQ(model.cellText(0, closing), QString::number(s.bid, 'f', 2));
    }
    // A reload between two refreshes keeps the colour of the last tick.
    model.reload();
    EXPECT_EQ(background(), QVariant(QColor(0, 153, 0)));

    // Equity hit: the frozen price, never a tick colour, the previous price left alone.
    account->tradingStatus = AccountDetails::EquityHit;
    p->EquityHitPrice = 69.5;
    model.reload();
    session->instrumentStore().find("CL")->Bid = 72;
    model.refreshLiveColumns();
    EXPECT_EQ(model.cellText(0, closing), QStringLiteral("69.50"));
    EXPECT_FALSE(background().isValid());
    EXPECT_DOUBLE_EQ(p->previousBid, 71.30);
}

TEST_F(TablesFixture, PendingSettledCancelledAndExecutedCells)
{
    // ZERO has 0 decimals, yet every price below shows two places ("1.50", "2.00", "6.00"),
    // following priceText's two-decimal minimum.
    OrderPtr pending = order("7001", "ZERO");
    pending->tradingMode = 0;
    pending->orderType = 2;
    pending->OrderQty = "10.000";
    pending->RemainingQty = "2.50";
    pending->OrderPrice = "1.5";
    pending->timeinForce = 5;
    // LimitPrice "2" is the text the TAKEPROFIT column shows as "2.00". The stop loss is left
    // unset and shows "0.00".
    pending->LimitPrice = "2";
    tt::test::inside(*session).pendingOrderStore().reset({pending});
    PendingOrderTableModel pendingModel;
    pendingModel.setRowSource([this] { return session->getPendingOrderCollection(); });
    pendingModel.reload();
    using P = PendingOrderTableModel;
    // The order quantity goes through the same trailing-zero rule: "10.000" becomes "10" and the
    // remaining "2.50" becomes "2.5". Time in force 5 is "Day", and delivery mode 1 from order()
    // is "Regular". Only 12 of the 15 columns are checked here.
    const std::pair<const char *, const char *> pendingCells[] = {
        {P::PENDINGID_PO, "7001"},   {P::ORDERQUANTITY_PO, "10"}, {P::REMAININGQUANTITY_PO, "2.5"},
        {P::TYPE_PO, "B"},           {P::ORDERTYPE_PO, "Limit"},  {P::PRICE_PO, "1.50"},
        {P::TAKEPROFIT_PO, "2.00"},  {P::STOPLOSS_PO, "0.00"},    {P::CURRENTPRICE_PO, "6.00"}, // a buy: the ask
        {P::RELATEDPOSITION_PO, "0"}, {P::TIMEINFORCE_PO, "Day"}, {P::VALIDITY_PO, "Regular"},
    };
    ASSERT_EQ(pendingModel.columnCount(), 15);
    for (const auto &[key, text] : pendingCells)
        EXPECT_EQ(cell(pendingModel, key), QLatin1String(text)) << key;
    // On an equity-hit account a pending order's current price is "0.00". The status is then set
    // back to Normal so the settled and cancelled tables below are not affected.
    account->tradingStatus = AccountDetails::EquityHit;
    pendingModel.reload();
    EXPECT_EQ(cell(pendingModel, P::CURRENTPRICE_PO), QStringLiteral("0.00"));
    account->tradingStatus = AccountDetails::Normal;

    OrderPtr settled = order("8001", "EURUSD");
    settled->tradingMode = 1;
    settled->SettledQty = "1.50";
    settled->OrderPrice = "1.08";
    settled->SettledPrice = "1.0912";
    settled->SettledPL = "-37.5";
    settled->ItemTime = "11/02/2025 09:00:00";
    settled->TransactionDateTime = "11/03/2025 14:30:00";
    settled->OtherCharges = 0.75;
    settled->CurrencyRate = 1.1;
    settled->accountCurrencyRate = 1.25;
    // Overwrites the OpenPositionId that order() set to "8001", so the open and close id columns
    // show ids distinct from the settled id.
    settled->OpenPositionId = "8803";
    settled->ClosingPositionId = "8804";
    tt::test::inside(*session).settledOrderStore().reset({settled});
    SettledPositionTableModel settledModel;
    settledModel.setRowSource([this] { return session->getSettledOrderCollection(); });
    settledModel.reload();
    using S = SettledPositionTableModel;
    // OPENTIME comes from ItemTime and SETTLEDTIME from TransactionDateTime, which shows only its
    // time of day. The currency rate shows four decimals and the account currency rate six.
    const std::pair<const char *, const char *> settledCells[] = {
        {S::SETTLEDID_SP, "8001"},      {S::QUANTITY_SP, "1.5"},        {S::TYPE_SP, "S"},
        {S::OPENPRICE_SP, "1.0800"},    {S::SETTLEDPRICE_SP, "1.0912"}, {S::PROFIT_SP, "-37.50"},
        {S::OPENID_SP, "8803"},         {S::CLOSEID_SP, "8804"},        {S::OPENTIME_SP, "11/02/2025 09:00:00"},
        {S::SETTLEDTIME_SP, "14:30:00"}, // the time of day at every width
        {S::OTHERCHARGES_SP, "0.75"},   {S::RATE_SP, "1.1000"},         {S::ACCOUNTCURRENCYRATE_SP, "1.250000"},
    };
    for (const auto &[key, text] : settledCells)
        EXPECT_EQ(cell(settledModel, key), QLatin1String(text)) << key;

    OrderPtr cancelled = order("6001");
    cancelled->tradingMode = 1;
    cancelled->orderType = 2;
    cancelled->OrderQty = "10.000";
    // With no pending id the cancelled row shows "-", through pendingIdText.
    cancelled->PendingOrderId.clear();
    tt::test::inside(*session).cancelledOrderStore().reset({cancelled});
    CancelledOrderTableModel cancelledModel;
    cancelledModel.setRowSource([this] { return session->getCancelledOrderCollection(); });
    cancelledModel.reload();
    using C = CancelledOrderTableModel;
    const std::pair<const char *, const char *> cancelledCells[] = {
        {C::QUANTITY_CO, "10"}, {C::TYPE_CO, "S"}, {C::ORDERTYPE_CO, "Limit"}, {C::PRICE_CO, "70.00"},
        {C::PENDINGID_CO, "-"}, {C::VALIDITY_CO, "Regular"}, {C::CANCELLEDTIME_CO, "11/03/2025 09:15:00"},
    };
    for (const auto &[key, text] : cancelledCells)
        EXPECT_EQ(cell(cancelledModel, key), QLatin1String(text)) << key;

    // Executed: a closed position shows its ordered quantity; ids in natural order.
    OrderPtr closed = order("10");
    closed->RemainingQty = "0";
    closed->OrderQty = "3";
    tt::test::inside(*session).openPositionStore().reset({order("9")});
    tt::test::inside(*session).closedPositionStore().reset({closed});
    ExecutedPositionTableModel executed;
    executed.setRowSource([this] { return session->getExecutedOrderCollection(); });
    // The executed collection joins open and closed positions into two rows. "9" comes before "10"
    // because ids are compared as numbers; as text, "10" would come first.
    executed.reload();
    ASSERT_EQ(executed.rowCount(), 2);
    EXPECT_EQ(executed.idAt(0), QStringLiteral("9"));
    EXPECT_EQ(executed.cellText(1, executed.columnOf(ExecutedPositionTableModel::QUANTITY_EP)), QStringLiteral("3"));
    // Sorting is ignored on this table: after a descending sort on column 0, "9" is still the
    // first row.
    executed.sort(0, Qt::DescendingOrder); // the user does not sort this table
    EXPECT_EQ(executed.idAt(0), QStringLiteral("9"));
}

TEST_F(TablesFixture, NarrowTimeColumnsShowTheTimeOfDay)
{
    OrderPtr bad = order("2");
    // A text that isn't in the date-time form of order() shows as it is at full width and as empty
    // once the column only has room for the time of day.
    bad->TransactionDateTime = "2025-11-03";
    tt::test::inside(*session).pendingOrderStore().reset({order("1"), bad});
    PendingOrderTableModel model;
    model.setRowSource([this] { return session->getPendingOrderCollection(); });
    model.reload();
    const int time = model.columnOf(PendingOrderTableModel::ORDERTIME_PO);
    struct Case {
        int width;
        const char *good, *bad;
    };
    // 136 pixels is the narrowest width that still shows the full date and time; at 135 only
    // "09:15:00" is left.
    for (const Case &c : {Case{136, "11/03/2025 09:15:00", "2025-11-03"}, Case{135, "09:15:00", ""}}) {
        model.setColumnWidth(time, c.width);
        EXPECT_EQ(model.cellText(0, time), QLatin1String(c.good)) << c.width;
        EXPECT_EQ(model.cellText(1, time), QLatin1String(c.bad)) << c.width;
    }
}

TEST_F(TablesFixture, RowFilterLeavesOutSuspendedClosedAndViewOnlyAccounts)
{
    struct Case {
        int32_t status, access;
        bool shown;
    };
    // The cases keep rows whose status is Normal, ViewOnly, ClosePositionOnly or EquityHit and
    // whose access is TRADE_AC, CLOSEONLY_AC or VIEWTRADE_AC. They drop Suspended and Closed
    // accounts and the VIEWMARKET_AC and NONE_AC access types.
    const Case cases[] = {
        {AccountDetails::Normal, AccountDetails::TRADE_AC, true},
        {AccountDetails::ViewOnly, AccountDetails::TRADE_AC, true},
        {AccountDetails::Suspended, AccountDetails::TRADE_AC, false},
        {AccountDetails::ClosePositionOnly, AccountDetails::TRADE_AC, true},
        {AccountDetails::EquityHit, AccountDetails::TRADE_AC, true},
        {AccountDetails::Closed, AccountDetails::TRADE_AC, false},
        {AccountDetails::Normal, AccountDetails::CLOSEONLY_AC, true},
        {AccountDetails::Normal, AccountDetails::VIEWTRADE_AC, true},
        {AccountDetails::Normal, AccountDetails::VIEWMARKET_AC, false},
        {AccountDetails::Normal, AccountDetails::NONE_AC, false},
    };
    QList<OrderPtr> records;
    int n = 0;
    for (const Case &c : cases) {
        // Account n is "6000+n", and its one record uses that same text as record id and account
        // number. This lets rowOf look a case up by its account id.
        const QString id = QString::number(6000 + n++);
        addAccount(id, c.status, c.access);
        records.append(order(id, "CL", id));
    }
    // Account 9999 is never added to the account store, and a record of an account the store
    // doesn't know is kept rather than dropped.
    records.append(order("7777", "CL", QStringLiteral("9999"))); // an unknown account is shown
    BusinessBaseTestAccess inside = tt::test::inside(*session);
    // The same record list goes into all four stores, so each table's filter is checked on
    // identical input.
    for (OrderStore *store : {&inside.openPositionStore(), &inside.pendingOrderStore(), &inside.settledOrderStore(),
                              &inside.cancelledOrderStore()})
        store->reset(records);

    OpenPositionTableModel open;
    open.setRowSource([this] { return session->getOpenOrderCollection(); });
    PendingOrderTableModel pending;
    pending.setRowSource([this] { return session->getPendingOrderCollection(); });
    SettledPositionTableModel settled;
    settled.setRowSource([this] { return session->getSettledOrderCollection(); });
    CancelledOrderTableModel cancelled;
    cancelled.setRowSource([this] { return session->getCancelledOrderCollection(); });
    // The filter belongs to the shared OrderTableModel behaviour, so each of the four tables must
    // keep and drop exactly the same accounts.
    for (OrderTableModel *model : std::initializer_list<OrderTableModel *>{&open, &pending, &settled, &cancelled}) {
        model->reload();
        for (int i = 0; i < int(std::size(cases)); ++i)
            EXPECT_EQ(model->rowOf(QString::number(6000 + i)) >= 0, cases[i].shown)
                << model->metaObject()->className() << " case " << i;
        EXPECT_GE(model->rowOf(QStringLiteral("7777")), 0);
    }
}

TEST_F(TablesFixture, TotalsLinesSumEveryRowInDoublePrecision)
{
    OrderPtr a = order("1");
    a->RemainingQty = "1.5";
    a->UnrealisedPL = 1234.5;
    a->Commision = 2.5;
    OrderPtr b = order("2");
    b->RemainingQty = "2";
    b->UnrealisedPL = -0.25;
    b->Storage = -1000;
    tt::test::inside(*session).openPositionStore().reset({a, b});
    OpenPositionTableModel open;
    open.setRowSource([this] { return session->getOpenOrderCollection(); });
    open.reload();
    // Quantity 1.5 + 2 = 3.5 and P/L 1234.5 − 0.25 = 1,234.25, with a thousands separator. The
    // margin is 3.5 lots × 500 = 1,750.00. Fields are separated, and ended, by five spaces.
    EXPECT_EQ(open.totalsText(), QStringLiteral("Quantity : 3.5     P/L : 1,234.25     Commission : 2.50     "
                                                "Margin : 1,750.00     Storage : -1,000.00     "));

    OrderPtr s1 = order("1");
    s1->SettledQty = "1";
    s1->SettledPL = "0.1";
    OrderPtr s2 = order("2");
    s2->SettledQty = "1.5";
    s2->SettledPL = "0.2";
    s2->OtherCharges = 3;
    tt::test::inside(*session).settledOrderStore().reset({s1, s2});
    SettledPositionTableModel settled;
    settled.setRowSource([this] { return session->getSettledOrderCollection(); });
    settled.reload();
    // 0.1 + 0.2 in double is a little over 0.3 and still prints "0.30". Only s2 has other charges,
    // so their total is 3.00.
    EXPECT_EQ(settled.totalsText(), QStringLiteral("Quantity : 2.5     P/L : 0.30     Commission : 0.00     "
                                                   "Storage : 0.00     Other Charges : 3.00     "));
    // With an empty store the totals are zeros rather than an empty line: quantity "0" and P/L
    // "0.00".
    tt::test::inside(*session).settledOrderStore().clear();
    settled.reload();
    EXPECT_TRUE(settled.totalsText().startsWith(QStringLiteral("Quantity : 0     P/L : 0.00")));
}

TEST_F(TablesFixture, TotalsLinesAddOnlyFiguresOfOneCurrency)
{
    // Gives an account a trade currency, the thing the totals group their figures by.
    const auto keeps = [](const AccountDetailsPtr &a, const char *code) {
        a->tradeCurrency = std::make_shared<TradeCurrency>();
        a->tradeCurrency->currencyCode = QString::fromLatin1(code);
    };
    keeps(account, "USD");
    const AccountDetailsPtr eur = addAccount(QStringLiteral("5002"), AccountDetails::Normal, AccountDetails::TRADE_AC);
    keeps(eur, "EUR");
    OrderPtr a = order("1");
    a->UnrealisedPL = 100;
    a->Commision = 1;
    a->Storage = -2;
    OrderPtr b = order("2");
    b->UnrealisedPL = 50;
    OrderPtr c = order("3", "CL", QStringLiteral("5002"));
    c->UnrealisedPL = -30;
    c->Commision = 2;
    tt::test::inside(*session).openPositionStore().reset({a, b, c});
    OpenPositionTableController open;
    open.reloadNow();
    // Records 1 and 2 (USD) add up to P/L 150.00, commission 1.00, margin 2 × 500 = 1,000.00 and
    // storage -2.00. Record 3 (EUR) gives -30.00, 2.00, 500.00 and 0.00. The quantity, 3, is not
    // split by currency. EUR is listed before USD.
    EXPECT_EQ(open.statusLabel()->text(),
              QStringLiteral("Quantity : 3     P/L : -30.00 EUR, 150.00 USD     Commission : 2.00 EUR, 1.00 USD     "
                             "Margin : 500.00 EUR, 1,000.00 USD     Storage : 0.00 EUR, -2.00 USD     "));

    OrderPtr s1 = order("1");
    s1->SettledPL = "1000.5";
    s1->OtherCharges = 1;
    OrderPtr s2 = order("2", "CL", QStringLiteral("5002"));
    s2->SettledPL = "-0.5";
    tt::test::inside(*session).settledOrderStore().reset({s1, s2});
    SettledPositionTableModel settled;
    settled.setRowSource([this] { return session->getSettledOrderCollection(); });
    settled.reload();
    // s1 is on the USD account and s2 on the EUR account, so P/L splits into 1,000.50 USD and
    // -0.50 EUR. Only s1 has other charges, so they split into 1.00 USD and 0.00 EUR.
    EXPECT_EQ(settled.totalsText(), QStringLiteral("Quantity : 2     P/L : -0.50 EUR, 1,000.50 USD     "
                                                   "Commission : 0.00 EUR, 0.00 USD     Storage : 0.00 EUR, 0.00 USD     "
                                                   "Other Charges : 0.00 EUR, 1.00 USD     "));

    // In Arabic, read from the right, each figure stays with its sign and its currency, and each
    // comma behind its figure: the list of figures is one left-to-right run.
    {
        // Arabic stays in effect only inside this block. The assert below checks that the label is
        // really translated before the drawn text is read.
        const tt::test::InArabic inArabic;
        open.reloadNow();
        QLabel *line = open.statusLabel();
        ASSERT_FALSE(line->text().contains(QStringLiteral("Commission")));
        // A 3000-pixel width keeps the totals on one line, so the text read back from the drawn
        // label is not broken across lines.
        open.resize(3000, 300); // the totals on one line
        open.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&open));
        const std::string shown = tt::test::shownText(line, line->rect());
        for (const char *figures : {"-30.00 EUR, 150.00 USD", "2.00 EUR, 1.00 USD", "500.00 EUR, 1,000.00 USD",
                                    "0.00 EUR, -2.00 USD"})
            EXPECT_NE(shown.find(figures), std::string::npos) << figures << " in " << shown;
        // A space before a comma would mean a comma had drifted away from the figure it follows.
        EXPECT_EQ(shown.find(" ,"), std::string::npos) << shown;
        // So does every figure of a cell; a text stays as it is.
        const QAbstractItemModel &cells = *open.tableView()->model();
        int figures = 0;
        for (int r = 0; r < cells.rowCount(); ++r) {
            for (int col = 0; col < cells.columnCount(); ++col) {
                const QString cell = cells.index(r, col).data().toString();
                if (cell.isEmpty())
                    continue;
                // U+2066 (left-to-right isolate) opens a figure and U+2069 (pop directional
                // isolate) must close it. Any cell that is not wrapped this way must not start
                // with a digit or a minus followed by a digit, so every number in the table is
                // isolated.
                const bool figure = cell.at(0) == QChar(0x2066);
                EXPECT_EQ(figure, cell.endsWith(QChar(0x2069))) << cell.toStdString();
                if (figure)
                    ++figures;
                else
                    EXPECT_FALSE(cell.at(0).isDigit() || (cell.startsWith(u'-') && cell.size() > 1 && cell.at(1).isDigit()))
                        << cell.toStdString();
            }
        }
        EXPECT_GT(figures, 0);
        bool negativeIsolated = false;
        for (int r = 0; r < cells.rowCount(); ++r)
            for (int col = 0; col < cells.columnCount(); ++col)
                negativeIsolated |= cells.index(r, col).data().toString().startsWith(QStringLiteral("\u2066-30"));
        EXPECT_TRUE(negativeIsolated) << "the -30 P/L keeps its minus in front";
    }

    // Accounts of one currency keep one figure each.
    keeps(eur, "USD");
    settled.reload();
    EXPECT_EQ(settled.totalsText(), QStringLiteral("Quantity : 2     P/L : 1,000.00     Commission : 0.00     "
                                                   "Storage : 0.00     Other Charges : 1.00     "));
}

TEST_F(TablesFixture, ABeatRedrawsTheRowsItNamesWhereverASortOrAReloadPutThem)
{
    OrderPtr a = order("A1");
    a->OrderPrice = "72";
    OrderPtr b = order("B2", "EURUSD");
    b->OrderPrice = "1.05";
    OrderPtr c = order("C3");
    c->OrderPrice = "70";
    tt::test::inside(*session).openPositionStore().reset({a, b, c});
    OpenPositionTableModel model;
    model.setRowSource([this] { return session->getOpenOrderCollection(); });
    model.reload();
    using M = OpenPositionTableModel;
    const int closing = model.columnOf(M::CURRENTPRICE_OP);
    const auto closingOf = [&](const char *id) { return model.cellText(model.rowOf(QLatin1String(id)), closing); };
    const auto colourOf = [&](const char *id) {
        return model.index(model.rowOf(QLatin1String(id)), closing).data(Qt::BackgroundRole);
    };
    // ClockBeat::all() refreshes every row, and each first price is compared with 0, so every row
    // gets a colour. An empty ClockBeat then clears those colours without any price changing.
    model.refreshLiveColumns(ClockBeat::all()); // every row coloured by its first price
    model.refreshLiveColumns(ClockBeat());      // and a quiet beat takes the colours away
    for (const char *id : {"A1", "B2", "C3"})
        EXPECT_FALSE(colourOf(id).isValid()) << id;
    EXPECT_TRUE(model.totalsText().contains(QStringLiteral("P/L : 0.00")));

    // Sorted by the open price the rows are B2, C3, A1: a tick of CL redraws the last two alone.
    model.sort(model.columnOf(M::OPENPRICE_OP), Qt::AscendingOrder);
    ASSERT_EQ(model.idAt(0), QStringLiteral("B2"));
    auto cl = session->instrumentStore().find("CL");
    cl->Bid = 71.30;
    tt::test::TableSignals told(&model);
    ClockBeat tick;
    tick.instruments.insert(&*cl);
    model.refreshLiveColumns(tick);
    // The rows changed are the rows the CL records hold after the sort (1 and 2), not their places
    // in the store. The price rises from 71.20 to 71.30, so both are green.
    EXPECT_EQ(told.changedRows(), (QSet<int>{1, 2}));
    for (const char *id : {"A1", "C3"}) {
        EXPECT_EQ(closingOf(id), QStringLiteral("71.30")) << id;
        EXPECT_EQ(colourOf(id), QVariant(QColor(0, 153, 0))) << id;
    }

    // A new position, sorted in as the second row, and a commission reach the table by a reload.
    // A beat naming B2's P/L then redraws B2 and the rows the tick coloured, now a row further
    // down; the totals follow both.
    OrderPtr d = order("D4", "EURUSD");
    d->OrderPrice = "60";
    // The appended D4 at 60 is sorted in on reload, giving B2, D4, C3, A1. The commission change
    // on A1 reaches the totals through that same reload.
    tt::test::inside(*session).openPositionStore().append(d);
    a->Commision = 3;
    model.reload();
    ASSERT_EQ(model.idAt(1), QStringLiteral("D4"));
    b->UnrealisedPL = -4.5;
    told.clear();
    ClockBeat figures;
    figures.positions.insert(b.get());
    model.refreshLiveColumns(figures);
    // Row 0 is redrawn for B2's new P/L. Rows 2 and 3 are C3 and A1, one place lower than when
    // they were coloured, and they are redrawn because this beat clears their colours.
    EXPECT_EQ(told.changedRows(), (QSet<int>{0, 2, 3}));
    EXPECT_EQ(model.cellText(0, model.columnOf(M::PL_OP)), QStringLiteral("-4.50"));
    for (const char *id : {"A1", "C3"})
        EXPECT_FALSE(colourOf(id).isValid()) << id;
    EXPECT_TRUE(model.totalsText().contains(QStringLiteral("P/L : -4.50     Commission : 3.00")))
        << model.totalsText().toStdString();
}

TEST_F(TablesFixture, ChargesAndQuantityChangedInsideARecordReachTheTotalsAtTheNextBeat)
{
    OrderPtr a = order("1");
    a->Commision = 2.5;
    OrderPtr b = order("2");
    b->Storage = -10;
    tt::test::inside(*session).openPositionStore().reset({a, b});
    // followSession lets the controller react to the session's changes, and reloadNow fills the
    // table at once, so the label starts from the records as built.
    OpenPositionTableController table;
    table.followSession();
    table.reloadNow();
    ASSERT_EQ(table.statusLabel()->text(), QStringLiteral("Quantity : 2     P/L : 0.00     Commission : 2.50     "
                                                          "Margin : 1,000.00     Storage : -10.00     "));

    // The server's report of position 1 (message 67, a status update): a new commission and
    // storage, and half of it closed, which halves its margin of 500 a lot. The table's reload
    // has not come yet; the next beat, though nothing ticked, shows the new totals.
    session.feed({{10, "67"}, {73, "73"}, {80, "1"}, {545, "4"}, {141, "-12.5"}, {76, "0.5"}});
    ASSERT_EQ(a->Storage, -12.5);
    // Storage −12.5 + −10 gives −22.50. The quantity falls to 1.5, so the margin is 1.5 × 500 =
    // 750.00. The beat is empty, so these totals must come from the records as they are now rather
    // than from the last reload.
    const QString changed = QStringLiteral("Quantity : 1.5     P/L : 0.00     Commission : 4.00     "
                                           "Margin : 750.00     Storage : -22.50     ");
    table.refreshLiveColumns(ClockBeat());
    EXPECT_EQ(table.statusLabel()->text(), changed) << table.statusLabel()->text().toStdString();
    // The reload that follows agrees, and a quiet beat after it changes nothing.
    QCoreApplication::processEvents();
    table.refreshLiveColumns(ClockBeat());
    EXPECT_EQ(table.model()->cellText(0, table.model()->columnOf(OpenPositionTableModel::STORAGE_OP)), "-12.50");
    EXPECT_EQ(table.statusLabel()->text(), changed);
}

TEST_F(TablesFixture, SelectionStaysWithItsRecordThroughSortsAndInserts)
{
    OrderPtr a = order("A1");
    a->OrderPrice = "72";
    OrderPtr b = order("B2");
    b->OrderPrice = "70.5";
    OrderPtr c = order("C3");
    c->OrderPrice = "71";
    tt::test::inside(*session).openPositionStore().reset({a, b, c});
    OpenPositionTableModel model;
    model.setRowSource([this] { return session->getOpenOrderCollection(); });
    model.reload();
    OrderTableView view;
    view.setTableModel(&model);
    // In store order A1, B2, C3, B2 sits at row 1.
    ASSERT_TRUE(view.selectRecord(QStringLiteral("B2")));
    EXPECT_EQ(view.currentIndex().row(), 1);

    // Sorting by the open price, by a header click, moves B2 to the top and its selection with it.
    view.sortByColumn(model.columnOf(OpenPositionTableModel::OPENPRICE_OP), Qt::AscendingOrder);
    EXPECT_EQ(model.idAt(0), QStringLiteral("B2"));
    EXPECT_EQ(view.selectedRecordId(), QStringLiteral("B2"));
    EXPECT_EQ(view.currentIndex().row(), 0);

    // A new, cheaper position arrives: the sort holds for the new snapshot, the selection stays.
    OrderPtr d = order("D4");
    d->OrderPrice = "60";
    tt::test::inside(*session).openPositionStore().append(d);
    // D4 at 60 sorts ahead of B2, so the selected record moves down to row 1 and stays selected.
    model.reload();
    EXPECT_EQ(model.idAt(0), QStringLiteral("D4"));
    EXPECT_EQ(view.selectedRecordId(), QStringLiteral("B2"));
    EXPECT_EQ(view.currentIndex().row(), 1);

    // The selected record goes: nothing is selected rather than its neighbour.
    tt::test::inside(*session).openPositionStore().take(QStringLiteral("B2"));
    // Once B2 is gone the selection is empty, not moved to whichever row now sits at B2's old
    // place.
    model.reload();
    EXPECT_TRUE(view.selectedRecordId().isEmpty());
}

TEST_F(TablesFixture, PendingRowMenuOffersModifyAndCancelForLimitAndStopOrders)
{
    OrderPtr limit = order("1");
    limit->orderType = 2;
    OrderPtr stop = order("2");
    stop->orderType = 3;
    OrderPtr market = order("3");
    market->orderType = 1;
    tt::test::inside(*session).pendingOrderStore().reset({limit, stop, market});
    PendingOrderTableController table;
    table.reloadNow();
    OrderTableView *view = table.tableView();
    QString menuRecord;
    QObject::connect(view, &OrderTableView::contextMenuRequestedForRecord,
                     [&](const QString &id, const QPoint &) { menuRecord = id; });
    struct Case {
        int row;
        const char *first, *second; // nullptr: no item shown
    };
    // Rows follow store order, so row r holds id r+1. Limit (2) and stop (3) orders get modify and
    // cancel items; the market order and the empty space below the rows get none.
    const Case cases[] = {{0, "Modify Limit Order", "Cancel Limit Order"},
                          {1, "Modify Stop Order", "Cancel Stop Order"},
                          {2, nullptr, nullptr},
                          {-1, nullptr, nullptr}};
    view->resize(800, 200);
    for (const Case &c : cases) {
        // A row of -1 means a click at y 180 of the 200-pixel view, below the three rows, where no
        // record is under the mouse.
        const QRect rect = c.row < 0 ? QRect(0, 180, 1, 1) : view->visualRect(view->model()->index(c.row, 0));
        QContextMenuEvent event(QContextMenuEvent::Mouse, rect.center(), view->viewport()->mapToGlobal(rect.center()));
        QCoreApplication::sendEvent(view->viewport(), &event);
        view->rowMenu()->hide();
        const QList<QAction *> items = view->rowMenu()->actions();
        // The menu always holds two actions. Whether they apply is shown by making them visible or
        // hidden, not by adding or removing them.
        ASSERT_EQ(items.size(), 2);
        // The signal's id and the view's clickedRecordId must agree, and both are empty for a
        // click outside the rows.
        EXPECT_EQ(menuRecord, c.row < 0 ? QString() : QString::number(c.row + 1));
        EXPECT_EQ(view->clickedRecordId(), menuRecord);
        EXPECT_EQ(items[0]->isVisible(), c.first != nullptr) << c.row;
        if (c.first) {
            EXPECT_EQ(items[0]->text(), QLatin1String(c.first));
            EXPECT_EQ(items[1]->text(), QLatin1String(c.second));
            EXPECT_TRUE(items[0]->isEnabled());
        }
    }
}

// What an open table was told: rows inserted and removed (first, last), and any reset or layout
// change, which would drop the user's selection and scroll position.
struct ModelSignals {
    explicit ModelSignals(QAbstractItemModel *model)
    {
        QObject::connect(model, &QAbstractItemModel::rowsInserted,
                         [this](const QModelIndex &, int first, int last) { inserted.append({first, last}); });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved,
                         [this](const QModelIndex &, int first, int last) { removed.append({first, last}); });
        QObject::connect(model, &QAbstractItemModel::modelReset, [this] { ++resets; });
        QObject::connect(model, &QAbstractItemModel::layoutChanged, [this] { ++layoutChanges; });
    }
    QList<QPair<int, int>> inserted, removed;
    int resets = 0, layoutChanges = 0;
};

TEST_F(TablesFixture, AStoresInsertAndRemovalReachAnOpenTableAsRows)
{
    // Ids 1001 to 1060 are appended in order, so id 1000+n ends up at row n−1.
    for (int n = 1; n <= 60; ++n)
        tt::test::inside(*session).openPositionStore().append(order(QString::number(1000 + n)));
    OpenPositionTableController table;
    table.resize(900, 300);
    table.show();
    table.followSession();
    table.reloadNow();
    ASSERT_EQ(table.model()->rowCount(), 60);
    OrderTableView *view = table.tableView();
    const auto selectRecord = [&](const QString &id) {
        const QModelIndex index = table.model()->index(table.model()->rowOf(id), 0);
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    };
    const auto selectedIds = [&] {
        QStringList ids;
        for (const QModelIndex &row : view->selectionModel()->selectedRows())
            ids << row.data(OrderTableModel::RecordIdRole).toString();
        return ids;
    };
    // Selecting a record in the middle and scrolling down gives the later changes a selection and
    // a scroll position to keep.
    selectRecord(QStringLiteral("1030"));
    view->verticalScrollBar()->setValue(20);
    const int scrolled = view->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);

    ModelSignals told(table.model());
    // A position above the selected one goes: its row is removed, the selection stays on 1030.
    ASSERT_TRUE(tt::test::inside(*session).openPositionStore().take(QStringLiteral("1005")));
    // The table picks up the store's change later, so the test waits up to 2000 ms for the row
    // count while events run. 1005 is the fifth record, so exactly row 4 is removed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return table.model()->rowCount() == 59; }, 2000));
    EXPECT_EQ(told.removed, (QList<QPair<int, int>>{{4, 4}}));
    EXPECT_EQ(selectedIds(), QStringList{QStringLiteral("1030")});
    EXPECT_EQ(view->currentIndex().data(OrderTableModel::RecordIdRole).toString(), QStringLiteral("1030"));
    EXPECT_EQ(view->verticalScrollBar()->value(), scrolled);

    // A new position comes in: one row inserted at its place, nothing else moves.
    tt::test::inside(*session).openPositionStore().append(order(QStringLiteral("2001")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return table.model()->rowCount() == 60; }, 2000));
    // 2001 is appended at the end of the store, so it is inserted at row 59 and the rows above it,
    // 1030 included, keep their places.
    EXPECT_EQ(told.inserted, (QList<QPair<int, int>>{{59, 59}}));
    EXPECT_EQ(table.model()->idAt(59), QStringLiteral("2001"));
    EXPECT_EQ(selectedIds(), QStringList{QStringLiteral("1030")});
    EXPECT_EQ(view->verticalScrollBar()->value(), scrolled);

    // Any reset or layout change would have dropped the selection and the scroll position; the row
    // signals must be the only ones sent.
    EXPECT_EQ(told.resets, 0);
    EXPECT_EQ(told.layoutChanges, 0);
}

TEST_F(TablesFixture, TablesReloadOnTheRowChangesOfTheirStores)
{
    OpenPositionTableController table;
    // No reloadNow here: the first row can only arrive through the store's change that
    // followSession listens to.
    table.followSession();
    tt::test::inside(*session).openPositionStore().append(order("9001"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return table.model()->rowCount() == 1; }, 2000));
    // The account is suspended: the filter drops its positions at the account's change.
    account->tradingStatus = AccountDetails::Suspended;
    // The record itself doesn't change. The account store's update alone must make the table apply
    // the filter again and drop the suspended account's row.
    tt::test::inside(*session).accountStore().updated(QStringLiteral("5001"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return table.model()->rowCount() == 0; }, 2000));
}

TEST(JournalTable, NewestFirstSplitAtTheSeparator)
{
    struct Case {
        const char *line, *time, *message;
    };
    // A line splits at "#$#": the time is the text before the first separator and the message runs
    // up to the next one. A line without a separator has an empty time and goes whole into the
    // message, and a bare separator leaves both empty.
    const Case cases[] = {
        {"09:00:01#$#Connected", "09:00:01", "Connected"},
        {"no separator here", "", "no separator here"}, // whole, in the message column
        {"09:00:02#$#Order#$#extra", "09:00:02", "Order"},
        {"#$#", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(JournalTableModel::timeOf(QString::fromLatin1(c.line)), QLatin1String(c.time)) << c.line;
        EXPECT_EQ(JournalTableModel::messageOf(QString::fromLatin1(c.line)), QLatin1String(c.message)) << c.line;
    }

    QStringList journal{"t1#$#A", "t2#$#B"};
    JournalTableModel model;
    model.setLineSource([&journal] { return journal; });
    model.reload();
    ASSERT_EQ(model.rowCount(), 2);
    // Column 1 is the message. The last line of the source, B, is shown at row 0, so the newest
    // line comes first.
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("B"));
    // New lines come in at the top as inserted rows.
    int inserted = 0;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex &, int first, int last) { inserted += last - first + 1; });
    journal << "t3#$#C";
    // Only the new line is inserted, at the top, and the older rows shift down: C at row 0 and A
    // now at row 2.
    model.reload();
    EXPECT_EQ(inserted, 1);
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("C"));
    EXPECT_EQ(model.index(2, 1).data().toString(), QStringLiteral("A"));
    // An empty source empties the table.
    journal.clear();
    model.reload();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(PositionTables, EveryColumnTitleHasAnEnglishText)
{
    // Reads the English word list from the application's resources; each column key of the five
    // tables and the journal must map to non-empty text in it.
    QFile file(QStringLiteral(":/lang/en/strings.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject english = QJsonDocument::fromJson(file.readAll()).object();
    OpenPositionTableModel open;
    PendingOrderTableModel pending;
    SettledPositionTableModel settled;
    CancelledOrderTableModel cancelled;
    ExecutedPositionTableModel executed;
    for (OrderTableModel *model :
         std::initializer_list<OrderTableModel *>{&open, &pending, &settled, &cancelled, &executed})
        for (const OrderTableModel::Column &c : model->columns())
            EXPECT_FALSE(english.value(QString::fromLatin1(c.key)).toString().isEmpty()) << c.key;
    for (const char *key : {JournalTableModel::TIME_JO, JournalTableModel::MESSAGE_JO})
        EXPECT_FALSE(english.value(QString::fromLatin1(key)).toString().isEmpty()) << key;
}
