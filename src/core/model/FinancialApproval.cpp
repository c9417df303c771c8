/*
 * Writes an approval's money details as a delimited record and reads them back by position. Both
 * methods share one field order: first the seven fields of the short form (ids, the two accounts,
 * the two amounts, the transaction type), then in the full form the collateral flag, the transfer
 * mode and five texts.
 */
#include "model/FinancialApproval.h"

#include "model/RecordCodec.h"
#include "support/LenientText.h"

#include <functional>
#include <vector>

namespace {

const QString kNullText = QStringLiteral("(null)");
QString accountText(uint64_t account) { return QString::number(int64_t(account)); }
// Amounts always carry two decimals: 1234.5 is written as "1234.50".
QString amountText(double amount) { return QString::number(amount, 'f', 2); }

constexpr int kShortFieldCount = 7;

} // namespace

QString FinancialApproval::getString(int64_t mode, Absent absent) const
{
    // The absent marker stands in for the account a transaction type does not use and for text
    // fields that were never set.
    const QString missing = absent == Absent::NullWord ? kNullText : QStringLiteral("");
    const auto textOrNull = [&missing](const QString &text) { return text.isNull() ? missing : text; };
    // A withdrawal writes the marker in place of the beneficiary and a deposit in place of the
    // benefactor, so each record carries only the account its type uses.
    QStringList fields{
        QString::number(approvalRequestId),
        QString::number(approvalFinancialId),
        financialTransactionTypeId == kWithdrawal ? missing : accountText(beneficiaryAccount),
        financialTransactionTypeId == kDeposit ? missing : accountText(benefactorAccount),
        amountText(requestedAmount),
        amountText(approvedAmount),
        QString::number(financialTransactionTypeId),
    };
    // Only mode 0 appends the transfer fields. A text that was never assigned (null) goes out as
    // the absent marker, while one assigned as empty stays empty.
    if (mode == 0) {
        fields << (isCollateral ? QStringLiteral("1") : QStringLiteral("0")) << QString::number(transferMode)
               << textOrNull(dateOfTransaction) << textOrNull(bankName) << textOrNull(branch)
               << textOrNull(sourceBankAccount) << textOrNull(destinationBankAccount);
    }
    return RecordCodec::encode(fields);
}

void FinancialApproval::loadFromString(const QString &text, int64_t mode)
{
    using Reader = std::function<void(const QString &)>;
    // Reader i takes field i, in the same order getString writes them, so the two stay in step
    // only while both lists keep this order.
    const std::vector<Reader> readers{
        [this](const QString &f) { approvalRequestId = LenientText::unsignedValue(f); },
        [this](const QString &f) { approvalFinancialId = LenientText::unsignedValue(f); },
        [this](const QString &f) { beneficiaryAccount = LenientText::unsignedValue(f); },
        [this](const QString &f) { benefactorAccount = LenientText::unsignedValue(f); },
        [this](const QString &f) { requestedAmount = LenientText::doubleValue(f); },
        [this](const QString &f) { approvedAmount = LenientText::doubleValue(f); },
        [this](const QString &f) { financialTransactionTypeId = LenientText::unsignedValue(f); },
        [this](const QString &f) { isCollateral = LenientText::longLongValue(f) != 0; },
        [this](const QString &f) { transferMode = LenientText::unsignedValue(f); },
        [this](const QString &f) { dateOfTransaction = f; },
        [this](const QString &f) { bankName = f; },
        [this](const QString &f) { branch = f; },
        [this](const QString &f) { sourceBankAccount = f; },
        [this](const QString &f) { destinationBankAccount = f; },
    };
    const QStringList fields = RecordCodec::firstRecordFields(text);
    // Example: mode 1 on a 14-field record reads only the first 7, while mode 0 on a 5-field
    // record sets the ids, the accounts and the requested amount.
    const qsizetype wanted = mode == 0 ? qsizetype(readers.size()) : kShortFieldCount;
    const qsizetype count = std::min(wanted, fields.size());
    for (qsizetype i = 0; i < count; ++i)
        readers[size_t(i)](fields[i]);
}
