/*
 * Builds the per-build login settings. The constructor reads the "General" section of the login
 * property list. Two of its values are names: one picks a rule in the financial request rules, the
 * other an id-to-id map in the product localization list. Server address and port are filled
 * later, by loadLiveSettings or loadDemoSettings, from that mode's section. Each static lookup
 * calls PropertyList::load.
 */
#include "support/LoginInputdata.h"

#include "support/AppIdentity.h"
#include "support/PropertyList.h"
#include "support/PropertyListKeys.h"
#include "support/TextValue.h"

using namespace PropertyListKeys;

namespace {

// A text value, or a null text for anything else.
QString textOf(const QJsonValue &value)
{
    // A number, boolean or absent value gives a null text rather than its printed form.
    return value.isString() ? value.toString() : QString();
}

QJsonValue general(const char *key)
{
    return LoginInputdata::getLoginValueForMode(QLatin1String(kGeneral), QLatin1String(key));
}

} // namespace

LoginInputdata::LoginInputdata()
{
    productName = textOf(general(kProductName));
    productVersion = AppIdentity::version();
    SecurityKey = textOf(general(kSecurityKey));
    liveAccountRegistrationURL = textOf(general(kLiveAccountRegistrationURL));
    isLiveModeAvailable = TextValue::boolValue(general(kLiveModeAvailable));
    depositAmountListType = textOf(general(kDepositAmountListType));

    // An empty rule name gives an empty object without loading the rules, so the rule fields below
    // read undefined values.
    const QJsonObject rule = getFinancialRequestRuleForKey(textOf(general(kFinancialRequestRule)));
    canSpecifyBankDetails = TextValue::boolValue(rule.value(QLatin1String(kCanSpecifyBankDetails)));
    canWithdrawFloatingPL = TextValue::boolValue(rule.value(QLatin1String(kCanWithdrawFloatingPL)));
    const QJsonValue minimum = rule.value(QLatin1String(kMinimumBalance));
    // Only a JSON number sets minimumBalance; a string such as "100" leaves it unset.
    if (minimum.isDouble())
        minimumBalance = minimum.toDouble();

    showAccountCurrency = TextValue::boolValue(general(kShowAccountCurrency));

    const QJsonObject list =
        getProductLocalizationListForKey(textOf(general(kProductLocalizationList)));
    // Entries whose substitute is not a string are skipped, so their ids stay unsubstituted.
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it.value().isString())
            productLocalizationList.insert(it.key(), it.value().toString());
    }
}

void LoginInputdata::loadLiveSettings()
{
    loadServerSettings(QLatin1String(kLiveMode));
}

void LoginInputdata::loadDemoSettings()
{
    loadServerSettings(QLatin1String(kSimulationMode));
}

void LoginInputdata::loadServerSettings(const QString &mode)
{
    IPAddress = textOf(getLoginValueForMode(mode, QLatin1String(kIPAddress)));
    PortNo = TextValue::intValue(getLoginValueForMode(mode, QLatin1String(kPortNo)));
}

QJsonValue LoginInputdata::getLoginValueForMode(const QString &mode, const QString &key)
{
    const QJsonValue section = PropertyList::load(QLatin1String(kLoginPropertyList)).value(mode);
    // An absent or non-object section gives the same undefined value as a missing key.
    if (!section.isObject())
        return QJsonValue(QJsonValue::Undefined);
    return section.toObject().value(key);
}

QJsonObject LoginInputdata::getFinancialRequestRuleForKey(const QString &key)
{
    if (key.isEmpty())
        return QJsonObject();
    // A named entry that is not an object gives an empty object, as a missing name does.
    return PropertyList::load(QLatin1String(kFinancialRequestRules)).value(key).toObject();
}

QJsonObject LoginInputdata::getProductLocalizationListForKey(const QString &key)
{
    if (key.isEmpty())
        return QJsonObject();
    return PropertyList::load(QLatin1String(kProductLocalization)).value(key).toObject();
}
