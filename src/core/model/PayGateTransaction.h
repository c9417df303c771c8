#pragma once
// One payment-gateway transaction of the session (deposits paid online). Only the fields the
// journal reads so far.
#include <QString>
#include <cstdint>
#include <memory>

class PayGateTransaction {
public:
    static constexpr int64_t kStatusPaid = 3;
    static constexpr int64_t kStatusFailed = 4;

    uint64_t requestId = 0;
    int64_t transStatus = 0;
    QString payTransactionId;
};

using PayGateTransactionPtr = std::shared_ptr<PayGateTransaction>;
