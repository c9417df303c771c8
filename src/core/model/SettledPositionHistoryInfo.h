#pragma once
// A settled position of an account statement ("Table3").
#include "model/Order.h"
#include "support/Decimal.h"

#include <QString>
#include <cstdint>
#include <memory>

class SettledPositionHistoryInfo : public Order {
public:
    QString OpenDate;   // display form
    QString CloseDate;  // display form
    uint64_t InstrumentId = 0;

    // The money figures exactly as the answer wrote them.
    struct Amounts {
        Decimal SettledPL;
        Decimal Commision;
        Decimal Storage;
        Decimal OtherCharges;
    } amounts;
};

using SettledPositionHistoryInfoPtr = std::shared_ptr<SettledPositionHistoryInfo>;
