#pragma once
// One approval request of the back office (a deposit or withdrawal asked for by a client), with
// the money details it carries.
#include "model/FinancialApproval.h"

#include <QString>
#include <cstdint>
#include <memory>

class ApprovalReq {
public:
    uint64_t approvalRequestId = 0;
    uint64_t approvalTypeId = 0;
    uint64_t approvalSubTypeId = 0;
    bool isOpen = false;              // open requests of an account count as pending withdrawals
    bool isRequestSentToCMS = false;
    bool isReadyToPost = false;
    QString requestedDateTime;        // "yyyyMMddHHmmss"
    uint64_t refRequestId = 0;
    uint64_t requestedByUserId = 0;
    QString remarks;
    int64_t approvalType = 0;
    int64_t approvalSubType = 0;      // current sub-type, changed by approval actions
    int64_t state = 0;
    FinancialApprovalPtr information;
    uint64_t transMasterId = 0;       // the transaction the approval created
};

using ApprovalReqPtr = std::shared_ptr<ApprovalReq>;
