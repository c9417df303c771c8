/*
 * Parses one funds-history row into a transaction record, reading its fields by position.
 */
#include "model/FinancialTransactionDetails.h"

#include "model/RecordCodec.h"
#include "support/Formatter.h"
#include "support/LenientText.h"

#include <functional>
#include <vector>

std::shared_ptr<FinancialTransactionDetails> FinancialTransactionDetails::initWithMessage(const QString &row)
{
    auto t = std::make_shared<FinancialTransactionDetails>();
    using Reader = std::function<void(const QString &)>;
    // Each reader writes through t captured by reference; all of them run before the function
    // returns. Reader i takes field i.
    const std::vector<Reader> readers{
        [&](const QString &f) { t->TransactionId = LenientText::longLongValue(f); },
        [&](const QString &f) { t->TransactionCode = f; },
        [&](const QString &f) { t->AccountId = LenientText::longLongValue(f); },
        [&](const QString &f) { t->SubTransactionId = LenientText::longLongValue(f); },
        [&](const QString &f) { t->CrAmount = LenientText::doubleValue(f); },
        [&](const QString &f) { t->DrAmount = LenientText::doubleValue(f); },
        [&](const QString &f) { t->BalAmountPostTransaction = LenientText::doubleValue(f); },
        [&](const QString &f) { t->SubTransactionCode = f; },
        [&](const QString &f) { t->Narration = f; },
        [&](const QString &f) {
            // The date is converted from the wire format to the display format as it is read, so
            // the record holds display text only.
            t->TransactionDate = Formatter::formatDateandTimeFromStringSourceFormatDestinationFormat(
                f, WIRE_DATE_FORMAT, DISPLAY_DATE_TIME_FORMAT);
        },
    };
    // A plain split: an empty row yields one empty field, so only TransactionId is set, and it
    // reads 0.
    const QStringList fields = row.split(RecordCodec::kFieldSeparator);
    for (size_t i = 0; i < readers.size() && i < size_t(fields.size()); ++i)
        readers[i](fields[qsizetype(i)]);
    return t;
}
