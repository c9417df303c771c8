#pragma once
// What the bulk-close status sheet asks of the close-all sheet when the user goes on.
#include <cstdint>

class BulkClosePositionDelegate {
public:
    virtual ~BulkClosePositionDelegate() = default;
    // 1 closes all open positions; 3 the ticked positions less those that failed validation.
    virtual void createBulkClosePositions(int32_t requestType) = 0;
};
