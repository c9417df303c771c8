#pragma once
// The login settings of the application's run: the per-build values of the property lists
// and what the login form fills in. Made once at start-up (AppDelegate::logindata) and kept
// across logins. Lookups read the property lists afresh each time.
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <cstdint>
#include <optional>

class LoginInputdata {
public:
    // Reads every "General" value and the named financial rule and localization list; the
    // server, port and credentials stay empty.
    LoginInputdata();

    void loadLiveSettings(); // server and port of "LiveMode"
    void loadDemoSettings(); // server and port of "SimulationMode"

    // The value under the key in that section of "LoginPropertyList"; undefined when absent.
    static QJsonValue getLoginValueForMode(const QString &mode, const QString &key);
    // The named rule of "FinancialRequestRules"; empty when absent.
    static QJsonObject getFinancialRequestRuleForKey(const QString &key);
    // The named list of "ProductLocalization" (text id -> substitute text id); empty when absent.
    static QJsonObject getProductLocalizationListForKey(const QString &key);

    QString IPAddress;
    int32_t PortNo = 0;
    QString userName;
    QString password;
    QString productName;
    QString productVersion;
    QString SecurityKey;   // the per-build message key, later the session key; never logged
    QString liveAccountRegistrationURL;
    bool isLiveModeAvailable = false;
    QString depositAmountListType;
    bool showAccountCurrency = false;
    QHash<QString, QString> productLocalizationList;
    bool canSpecifyBankDetails = false;
    bool canWithdrawFloatingPL = false;
    std::optional<double> minimumBalance;

private:
    void loadServerSettings(const QString &mode);
};
