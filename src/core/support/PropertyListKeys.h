#pragma once
// Names and keys of the property lists (resources/config/<name>.json, overridable from the
// user's config folder), spelled as they stand in the files.
namespace PropertyListKeys {

// Lists.
inline constexpr char kLoginPropertyList[] = "LoginPropertyList";
inline constexpr char kFinancialRequestRules[] = "FinancialRequestRules";
inline constexpr char kProductLocalization[] = "ProductLocalization";
inline constexpr char kDepositAmountPropertyList[] = "DepositAmountPropertyList";

// Sections of "LoginPropertyList".
inline constexpr char kGeneral[] = "General";
inline constexpr char kLiveMode[] = "LiveMode";
inline constexpr char kSimulationMode[] = "SimulationMode";

// "General" keys.
inline constexpr char kProductName[] = "ProductName";
inline constexpr char kSecurityKey[] = "SecurityKey";
inline constexpr char kLiveAccountRegistrationURL[] = "LiveAccountRegistrationURL";
inline constexpr char kLiveModeAvailable[] = "LiveModeAvailable";
inline constexpr char kDepositAmountListType[] = "DepositAmountListType";
inline constexpr char kFinancialRequestRule[] = "Financial request rule";
inline constexpr char kShowAccountCurrency[] = "Show account currency";
inline constexpr char kProductLocalizationList[] = "Product localization list";
// The news service's host ("name" or "name:port"), asked over plain HTTP.
inline constexpr char kNewsHost[] = "NewsHost";

// "LiveMode" and "SimulationMode" keys.
inline constexpr char kIPAddress[] = "IPAddress";
inline constexpr char kPortNo[] = "PortNo";

// Keys of a rule of "FinancialRequestRules".
inline constexpr char kCanSpecifyBankDetails[] = "Can specify bank details";
inline constexpr char kCanWithdrawFloatingPL[] = "Can withdraw floatingPL";
inline constexpr char kMinimumBalance[] = "Minimum balance";

} // namespace PropertyListKeys
