#pragma once
// A cancelled order of the statement period. The statement keeps its cancelled orders as plain
// Order records; this kind adds nothing.
#include "model/Order.h"

#include <memory>

class CancelledOrderHistoryInfo : public Order {
};

using CancelledOrderHistoryInfoPtr = std::shared_ptr<CancelledOrderHistoryInfo>;
