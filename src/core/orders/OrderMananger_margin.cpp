// Margin arithmetic: the margin of one lot, an account's open lots, the hedged margin of a pair
// of totals, the margin rule of the verification and the hedged-margin figure of the pie chart.
#include "orders/OrderMananger.h"

#include "model/AccountDetails.h"
#include "model/GroupInstruments.h"
#include "model/ItemDetails.h"
#include "model/OrderEnums.h"
#include "orders/OrderRuleText.h"
#include "session/BusinessBase.h"

#include <cmath>

using namespace OrderRuleText;

namespace {

// This margincalculationMode value means the margin figure is a percentage of contract value
// rather than an amount per lot.
constexpr int32_t kPercentOfContractValue = 2;
// This HedgeModeId value selects hedged margining; an account with any other value, or a missing
// account, is margined net.
constexpr int32_t kHedgedMargining = 1;

} // namespace

double OrderMananger::GetMarginForSingleLot(const GroupInstruments *settings, const Order &order,
                                            const ItemDetails *item)
{
    return guarded(0.0, [&] {
        if (!settings)
            return 0.0;
        // BTST and intraday delivery use their own margins, and every other mode uses
        // InitialMargin. Missing settings give 0.
        const double margin = numberIs(order.deliveryMode, DeliveryModeId::Btst)       ? settings->BTSTOrderMargin
                              : numberIs(order.deliveryMode, DeliveryModeId::Intraday) ? settings->IntradayOrderMargin
                                                                                       : settings->InitialMargin;
        if (settings->margincalculationMode != kPercentOfContractValue)
            return margin;
        // In percent mode the result is price × contract size × margin / 100. For example, price
        // 50, contract size 100 and margin 2 give 100. A missing item gives 0.
        return number(order.OrderPrice) * (item ? item->ContractSize : 0.0) * margin / 100;
    });
}

void OrderMananger::GetTotalLots(const QString &itemCode, const QString &accountNumber, int32_t deliveryMode,
                                 double &buy, double &sell) const
{
    // buy and sell are outputs that receive the account's open lot totals for the item and
    // delivery mode.
    getTotalLots(itemCode, accountNumber, deliveryMode, buy, sell);
}

double OrderMananger::Hedge(const AccountDetails *, double buyLots, double sellLots, double marginPerLot,
                            double hedgedPercentage, bool net, bool forceHedged)
{
    if (forceHedged)
        net = false;
    // Net margining charges only the excess side. For example, buy 5, sell 3 and margin 100 give
    // 200.
    const double unhedged = std::fabs(buyLots - sellLots) * marginPerLot;
    if (net)
        return unhedged;
    const double pairs = buyLots >= sellLots ? sellLots : buyLots;
    // Hedged margining charges the matched pairs at hedgedPercentage of the lot margin on top of
    // the excess. With buy 5, sell 3, margin 100 and 50%, that is 3×100×0.5 + 200 = 350.
    // forceHedged overrides net.
    return std::fabs(pairs * marginPerLot * (hedgedPercentage / 100) + unhedged);
}

bool OrderMananger::CheckMargin(const Order &order) const
{
    // A missing account, item or settings record is not an error here; each reads as zero figures
    // inside marginSuffices.
    return guarded(false, [&] { return marginSuffices(order, recordsFor(order)); });
}

bool OrderMananger::marginSuffices(const Order &order, const Records &records) const
{
    const std::shared_ptr<AccountDetails> &account = records.account;
    const std::shared_ptr<ItemDetails> &item = records.item;
    const std::shared_ptr<GroupInstruments> &settings = records.settings;
    const double p = settings ? settings->LiquidationMargin : 0;
    const double m = GetMarginForSingleLot(settings.get(), order, item.get());
    const bool net = !(account && account->HedgeModeId == kHedgedMargining);
    const double quantity = number(order.OrderQty);
    if (order.isCancelOrder)
        return true;
    // A missing account reads as all figures 0.
    const double available = account ? account->AvailableMargin : 0;
    const double equity = account ? account->Equity : 0;
    const double used = account ? account->UsedMargin : 0;
    // If the order's own margin fits the available margin, it passes without lot totals. For
    // example, margin 100 × quantity 3 = 300 against 500 available.
    if (m * quantity <= available)
        return true;
    double buy = 0, sell = 0;
    GetTotalLots(order.ItemCode, order.AccountNumber, order.deliveryMode, buy, sell);
    // LiquidationMargin of the settings is passed as the hedged percentage for both before and
    // after.
    const double before = Hedge(account.get(), buy, sell, m, p, net, false);
    const bool buying = isBuy(order.tradingMode);
    (buying ? buy : sell) += quantity;
    // An order that only offsets open lots adds no margin.
    if (buying ? sell >= buy : buy >= sell)
        return true;
    const double after = Hedge(account.get(), buy, sell, m, p, net, false);
    // The used margin is recomputed with the pre-order hedged margin replaced by the post-order
    // one. For example, used 1000, before 200 and after 350 require equity above 1150.
    return equity > used - before + after;
}

void OrderMananger::CalcHedgeMargin(const Order &position)
{
    guarded([&] {
        BusinessBase *s = session();
        if (!s)
            return;
        // The account is the selected account, not the position's own, and lots are totalled under
        // that account's AccountId (0 when missing).
        const std::shared_ptr<AccountDetails> account = accountFor(QString::number(s->selectedAccount()));
        const std::shared_ptr<ItemDetails> item = itemFor(position.ItemCode);
        const std::shared_ptr<GroupInstruments> settings = groupInstrumentFor(account.get(), item.get());
        const double p = settings ? settings->LiquidationMargin : 0;
        const bool net = !(account && account->HedgeModeId == kHedgedMargining);
        const double m = GetMarginForSingleLot(settings.get(), position, item.get());
        double buy = 0, sell = 0;
        GetTotalLots(position.ItemCode, QString::number(account ? account->AccountId : 0), position.deliveryMode, buy,
                     sell);
        const double hedged = Hedge(account.get(), buy, sell, m, p, net, false);
        // The figure is published under "itemCode#deliveryMode" with two decimals, so each item
        // and delivery mode pair has its own entry.
        s->setHedgeMargin(position.ItemCode + u'#' + QString::number(position.deliveryMode),
                                        QString::asprintf("%.2f", hedged));
    });
}
