/*
 * Maps transfer-mode numbers to their display names and back.
 */
#include "model/FinancialEnum.h"

QString FinancialEnum::getFinancialTransferMode(int64_t mode)
{
    switch (mode) {
    case kTTCopy: return QString::fromLatin1(TTCOPY);
    case kBankTransfer: return QString::fromLatin1(BANKTRANSFER);
    case kOnlinePayment: return QString::fromLatin1(ONLINEPAYMENT);
    default: return QStringLiteral("Unknown");
    }
}

int64_t FinancialEnum::getFinancialTransferModeValue(const QString &name)
{
    // The reverse lookup compares with the forward names, so both directions share one spelling,
    // and the match is case-sensitive.
    for (int64_t mode : {kTTCopy, kBankTransfer, kOnlinePayment})
        if (name == getFinancialTransferMode(mode))
            return mode;
    return 0;
}
