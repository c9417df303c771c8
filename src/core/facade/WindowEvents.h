#pragma once
// The typed values of the events the session facades raise for the windows. Each is named after
// the notification it stands for; wire tags and the texts that key them stay below the facades.
#include "model/NetworkLevel.h"
#include "model/Order.h"
#include "protocol/MessageTypes.h"

#include <QString>
#include <cstdint>
#include <optional>

// "NetworkSpeedNotification": the server time of the latest ping reply, the network level worked
// out from its delay, and when the ping that reply answers went (steadyMsecs of
// support/SteadyClock.h), when that is known.
struct NetworkSpeed {
    QString serverTime;
    NetworkLevel level = NetworkLevel::Excellent;
    std::optional<qint64> pingSentAt;
};

// "DemoUserCreationNotification": the new demo login.
struct DemoUserCreation {
    QString userName;
    QString password;
};

// "CloseHedgePositionNotification": the answer to an offset of hedged positions. A refused
// offset carries the reason's text; an accepted one an empty text.
struct CloseHedgePosition {
    QString account;
    QString itemCode;
    bool refused = false;
    QString refusal;
};

// "BulkCloseNotification": a close-all request was sent, one of its positions was settled, or
// one was refused with a reason.
struct BulkClose {
    enum class State { Sent, Settled, Rejected };
    State state = State::Sent;
    QString positionId;  // settled or refused position
    QString refusal;     // the reason's text of a refusal
    OrderPtr settled;    // the settled position
};

// "ChartSymbolDragNotification": text dropped on a chart pane, and the pane's identifier.
struct ChartSymbolDrag {
    QString text;
    QString pane;
};

// The seven order tables that "HistoryDataUpdateNotification" refreshes, in its order.
enum class OrderTable {
    OpenPositions,
    PieChart,
    PendingOrders,
    SettledPositions,
    CancelledOrders,
    ExecutedPositions,
    Journal,
};
