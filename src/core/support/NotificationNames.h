#pragma once
// Names of the notifications posted on NotificationCenter::defaultCenter(), spelled as posted.
namespace NotificationNames {

// Table refreshes, posted in this order by the history update.
inline constexpr char OpenPositionTableNotification[] = "OpenPositionTableNotification";
inline constexpr char PieChartUpdateNotification[] = "PieChartUpdateNotification";
inline constexpr char PendingOrderTableNotification[] = "PendingOrderTableNotification";
inline constexpr char SettledPositionTableNotification[] = "SettledPositionTableNotification";
inline constexpr char CancelledOrderTableNotification[] = "CancelledOrderTableNotification";
inline constexpr char ExecutedPositionTableNotification[] = "ExecutedPositionTableNotification";
inline constexpr char JournalTableNotification[] = "JournalTableNotification";

// Session events.
inline constexpr char LoginSuccessNotification[] = "LoginSuccessNotification";
inline constexpr char PasswordChangeNotification[] = "PasswordChangeNotification";
// The server refused a change of password; object: the session.
inline constexpr char PasswordChangeFailureNotification[] = "PasswordChangeFailureNotification";
inline constexpr char DemoUserCreationNotification[] = "DemoUserCreationNotification";
// Followed by the request id in decimal.
inline constexpr char ChartDataReceivedNotification[] = "ChartDataReceivedNotification";
inline constexpr char CloseHedgePositionNotification[] = "CloseHedgePositionNotification";
inline constexpr char PendingOrderNotification[] = "PendingOrderNotification";
inline constexpr char DepositWithdrawalTableNotification[] = "DepositWithdrawalTableNotification";
// A new deposit or withdrawal approval request; object: its FundsRequestAnswer.
inline constexpr char DepositRequestNotification[] = "DepositRequestNotification";
inline constexpr char WithdrawalRequestNotification[] = "WithdrawalRequestNotification";
// A deposit or withdrawal request approved or posted; object: its FundsApproval.
inline constexpr char FundsApprovalNotification[] = "FundsApprovalNotification";
// One step of a payment-gateway request; object: a PayGateTransactionUpdate.
inline constexpr char PayGateTransactionNotification[] = "PayGateTransactionNotification";
inline constexpr char AccountStatementNotification[] = "AccountStatementNotification";
inline constexpr char BankDetailsNotification[] = "BankDetailsNotification";
inline constexpr char BulkCloseNotification[] = "BulkCloseNotification";
// The answer to an executed-positions search is in (it may be empty or refused).
inline constexpr char ExecutedPositionSearchNotification[] = "ExecutedPositionSearchNotification";
// Posted on the handling thread after an instrument-status message.
inline constexpr char WatchlistTableNotification[] = "WatchlistTableNotification";
// The order manager's refusals and "AbortModal" for requests made without a reply. Object: the
// text; user info "ValidationKey": the refused Order, when there is one.
inline constexpr char PlaceOrderNotification[] = "PlaceOrderNotification";
// The server time of the latest ping reply; observers read the level from the session. User
// info kPingSentAtKey: when the ping that reply answers went (steadyMsecs), when known.
inline constexpr char NetworkSpeedNotification[] = "NetworkSpeedNotification";
inline constexpr char kPingSentAtKey[] = "PingSentAt";
// The connection opened for a demo registration is up: the registration window sends now.
inline constexpr char SendLoginRegistrationRequest[] = "SendLoginRegistrationRequest";

// Data-server answers the windows wait for.
inline constexpr char MarketSessionScheduleNotification[] = "MarketSessionScheduleNotification";
inline constexpr char UserAccountMapNotification[] = "UserAccountMapNotification";
inline constexpr char EditUserAccountAccessSucessNotification[] = "EditUserAccountAccessSucessNotification";
inline constexpr char EditUserAccountAccessFailureNotification[] = "EditUserAccountAccessFailureNotification";
// A data-server request that will have no answer; user info "RequestId" (its tag 20, as text)
// and "Kind" (its data-server kind).
inline constexpr char DataServerRequestFailedNotification[] = "DataServerRequestFailedNotification";
// Every calendar file of the latest resource search is saved and merged.
inline constexpr char ResourceDownloadCompletedNotification[] = "ResourceDownloadCompletedNotification";

// The watchlist was saved; object: the session.
inline constexpr char WatchlistUpdateNotification[] = "WatchlistUpdateNotification";
// The watchlist editor saved a new list (no object).
inline constexpr char ItemUpdateNotification[] = "ItemUpdateNotification";

// Object: the Reachability monitor whose state changed.
inline constexpr char kReachabilityChangedNotification[] = "kNetworkReachabilityChangedNotification";

// Settings.
inline constexpr char ThemeChangedNotification[] = "ThemeChangedNotification";

// Controls of the windows.
// Object: the text typed into the editable quantity header.
inline constexpr char TableHeaderEditNotification[] = "TableHeaderEditNotification";
// Object: QStringList {dropped text, identifier of the chart pane}.
inline constexpr char ChartSymbolDragNotification[] = "ChartSymbolDragNotification";

} // namespace NotificationNames
