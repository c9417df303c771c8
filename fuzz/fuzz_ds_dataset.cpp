// The account statement as the data server sends it: an XML data set walked into tables and
// parsed into the statement model. Whatever the text, nothing may crash, the order tables come
// out sorted and the figures the window sums stay finite numbers.
#include "dataserver/AccountStatementParser.h"
#include "support/NaturalCompare.h"

#include <QString>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

template <typename Rows>
void requireSorted(const Rows &rows, QString Order::*id)
{
    for (qsizetype k = 1; k < rows.size(); ++k)
        if (NaturalCompare::lessThan((*rows[k]).*id, (*rows[k - 1]).*id))
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString xml = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<DataSetTables> tables = DataSetReader::read(xml);
    AccountStatementInfo info;
    AccountStatementParser::ParseAccountStatement(tables.value_or(DataSetTables{}), info);
    requireSorted(info.OpenPositionInfo, &Order::OpenPositionId);
    requireSorted(info.PendingOrderInfo, &Order::PendingOrderId);
    requireSorted(info.SettledPositionInfo, &Order::SettlementId);
    for (const auto &p : info.OpenPositionInfo)
        if (!std::isfinite(p->Commision) || !std::isfinite(p->CurrentPrice))
            std::abort();
    return 0;
}
