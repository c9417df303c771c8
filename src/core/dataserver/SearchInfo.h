#pragma once
// What the executed-orders search and the funds-history search ask the data server for. Every
// field starts absent; a request missing a field it needs is not sent.
#include <QDateTime>
#include <QString>
#include <memory>

class SearchInfo {
public:
    QDateTime FromDate;          // invalid: absent
    QDateTime ToDate;
    QString TransactionDetails;  // funds history: the transaction filter, sent unchanged
    QString AccountNumber;       // funds history: the account id, sent unchanged
};

using SearchInfoPtr = std::shared_ptr<SearchInfo>;
