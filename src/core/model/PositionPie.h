#pragma once
// The figures of the main window's pie of open positions: one slice per instrument of the
// current account, either its floating P/L in the account currency or its margin as a
// percentage of the account's equity, the margin view ending with the available margin.
#include "model/AccountDetails.h"
#include "model/Order.h"

#include <QList>
#include <QStringList>
#include <cstdint>
#include <functional>

struct PositionPie {
    enum class View { ProfitLoss, Margin };
    // The title of the margin view's last slice.
    static constexpr char kAvailableMarginTitle[] = "Avl.Mgn";

    // "%.2f" texts, one per slice, and the slices' titles in the same order.
    QStringList values;
    QStringList titles;

    // The pie of `account`'s positions among `positions` (other accounts' never count). The
    // instruments come in code order, so each keeps its slice and colour from one refresh to the
    // next. `convertedPL` gives a position's floating P/L in its account's currency, worked out
    // afresh from the price; `margin` the hedged margin of a position's instrument and delivery
    // mode in that account, asked once per instrument and mode. An account without equity shows
    // every percentage as 0.
    static PositionPie build(View view, const QList<OrderPtr> &positions, int32_t accountId,
                             const AccountDetails *account, const std::function<double(Order &)> &convertedPL,
                             const std::function<double(const Order &)> &margin);
};
