#pragma once
// A trading group: its settings and, per instrument it trades, a GroupInstruments record. A group
// without an entry for an instrument does not trade it.
#include "model/GroupInstrumentTable.h"

#include <QString>
#include <cstdint>
#include <memory>

class GroupDetails {
public:
    int32_t GroupId = 0;
    QString Name;
    bool TradingEnabled = false;
    int32_t CompanyId = 0;
    bool IsNewsEnabled = false;
    bool IsMailEnabled = false;
    bool IsChatEnabled = false;
    bool IsEAEnabled = false;
    int32_t InstrumentLimit = 0;
    int32_t WatchlistItemLimit = 0;
    double MaxOrderQty = 0;
    double OrderQtyStep = 0;
    bool IsTrailingStopEnabled = false;
    double MarginCallLevel = 0;
    double StopOutLevel = 0;
    int32_t LeverageOnFProfit = 0;   // per cent of a non-negative floating P/L counted in equity
    int32_t RevLeverageOnFLoss = 0;  // per cent of a negative floating P/L counted in equity
    int32_t ReportHistoryDaysLimit = 0;
    bool SendMailReports = false;
    bool SendExecutionSMS = false;
    int32_t CreditRating = 0;
    // InstrumentId -> settings; a later record for the same instrument replaces it.
    GroupInstrumentTable GroupInstrumentCollection;
};

using GroupDetailsPtr = std::shared_ptr<GroupDetails>;
