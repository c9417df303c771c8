#pragma once
// The request contexts of the data-server queries (tag 151). The data server copies the context
// of a query into its answer, and the answer is routed by it; comparisons are exact.
namespace DataServerContexts {

inline constexpr char OpenPositionContext[] = "getopenpositions";
inline constexpr char PendingOrderContext[] = "getpendingorders";
inline constexpr char SettledOrderContext[] = "getsettledpositions";
inline constexpr char CancelledOrderContext[] = "getcancelledorders";
inline constexpr char EquityHitPriceinfoContext[] = "getequityhitpriceinfo";
inline constexpr char FinancialTransactionsContext[] = "getfinancialtransactions";
inline constexpr char AccountStatementContext[] = "getdsaccountstatement";
inline constexpr char BankDetailsContext[] = "getbankaccounts";
inline constexpr char ExecutedPositionsContext[] = "getexecutedpositions";
inline constexpr char InstrumentsContext[] = "getinstruments";
inline constexpr char SessionScheduleContext[] = "getsessionschedule";
inline constexpr char UserMapWithMyAccountContext[] = "getusermapwithmyaccount";
inline constexpr char AddEditUACContext[] = "addedituac";
inline constexpr char ApprovalRequestContext[] = "getapprovalrequest";
inline constexpr char FinancialapprovalsContext[] = "getfinancialapprovals";
inline constexpr char ResourceSearchContext[] = "resourcesearch";
inline constexpr char ResourceDownloadContext[] = "resourcedownload";
inline constexpr char PayGateSettingsContext[] = "paygategetsettings";

} // namespace DataServerContexts
