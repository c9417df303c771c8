/*
 * Fills a payment result from the first delimited record of a tag value, field by field in
 * position order. Each field index has a reader lambda that converts that field and stores it in
 * one member. The short form maps three fields and the full form sixteen. Both forms go through
 * readFields, which stops when either the readers or the fields run out, so missing fields leave
 * members untouched and extra fields are dropped.
 */
#include "model/WirePayGateTransaction.h"

#include "model/RecordCodec.h"
#include "support/LenientText.h"

#include <functional>
#include <vector>

namespace {

using Reader = std::function<void(WirePayGateTransaction &, const QString &)>;

void readFields(WirePayGateTransaction &record, const QString &text, const std::vector<Reader> &readers)
{
    const QStringList fields = RecordCodec::firstRecordFields(text);
    // With five fields and sixteen readers, only readers 0 to 4 run; with twenty fields, the last
    // four are never read.
    const size_t count = std::min(readers.size(), size_t(fields.size()));
    for (size_t i = 0; i < count; ++i)
        readers[i](record, fields[qsizetype(i)]);
}

// Ids and statuses go through the lenient unsigned reading instead of failing on odd text.
uint64_t whole(const QString &f) { return LenientText::unsignedValue(f); }

} // namespace

void WirePayGateTransaction::loadFromString(const QString &text, int64_t mode)
{
    // Only mode 1 selects the short form; modes 0, 2 or a negative mode all read the full form.
    if (mode == kShortForm)
        loadSync(text);
    else
        loadAll(text);
}

void WirePayGateTransaction::loadSync(const QString &text)
{
    using W = WirePayGateTransaction;
    // The table is built once, on first use. The lambdas receive the record as an argument, so one
    // table serves every object.
    static const std::vector<Reader> readers{
        [](W &w, const QString &f) { w.refRequestId = whole(f); },
        [](W &w, const QString &f) { w.payTransactionId = f; },
        [](W &w, const QString &f) { w.payApprovedAmount = LenientText::doubleValue(f); },
    };
    readFields(*this, text, readers);
}

void WirePayGateTransaction::loadAll(const QString &text)
{
    using W = WirePayGateTransaction;
    static const std::vector<Reader> readers{
        [](W &w, const QString &f) { w.transId = whole(f); },
        [](W &w, const QString &f) { w.refRequestId = whole(f); },
        [](W &w, const QString &f) { w.payRequestId = f; },
        [](W &w, const QString &f) { w.payApprovedAmount = LenientText::doubleValue(f); },
        [](W &w, const QString &f) { w.transactionDate = f; },
        [](W &w, const QString &f) { w.payStatus = whole(f); },
        [](W &w, const QString &f) { w.resultCode = whole(f); },
        [](W &w, const QString &f) { w.authCode = f; },
        [](W &w, const QString &f) { w.currency = f; },
        [](W &w, const QString &f) { w.resultDesc = f; },
        [](W &w, const QString &f) { w.payTransactionId = f; },
        [](W &w, const QString &f) { w.riskIndicator = f; },
        [](W &w, const QString &f) { w.payMethod = f; },
        [](W &w, const QString &f) { w.payMethodDetail = f; },
        [](W &w, const QString &f) { w.approvalRequestId = whole(f); },
        [](W &w, const QString &f) { w.transStatus = whole(f); },
    };
    readFields(*this, text, readers);
}
