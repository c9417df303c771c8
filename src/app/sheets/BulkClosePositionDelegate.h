#pragma once
// What the bulk-close status sheet asks of the close-all sheet when the user goes on.
#include "model/OrderEnums.h"

class BulkClosePositionDelegate {
public:
    virtual ~BulkClosePositionDelegate() = default;
    // All open positions, or the ticked positions less those that failed validation.
    virtual void createBulkClosePositions(BulkCloseKind kind) = 0;
};
