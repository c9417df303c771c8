// The routing table of inbound messages: one line per message type. A handler receives the
// session and the message; the dispatcher has already applied the session tags (request id,
// reference id, server time) and writes the route's log line before calling it.
#include "session/BusinessBase.h"
#include "protocol/WireTags.h"
#include "session/InboundRoutes.h"

#include <QHash>

// The table's handlers are the session's private ones, so it is a friend of the session.
struct InboundRouteTable {
    using M = const InboundMessage &;
    using B = BusinessBase &;
    static const InboundRoute kRoutes[];
};

// Types whose handler is not yet wired keep their log line and a null handler; so do the chat's,
// whose handlers the chat layer registers (BusinessBase::setInboundHandler).
const InboundRoute InboundRouteTable::kRoutes[] = {
    {WireMessage::LoginAccepted, nullptr, [](B b, M m) { b.loginAccepted(m); }},
    {WireMessage::LoginData, nullptr, [](B b, M m) { b.loginDataReceived(m); }},
    {WireMessage::PasswordChangeResponse, "PasswordChangeResponseMessage", [](B b, M m) { b.UpdateUserInfo(m.fields); }},
    {WireMessage::LoggedInElsewhere, nullptr, [](B b, M m) { b.loggedInElsewhere(m); }},
    {WireMessage::LoginRefused, nullptr, [](B b, M m) { b.loginRefused(m); }},
    {WireMessage::OrderStatusReport, nullptr, [](B b, M m) { b.orderStatusReceived(m); }},
    {WireMessage::OrderSettled, "OrderSettled", [](B b, M m) { b.FillSettledOrderCollection(m.fields); }},
    {WireMessage::PositionReport, nullptr, [](B b, M m) { b.positionReportReceived(m); }},
    {WireMessage::EncryptedEnvelope, nullptr, [](B b, M m) { b.openEncryptedEnvelope(m.value(WireTag::EnvelopePayload)); }},
    // The funds session registers the handlers of the gateway and approval messages.
    {WireMessage::PayGateMasterResponse, "PayGateMasterResponse", nullptr},
    {WireMessage::PayGateTransactionResponse, "PayGateTransactionResponse", nullptr},
    {WireMessage::PayGateStatusResponse, "PayGateStatusResponse", nullptr},
    {WireMessage::CompressedMessage, "CompressedMessage", [](B b, M m) { b.openCompressedEnvelope(m.value(WireTag::CompressedPayload)); }},
    {WireMessage::NewRoomCreation, "NewRoomCreationRequest", nullptr},
    {WireMessage::NewRoomCreationResponse, "NewRoomCreationResponse", nullptr},
    {WireMessage::NewChatMessage, "NewChatMessage", nullptr},
    {WireMessage::GetOfflineMessageResponse, "GetOfflineMessageResponse", nullptr},
    {WireMessage::GetRoomMessageResponse, "GetRoomMessageResponse", nullptr},
    {WireMessage::GetContactListInfoResponse, "GetContacListInfoResponse", nullptr},
    {WireMessage::ChatStatusChange, "statusChange", nullptr},
    {WireMessage::GetRecentConversationResponse, "GetRecentConversationResponse", nullptr},
    {WireMessage::AddUserResponse, "AddUserResponse", nullptr},
    {WireMessage::ApprovalResponse, "ApprovalResponse", nullptr},
    {WireMessage::ChatResponseFromQueue, "ChatResponseFromQueue", nullptr},
    {WireMessage::ChatQueueStatus, "ChatQueueStatus", nullptr},
    {WireMessage::PingReply, nullptr, [](B b, M m) { b.pingReplyReceived(m); }},
    {WireMessage::DataServerResponse, "DSResponse",
     [](B b, M m) {
         b.processDSResponse(m.value(WireTag::RecordData), m.value(WireTag::CompressedPayload),
                             m.value(WireTag::RequestContext), b.answeredDataServerKind());
     }},
    {WireMessage::DemoUserCreationResponse, "DemoUserCreationResponse", [](B b, M m) { b.DemoUserCreationResponse(m.fields); }},
    {WireMessage::UserReloginRequest, "UserReloginRequest", [](B b, M) { b.reloginRequested(); }},
    {WireMessage::ChartDataResponse, "ChartDataResponse", [](B b, M m) { b.fillChartData(m.value(WireTag::ChartData), b.answeredChartRequestId()); }},
    {WireMessage::AccountSummary, "AccountSummary", [](B b, M m) { b.UpdateAccountDetails(m.fields, m.value(WireTag::Account)); }},
    {WireMessage::InstrumentStatusChange, "InstrumentStatusChange", [](B b, M m) { b.instrumentStatusReceived(m); }},
    {WireMessage::CloseHedgedPositions, "CloseHedgedPositions",
     [](B b, M m) {
         b.CloseHedgedPositions(m.value(WireTag::Account), m.value(WireTag::ItemCode), m.value(WireTag::RejectionReason));
     }},
};

namespace {
const QHash<WireMessage, const InboundRoute *> &routeIndex()
{
    static const QHash<WireMessage, const InboundRoute *> index = [] {
        QHash<WireMessage, const InboundRoute *> h;
        for (const InboundRoute &r : InboundRouteTable::kRoutes)
            h.insert(r.type, &r);
        return h;
    }();
    return index;
}
} // namespace

const InboundRoute *findInboundRoute(WireMessage type)
{
    return routeIndex().value(type, nullptr);
}
