#pragma once
// The tags of the wire protocol, named after what they carry: every frame builder and reader
// (trading server, data server, instrument-status broadcasts) names its tags from here.
//
// A few numbers carry different things in different messages; each meaning has its own name,
// so that a reader says which one it expects. Values of tags that are themselves message types
// or enumerations (message 62's status, a side's wire value) are not tags and are not here.
#include <QString>

namespace WireTag {

// A tag as the key of a notification's user info, which carries an answer's fields under their
// tag numbers as text ("34" for the account).
inline QString key(int tag)
{
    return QString::number(tag);
}

// ---- Every message --------------------------------------------------------------------------
inline constexpr int MessageType = 10;
inline constexpr int ReferenceId = 19;          // the session's reference id (set by the login data)
inline constexpr int RequestId = 20;
inline constexpr int MessageTime = 21;          // "yyyyMMddHHmmss": the client's clock out, the server's in
inline constexpr int UserName = 23;

// ---- Envelopes ------------------------------------------------------------------------------
inline constexpr int EnvelopePayload = 27;      // Base64 of the sealed inner frame (message 76)
inline constexpr int CompressedPayload = 1050;  // Base64 of a 4-byte prefix and a zlib stream
inline constexpr int InitialRequest = 1153;     // "2" in the envelope of the login and demo registration
inline constexpr int InitialRequestKey = 1132;  // "2" beside it: sealed under the per-build key

// ---- Login, password, demo registration -----------------------------------------------------
inline constexpr int Password = 18;
inline constexpr int NewPassword = 103;
inline constexpr int CurrentPassword = 104;
inline constexpr int HostAddress = 105;         // the client's address; in message 44 the other login's
inline constexpr int ProductVersion = 114;
inline constexpr int ProductName = 563;
inline constexpr int HostDescription = 1018;    // host name "#" operating-system version
inline constexpr int UserFullName = 504;        // of the operating-system user, in the login frames
inline constexpr int LoginDataForm = 160;       // "WIRE" for the delimited form, else a data set
inline constexpr int ResponseText = 17;         // message 38's "Success" or the reason it failed
inline constexpr int RegistrationEmail = 1152;
inline constexpr int RegistrationKind = 1033;   // always "Trade"
inline constexpr int DemoDeposit = 564;
inline constexpr int RegistrationCountry = 1132;
inline constexpr int RegistrationSpare1 = 1133; // sent empty
inline constexpr int RegistrationSpare2 = 1134;
inline constexpr int RegistrationSpare3 = 1135;
inline constexpr int RegistrationSpare4 = 1136;
inline constexpr int RegistrationTelephone = 1137;
inline constexpr int RegistrationNewsletter = 1138;
inline constexpr int RegistrationName = 1139;
inline constexpr int RegistrationProductName = 1140;

// ---- Orders and positions -------------------------------------------------------------------
inline constexpr int ItemCode = 12;             // the instrument's code
inline constexpr int SettledInstrumentId = 12;  // message 66 names the instrument by its id
inline constexpr int CurrentStatus = 24;        // of an order request; an account's trading status in 70
inline constexpr int OrderType = 32;            // wire value (29 market, 30 limit, 31 stop)
inline constexpr int OrderRequestId = 33;       // the request that placed the order
inline constexpr int Account = 34;
inline constexpr int Side = 36;                 // wire value (45 buy, 46 sell)
inline constexpr int Quantity = 37;
inline constexpr int Price = 38;
inline constexpr int TakeProfitPrice = 39;      // the limit price of a bracket
inline constexpr int StopLossPrice = 40;        // the stop price of a bracket
inline constexpr int TimeInForce = 43;
inline constexpr int ExpiryDate = 44;
inline constexpr int Ask = 54;
inline constexpr int Bid = 56;
inline constexpr int High = 60;
inline constexpr int Last = 61;
inline constexpr int Low = 62;
inline constexpr int PriceTime = 67;            // the instrument's last price update
inline constexpr int ExecutionId = 72;
inline constexpr int OrderStatus = 73;          // message 62's status; message 67's kind of report
inline constexpr int RejectionReason = 74;
inline constexpr int RemainingQuantity = 76;
inline constexpr int PriceDeviation = 77;       // allowed, in points; -1 when off
inline constexpr int TransactionTime = 78;
inline constexpr int PendingOrderId = 79;
inline constexpr int OpenPositionId = 80;
inline constexpr int TicketId = 81;
inline constexpr int SettlementId = 86;
inline constexpr int ClosingPositionId = 87;
inline constexpr int SettledPL = 88;
inline constexpr int SettledQuantity = 89;
inline constexpr int Spread = 90;
inline constexpr int BulkOrderDetails = 91;     // accounts, quantities and request ids of a bulk order
inline constexpr int DeliveryMode = 117;
inline constexpr int LiquidatedPositionId = 125; // the open position an order closes
inline constexpr int Storage = 141;
inline constexpr int CurrencyRate = 142;
inline constexpr int OtherCharges = 143;
inline constexpr int Commission = 545;
inline constexpr int OrderRouteId = 570;
inline constexpr int BracketPositionId = 573;   // the open position a take-profit or stop-loss protects
inline constexpr int PositionList = 583;        // the positions of a close-all or an offset
inline constexpr int ValueDate = 585;
inline constexpr int AccountCurrencyRate = 604;
inline constexpr int EditKind = 1035;           // "EBO" or "EWO" in an order edit

// ---- Account summary ------------------------------------------------------------------------
inline constexpr int TradingStatus = 24;        // message 70's account trading status
inline constexpr int UsedMargin = 84;
inline constexpr int AvailableMargin = 85;
inline constexpr int OneSideMargin = 120;
inline constexpr int MarginStatus = 129;
inline constexpr int Equity = 130;
inline constexpr int LeverageOnPositions = 132;
inline constexpr int AccumulatingStorage = 141;
inline constexpr int CollateralSecurity = 144;
inline constexpr int Balance = 560;

// ---- Prices and instrument status -----------------------------------------------------------
inline constexpr int TradeSessionSettingId = 574;

// ---- Data server ----------------------------------------------------------------------------
inline constexpr int UserId = 115;
inline constexpr int RequestContext = 151;
inline constexpr int RequestCount = 152;        // page size
inline constexpr int PageNumber = 153;
inline constexpr int RecordData = 159;          // a query's record argument; an answer's records
inline constexpr int QueryMode = 160;           // the flag of equity-hit, instrument and resource queries
inline constexpr int QueryAction = 1132;        // of the bank-details and access-right queries
inline constexpr int TransactionType = 551;
inline constexpr int FromDate = 575;
inline constexpr int ToDate = 576;
inline constexpr int MarketId = 581;
inline constexpr int ChartData = 17;            // message 1041's bars
inline constexpr int ChartInterval = 83;
inline constexpr int BarCount = 1025;

// ---- Chat -----------------------------------------------------------------------------------
inline constexpr int ChatText = 17;             // a message as one-paragraph rich text
inline constexpr int RoomId = 501;
inline constexpr int RoomName = 502;
inline constexpr int RoomUsers = 503;
inline constexpr int ChatSender = 504;
inline constexpr int AcknowledgedMessage = 505; // room name 0x05 message id
inline constexpr int AcknowledgementSpare = 507; // sent empty
inline constexpr int ContactListMode = 520;
inline constexpr int AddUserToRoomMode = 530;
inline constexpr int QueueId = 1026;

// ---- Funds ----------------------------------------------------------------------------------
inline constexpr int PayGateId = 145;
inline constexpr int Remarks = 535;
inline constexpr int EstimatedAmount = 564;
inline constexpr int DepositAmount = 1038;
inline constexpr int FundsUserId = 1040;
inline constexpr int ApprovalAction = 1035;     // an ApprovalActionType
inline constexpr int ApprovalRecord = 1059;
inline constexpr int ApprovalRecordForm = 1060; // 0 the full record, else the short one
inline constexpr int ApprovalType = 1063;
// The approval messages (694).
inline constexpr int ApprovalRequestId = 1054;
inline constexpr int ApprovalIsOpen = 1055;
inline constexpr int ApprovalSentToCMS = 1056;
inline constexpr int ApprovalReadyToPost = 1057;
inline constexpr int ApprovalRequestTime = 1058;  // "yyyyMMddHHmmss"
inline constexpr int ApprovalRefRequestId = 1064;
inline constexpr int ApprovalTransMasterId = 147; // the payment-gateway request it belongs to
// The payment-gateway messages (94, 96, 98).
inline constexpr int PayGateRequestId = 147;
inline constexpr int PayGateClientSessionId = 19;
inline constexpr int PayGateEmail = 1152;
inline constexpr int PayGateTransactionKey = 551;
inline constexpr int PayGateStatus = 572;
inline constexpr int PayGateRequestTime = 1058;
inline constexpr int PayGateServerError = 1015;
inline constexpr int PayGateApiStatus = 150;
inline constexpr int PayGateClosed = 49;
inline constexpr int PayGateInitiatedTime = 146;
inline constexpr int PayGateRedirectedTime = 148;
inline constexpr int PayGateNotifiedTime = 149;
inline constexpr int PayGateResult = 1061;        // the gateway's result record
inline constexpr int PayGateResultForm = 1062;    // 1 the short record, else the full one

} // namespace WireTag
