// The routing table of inbound messages: one line per message type. A handler receives the
// session and the message; the dispatcher has already applied the session tags (request id,
// reference id, server time) and writes the route's log line before calling it.
#include "session/BusinessBase.h"
#include "protocol/WireTags.h"
#include "session/InboundRoutes.h"

#include <QHash>

namespace {
using M = const InboundMessage &;
using B = BusinessBase &;

// Types whose handler is not yet wired keep their log line and a null handler.
const InboundRoute kRoutes[] = {
    {18, nullptr, [](B b, M m) { b.loginAccepted(m); }},
    {33, nullptr, [](B b, M m) { b.loginDataReceived(m); }},
    {38, "PasswordChangeResponseMessage", [](B b, M m) { b.UpdateUserInfo(m.fields); }},
    {44, nullptr, [](B b, M m) { b.loggedInElsewhere(m); }},
    {47, nullptr, [](B b, M m) { b.loginRefused(m); }},
    {62, nullptr, [](B b, M m) { b.orderStatusReceived(m); }},
    {66, "OrderSettled", [](B b, M m) { b.FillSettledOrderCollection(m.fields); }},
    {67, nullptr, [](B b, M m) { b.positionReportReceived(m); }},
    {76, nullptr, [](B b, M m) { b.openEncryptedEnvelope(m.value(WireTag::EnvelopePayload)); }},
    {94, "PayGateMasterResponse", nullptr},
    {96, "PayGateTransactionResponse", nullptr},
    {98, "PayGateStatusResponse", nullptr},
    {105, "CompressedMessage", [](B b, M m) { b.openCompressedEnvelope(m.value(WireTag::CompressedPayload)); }},
    {601, "NewRoomCreationRequest", nullptr},
    {602, "NewRoomCreationResponse", nullptr},
    {603, "NewChatMessage", nullptr},
    {614, "GetOfflineMessageResponse", nullptr},
    {616, "GetRoomMessageResponse", nullptr},
    {618, "GetContacListInfoResponse", nullptr},
    {619, "statusChange", nullptr},
    {627, "GetRecentConversationResponse", nullptr},
    {643, "AddUserResponse", nullptr},
    {679, "ChatResponseFromQueue", nullptr},
    {680, "ChatQueueStatus", nullptr},
    {694, "ApprovalResponse", nullptr},
    {1019, nullptr, [](B b, M m) { b.pingReplyReceived(m); }},
    {1024, "DSResponse",
     [](B b, M m) {
         b.processDSResponse(m.value(WireTag::RecordData), m.value(WireTag::CompressedPayload),
                             m.value(WireTag::RequestContext), b.answeredDataServerKind());
     }},
    {1027, "DemoUserCreationResponse", [](B b, M m) { b.DemoUserCreationResponse(m.fields); }},
    {1028, "UserReloginRequest", [](B b, M) { b.reloginRequested(); }},
    {1041, "ChartDataResponse", [](B b, M m) { b.fillChartData(m.value(WireTag::ChartData), b.answeredChartRequestId()); }},
    {1045, "AccountSummary", [](B b, M m) { b.UpdateAccountDetails(m.fields, m.value(WireTag::Account)); }},
    {1049, "InstrumentStatusChange", [](B b, M m) { b.instrumentStatusReceived(m); }},
    {1052, "CloseHedgedPositions",
     [](B b, M m) {
         b.CloseHedgedPositions(m.value(WireTag::Account), m.value(WireTag::ItemCode), m.value(WireTag::RejectionReason));
     }},
};

const QHash<int64_t, const InboundRoute *> &routeIndex()
{
    static const QHash<int64_t, const InboundRoute *> index = [] {
        QHash<int64_t, const InboundRoute *> h;
        for (const InboundRoute &r : kRoutes)
            h.insert(r.type, &r);
        return h;
    }();
    return index;
}
} // namespace

const InboundRoute *findInboundRoute(int64_t type)
{
    return routeIndex().value(type, nullptr);
}
