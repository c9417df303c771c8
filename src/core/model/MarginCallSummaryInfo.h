#pragma once
// The number of margin calls of one account in the statement period ("Table7").
#include <cstdint>
#include <memory>

class MarginCallSummaryInfo {
public:
    uint64_t accountId = 0;
    uint64_t marginCallCount = 0;
};

using MarginCallSummaryInfoPtr = std::shared_ptr<MarginCallSummaryInfo>;
