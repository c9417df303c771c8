#pragma once
// The gateway's result of one online payment as the server sends it (tag 1061): one delimited
// record, in a short form (request id, payment id, approved amount) or the full sixteen fields.
#include <QString>
#include <cstdint>

class WirePayGateTransaction {
public:
    static constexpr int64_t kShortForm = 1;

    // Form 1 reads the short form, any other number the full form. Only the first record is
    // read; fields beyond the form are ignored and fields the record lacks keep their values.
    void loadFromString(const QString &text, int64_t mode);
    void loadSync(const QString &text);
    void loadAll(const QString &text);

    uint64_t transId = 0;
    uint64_t refRequestId = 0;
    QString payRequestId;
    double payApprovedAmount = 0;
    QString transactionDate;
    uint64_t payStatus = 0;
    uint64_t resultCode = 0;
    QString authCode;
    QString currency;
    QString resultDesc;
    QString payTransactionId;
    QString riskIndicator;
    QString payMethod;
    QString payMethodDetail;
    uint64_t approvalRequestId = 0;
    uint64_t transStatus = 0;
};
