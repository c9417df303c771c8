#pragma once
// A settled position of an account statement ("Table3").
#include "model/Order.h"

#include <QString>
#include <cstdint>
#include <memory>

class SettledPositionHistoryInfo : public Order {
public:
    QString OpenDate;   // display form
    QString CloseDate;  // display form
    uint64_t InstrumentId = 0;
};

using SettledPositionHistoryInfoPtr = std::shared_ptr<SettledPositionHistoryInfo>;
