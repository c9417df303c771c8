// Delimited funds records of data-server answers, approval messages and payment-gateway results,
// and the decimal texts of the tick and step checks. The first byte chooses the reader.
#include "model/FinancialApproval.h"
#include "model/FinancialTransactionDetails.h"
#include "model/WirePayGateTransaction.h"
#include "support/Decimal.h"

#include <QString>
#include <cstdint>
#include <cstdlib>

namespace {

void checkDecimal(const QString &text)
{
    const qsizetype half = text.indexOf(u' ');
    const auto a = Decimal::parse(half < 0 ? QStringView(text) : QStringView(text).left(half));
    if (!a)
        return;
    // What prints reads back as the same value.
    const auto again = Decimal::parse(a->toString());
    if (!again || !(*again == *a))
        std::abort();
    if (half < 0)
        return;
    const auto b = Decimal::parse(QStringView(text).sliced(half + 1));
    if (!b || b->isZero())
        return;
    // The remainder, when it fits, is smaller than the divisor in size.
    const Decimal r = a->moduloFor(*b);
    if (!r.isNaN() && !(r.absoluteNumber() < b->absoluteNumber()))
        std::abort();
    (void)(*a + *b);
    (void)(*a * *b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    switch (data[0] % 4) {
    case 0: {
        FinancialApproval approval;
        approval.loadFromString(text, data[0] & 0x80 ? 1 : 0);
        (void)approval.getString(0);
        break;
    }
    case 1:
        (void)FinancialTransactionDetails::initWithMessage(text);
        break;
    case 3: {
        WirePayGateTransaction result;
        result.loadFromString(text, data[0] & 0x80 ? 1 : 0);
        break;
    }
    default:
        checkDecimal(text);
    }
    return 0;
}
