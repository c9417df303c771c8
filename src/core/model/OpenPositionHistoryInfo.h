#pragma once
// An open position of an account statement ("Table1").
#include "model/Order.h"
#include "support/Decimal.h"

#include <QString>
#include <cstdint>
#include <memory>

class OpenPositionHistoryInfo : public Order {
public:
    uint64_t TOPHId = 0;
    QString TOPDate;
    QString TOPEntryDateTime;
    uint64_t RefOrderTicketId = 0;
    uint64_t ConfirmationModeId = 0;
    uint64_t TradeRouteId = 0;
    uint64_t RoutePositionId = 0;
    double UnRealisedCharges = 0;
    uint64_t InstrumentId = 0;   // the row's ItemCode is this statement instrument's Code
    double CurrentPrice = 0;     // closing bid for a buy position, closing ask for a sell

    // The money figures exactly as the answer wrote them (the commission as the open part's
    // share of it, see the statement parser).
    struct Amounts {
        Decimal UnrealisedPL;
        Decimal Commision;
        Decimal Storage;
    } amounts;
};

using OpenPositionHistoryInfoPtr = std::shared_ptr<OpenPositionHistoryInfo>;
