/*
 * Checks how login settings are built from property lists: built-in values, a user config file
 * that replaces a list whole, missing lists or entries, and a broken file that is ignored. Address
 * and port stay unset until loadLiveSettings or loadDemoSettings picks a mode section.
 * ConfigOverride writes the user files and removes them when each test ends, so overrides don't
 * carry over between tests. The last test pins how TextValue reads JSON numbers, strings and
 * flags.
 */
#include "support/LoginInputdata.h"
#include "support/PropertyList.h"
#include "support/TextValue.h"
#include "ConfigOverride.h"
#include "QStringPrinting.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

TEST(LoginInputdata, BuiltInSettingsForALoopbackInstallation)
{
    LoginInputdata data;
    // Until a mode is loaded, the address is null and the port is 0.
    EXPECT_TRUE(data.IPAddress.isNull());
    EXPECT_EQ(data.PortNo, 0);
    EXPECT_FALSE(data.productName.isEmpty());
    EXPECT_FALSE(data.productVersion.isEmpty());
    EXPECT_FALSE(data.SecurityKey.isEmpty());
    EXPECT_FALSE(data.depositAmountListType.isEmpty());
    EXPECT_TRUE(data.canSpecifyBankDetails);
    EXPECT_TRUE(data.minimumBalance.has_value());
    EXPECT_TRUE(data.productLocalizationList.isEmpty());

    data.loadLiveSettings();
    EXPECT_EQ(data.IPAddress, "127.0.0.1");
    const int32_t livePort = data.PortNo;
    EXPECT_GT(livePort, 0);
    // Live and demo both point at loopback but on different ports.
    data.loadDemoSettings();
    EXPECT_EQ(data.IPAddress, "127.0.0.1");
    EXPECT_GT(data.PortNo, 0);
    EXPECT_NE(data.PortNo, livePort);

    // The deposit amounts named by the settings exist.
    const QJsonObject amounts = PropertyList::load("DepositAmountPropertyList");
    EXPECT_FALSE(amounts.value(data.depositAmountListType).toArray().isEmpty());
}

TEST(LoginInputdata, UserConfigFileReplacesTheBuiltInList)
{
    ConfigOverride config;
    // Values are read leniently: YES is true and 0 false, the port text 5001x reads as 5001, and a
    // number where the address belongs gives a null address. The financial rule and the
    // localization list are looked up by the names given under General.
    config.write("LoginPropertyList", R"({
        "General": {"ProductName": "Own Build", "SecurityKey": "k", "LiveModeAvailable": "YES",
                    "Show account currency": 0, "Financial request rule": "Strict",
                    "Product localization list": "Own"},
        "LiveMode": {"IPAddress": "10.0.0.1", "PortNo": 5000},
        "SimulationMode": {"IPAddress": 42, "PortNo": "5001x"}})");
    // The entry whose value is not text is dropped from the localization list.
    config.write("ProductLocalization", R"({"Own": {"0192": "0193", "bad": 7}})");
    config.write("FinancialRequestRules", R"({"Strict": {"Can specify bank details": "no",
        "Can withdraw floatingPL": 1, "Minimum balance": 250.5}})");

    LoginInputdata data;
    EXPECT_EQ(data.productName, "Own Build");
    EXPECT_EQ(data.SecurityKey, "k");
    EXPECT_TRUE(data.isLiveModeAvailable);
    EXPECT_FALSE(data.showAccountCurrency);
    EXPECT_FALSE(data.canSpecifyBankDetails);
    EXPECT_TRUE(data.canWithdrawFloatingPL);
    EXPECT_EQ(data.minimumBalance, 250.5);
    EXPECT_EQ(data.productLocalizationList, (QHash<QString, QString>{{"0192", "0193"}}));
    EXPECT_TRUE(data.liveAccountRegistrationURL.isNull()); // the override is not merged

    data.loadLiveSettings();
    EXPECT_EQ(data.IPAddress, "10.0.0.1");
    EXPECT_EQ(data.PortNo, 5000);
    data.loadDemoSettings();
    EXPECT_TRUE(data.IPAddress.isNull()); // a number where a text belongs
    EXPECT_EQ(data.PortNo, 5001);
}

TEST(LoginInputdata, MissingListsAndEntriesGiveDefaults)
{
    ConfigOverride config;
    // An empty rules file and a list without the named entry leave the flags false, no minimum
    // balance and no localization, while an unknown section or rule gives an undefined value or an
    // empty result.
    config.write("FinancialRequestRules", "{}");
    config.write("ProductLocalization", R"({"Other": {"0192": "0193"}})");
    LoginInputdata data;
    EXPECT_FALSE(data.canSpecifyBankDetails);
    EXPECT_FALSE(data.canWithdrawFloatingPL);
    EXPECT_FALSE(data.minimumBalance.has_value());
    EXPECT_TRUE(data.productLocalizationList.isEmpty());
    EXPECT_TRUE(LoginInputdata::getLoginValueForMode("NoSuchSection", "PortNo").isUndefined());
    EXPECT_TRUE(LoginInputdata::getFinancialRequestRuleForKey("NoSuchRule").isEmpty());
}

TEST(LoginInputdata, BrokenOverrideFallsBackToTheBuiltInList)
{
    ConfigOverride config;
    config.write("LoginPropertyList", "{ not json");
    LoginInputdata data;
    data.loadLiveSettings();
    EXPECT_EQ(data.IPAddress, "127.0.0.1");
    EXPECT_FALSE(data.SecurityKey.isEmpty());
}

TEST(TextValue, LenientNumbersAndFlags)
{
    struct IntCase { QJsonValue in; int32_t out; };
    // Numbers are cut toward zero and clamped to the 32-bit range, text is read leniently, and
    // null gives 0.
    const IntCase ints[] = {
        {QJsonValue("5000"), 5000}, {QJsonValue(5000), 5000},   {QJsonValue(" 42abc"), 42},
        {QJsonValue("-7"), -7},     {QJsonValue("abc"), 0},     {QJsonValue(5000.9), 5000},
        {QJsonValue(), 0},          {QJsonValue("99999999999"), 2147483647},
        {QJsonValue(1e300), 2147483647},
    };
    for (const IntCase &c : ints)
        EXPECT_EQ(TextValue::intValue(c.in), c.out) << QJsonDocument(QJsonArray{c.in}).toJson().toStdString();

    struct BoolCase { QJsonValue in; bool out; };
    // Any nonzero number is true, text goes by its first significant character so 007 and t are
    // true, and null or an object is false.
    const BoolCase flags[] = {
        {QJsonValue(true), true}, {QJsonValue("YES"), true}, {QJsonValue("true"), true},
        {QJsonValue("007"), true}, {QJsonValue(" t"), true}, {QJsonValue("no"), false},
        {QJsonValue("0"), false}, {QJsonValue(0), false},    {QJsonValue(2), true},
        {QJsonValue(), false},    {QJsonValue(QJsonObject{}), false},
    };
    for (const BoolCase &c : flags)
        EXPECT_EQ(TextValue::boolValue(c.in), c.out) << QJsonDocument(QJsonArray{c.in}).toJson().toStdString();
}
