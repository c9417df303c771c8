// The order messages of the trading server: order status (62), executions and position updates
// (67) and settlements (66), handled by the session's order book.
#include "session/BusinessBaseLiveState.h"

#include "dataserver/InitialOrderCollections.h"
#include "model/JournalData.h"
#include "session/InboundRoutes.h"
#include "session/LiveOrderBook.h"

namespace {

constexpr int kRefusalPauseMs = 1000;
constexpr qint64 kRefusedLineLatestMs = 10000;

} // namespace

void BusinessBase::orderStatusReceived(const InboundMessage &m)
{
    orderBook().orderStatus(m.fields, Requestid);
    noteRefusedOrderRecords();
}

void BusinessBase::positionReportReceived(const InboundMessage &m)
{
    orderBook().positionReport(m.fields);
    noteRefusedOrderRecords();
}

void BusinessBase::FillSettledOrderCollection(const QStringList &fields)
{
    orderBook().FillSettledOrderCollection(fields);
    noteRefusedOrderRecords();
}

uint64_t BusinessBase::refusedOrderRecords() const
{
    return refusedOrderRecords_ + (live_ ? live_->book.refusedCount() : 0);
}

void BusinessBase::noteRefusedOrderRecords()
{
    const uint64_t refused = refusedOrderRecords();
    if (refused == refusedNoted_ || refusedLineWritten_)
        return;
    refusedNoted_ = refused;
    if (!firstRefusal_.isValid()) {
        firstRefusal_.start();
        refusedLineTimer_.setSingleShot(true);
        connect(&refusedLineTimer_, &QTimer::timeout, this, &BusinessBase::journalRefusedOrderRecords);
    }
    // Close to the latest time the line goes at its set time, however the refusals go on.
    if (!refusedLineTimer_.isActive() || firstRefusal_.elapsed() < kRefusedLineLatestMs - kRefusalPauseMs)
        refusedLineTimer_.start(kRefusalPauseMs);
}

void BusinessBase::journalRefusedOrderRecords()
{
    refusedLineWritten_ = true;
    journal_.append(JournalData::getListFullJournalData(InitialOrderCollections::MaxOrdersPerList,
                                                        refusedOrderRecords(), ServerTime));
}

QString BusinessBase::GetOrderRejectionReason(int32_t reasonCode)
{
    return LiveOrderBook::GetOrderRejectionReason(reasonCode);
}
