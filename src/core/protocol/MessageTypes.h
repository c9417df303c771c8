#pragma once
// The message types of the protocol (tag 35) and the kinds within some of them: each number is
// written here once, and everything else names it.
#include "support/EnumNumber.h"

#include <cstdint>

enum class WireMessage : int64_t {
    // Sent by the terminal.
    Login = 32,
    PasswordChange = 37,
    NewOrder = 60, // a new order or the offset of an open position
    EditOrder = 72, // a bracket edit, or a working order's cancel or change (EditOrderKind)
    BulkOrder = 77,
    ClosePositions = 82,
    PayGateMaster = 93,
    NewChatMessage = 603,
    ChatMessageAcknowledgement = 608,
    GetOfflineMessage = 613,
    GetRoomMessage = 615,
    GetContactListInfo = 617,
    GetRecentConversation = 626,
    NewChatRequestToQueue = 678,
    Approval = 693,
    ControlClientMessage = 1002, // the data server's keep-alive
    PingConnection = 1018,
    DataServerQuery = 1023, // one of the kinds of DataServerQuery
    DemoUserCreation = 1026,
    ChartData = 1040,
    CloseHedgedPositions = 1052, // also the server's answer to it

    // Sent by the servers.
    LoginAccepted = 18,
    LoginData = 33,
    PasswordChangeResponse = 38,
    LoggedInElsewhere = 44,
    LoginRefused = 47,
    OrderStatusReport = 62,
    OrderSettled = 66,
    PositionReport = 67,
    EncryptedEnvelope = 76,
    PayGateMasterResponse = 94,
    PayGateTransactionResponse = 96,
    PayGateStatusResponse = 98,
    CompressedMessage = 105,
    NewRoomCreation = 601, // both ways
    NewRoomCreationResponse = 602,
    GetOfflineMessageResponse = 614,
    GetRoomMessageResponse = 616,
    GetContactListInfoResponse = 618,
    ChatStatusChange = 619,
    GetRecentConversationResponse = 627,
    AddUserResponse = 643,
    ChatResponseFromQueue = 679,
    ChatQueueStatus = 680,
    ApprovalResponse = 694,
    ControlClientReply = 1003,
    PingReply = 1019,
    DataServerResponse = 1024,
    DemoUserCreationResponse = 1027,
    UserReloginRequest = 1028,
    ChartDataResponse = 1041,
    AccountSummary = 1045,
    InstrumentStatusChange = 1049,
};

// The kind of a WireMessage::EditOrder an order sheet asks for.
enum class EditOrderKind : int32_t {
    BracketOrder = 0,       // the take profit and stop loss of an open position
    CancelWorkingOrder = 1,
    ModifyWorkingOrder = 2,
};

// The kinds of WireMessage::DataServerQuery (each query's own; the session keeps it with
// the request to route the answer).
enum class DataServerQuery : int32_t {
    Lists = 0, // open positions, pending, settled and cancelled orders, approvals
    EquityHit = 1,
    FinancialTransactions = 2,
    AccountStatement = 3,
    BankAccounts = 4,
    ExecutedPositions = 5,
    Instruments = 6,
    SessionSchedule = 7,
    UserMap = 8,
    AccessEdit = 9,
    CancelledOrderHistory = 10,
    ResourceSearch = 11,
    ResourceDownload = 12,
    PayGateSettings = 13,
};

// The action of an approval (tag 1035): the terminal asks with the first two; the server's
// answers (694) carry any of them.
enum class ApprovalActionType : int64_t {
    NewDeposit = 801,
    NewWithdrawal = 802,
    Update = 927,
    Update2 = 928,
    AmountChange = 929,
    Approved = 930,
    Posted = 931,
};
