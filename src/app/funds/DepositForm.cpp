/*
 * Widget-free helpers for the deposit window: they take accounts, currencies, payments and answers
 * and return lists, text, numbers or an address, keeping no state. The window calls transferModes
 * and transferModeText to fill its mode list, estimatedDeposit on each amount edit,
 * currencyRefusal and validateEmail before an online payment is sent, confirmationLines and
 * requestLines for its confirmation table, and gatewayPage before opening a payment's page.
 */
#include "funds/DepositForm.h"

#include "AppTexts.h"
#include "funds/FundsAmount.h"
#include "funds/FundsWindowSupport.h"
#include "model/FinancialEnum.h"
#include "model/FundsRequest.h"
#include "support/FundsLanguageIds.h"
#include "support/LanguageIds.h"
#include "support/DateFormatter.h"
#include "support/Formatter.h"
#include "support/MessageConstants.h"
#include "widgets/BidiText.h"

#include <QRegularExpression>
#include <cmath>

namespace DepositForm {

QStringList transferModes(const AccountDetails *account, bool mayPayOnline)
{
    // No account gives no modes, so the window's mode list ends up empty.
    if (!account)
        return {};
    // The two offline modes always come first in this order, so index 0 is the same mode for every
    // account.
    QStringList modes{FinancialEnum::getFinancialTransferMode(FinancialEnum::kTTCopy),
                      FinancialEnum::getFinancialTransferMode(FinancialEnum::kBankTransfer)};
    if (mayPayOnline)
        modes << FinancialEnum::getFinancialTransferMode(FinancialEnum::kOnlinePayment);
    return modes;
}

QString transferModeText(const QString &mode)
{
    // The mode's name is mapped back to its enum value to pick the words.
    switch (FinancialEnum::getFinancialTransferModeValue(mode)) {
    case FinancialEnum::kTTCopy:
        return appText(LanguageIds::k30580);
    case FinancialEnum::kBankTransfer:
        return appText(LanguageIds::k30581);
    case FinancialEnum::kOnlinePayment:
        return appText(LanguageIds::k11122);
    default:
        return appText(LanguageIds::k30840);
    }
}

double currencyConversion(double amount, double rate, bool isDirect)
{
    // For amount 100 and rate 4: direct gives 25, otherwise 400; a direct rate of 0 or NaN returns
    // 100 unchanged instead of dividing by zero.
    if (isDirect)
        return rate == 0 || std::isnan(rate) ? amount : amount / rate;
    return amount * rate;
}

QString estimatedDeposit(const QString &amountText, bool online, const TradeCurrencyPtr &account,
                         const TradeCurrencyPtr &gateway, const TradeCurrencyPtr &system)
{
    // Not online, a missing currency, or the same currency on both sides: the text is shown as
    // typed, unconverted.
    if (!online || !account || !gateway || account->currencyID == gateway->currencyID || !system)
        return amountText;
    // An amount that does not parse counts as 0, so the estimate reads "0.00".
    const double amount = FundsAmount::parse(amountText).value_or(0);
    // Account in the system currency: the gateway's rate is used with its direction flipped. For
    // "100", rate 4 and a gateway not direct, the conversion divides, giving "25.00".
    if (account->currencyID == system->currencyID)
        return QString::asprintf("%.2f", currencyConversion(amount, gateway->depositRate, !gateway->isDirect));
    // Gateway in the system currency: the account's own rate and direction are used.
    if (gateway->currencyID == system->currencyID)
        return QString::asprintf("%.2f", currencyConversion(amount, account->depositRate, account->isDirect));
    // Neither currency is the system currency: no conversion path, so the text is copied;
    // currencyRefusal gives 10003 for the same case.
    return amountText;
}

std::optional<int64_t> currencyRefusal(const TradeCurrencyPtr &account, const TradeCurrencyPtr &gateway,
                                       const TradeCurrencyPtr &system)
{
    if (!account)
        return 10001;
    if (!gateway)
        return 10002;
    // Same currency needs no conversion, so it passes even with no system currency; the checks
    // above it take priority.
    if (account->currencyID == gateway->currencyID)
        return std::nullopt;
    if (!system)
        return 10000;
    if (system->currencyID != account->currencyID && system->currencyID != gateway->currencyID)
        return 10003;
    return std::nullopt;
}

bool validateEmail(const QString &text)
{
    // Compiled once; anchoredPattern makes it match the whole text, so leading or trailing
    // characters fail.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral(R"([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4})")));
    return pattern.match(text).hasMatch();
}

QStringList confirmationLines(const PayGateTransaction &t)
{
    using FundsWindowSupport::confirmationLine;
    const auto line = [](const char *key, const QString &value) { return confirmationLine(key, value); };
    // The request time is read as yyyyMMddHHmmss and shown as MM/dd/yyyy HH:mm:ss.
    const QString requested = Formatter::formatDateandTimeFromStringSourceFormatDestinationFormat(
        t.requestTime, QStringLiteral("yyyyMMddHHmmss"), QStringLiteral("MM/dd/yyyy HH:mm:ss"));
    return {line(LanguageIds::k0074, QString::number(t.requestId)),
            line(LanguageIds::k0012, QString::number(t.accountId)),
            line(LanguageIds::k0590, leftToRightRun(FundsWindowSupport::twoDecimals(t.payRequestAmount))),
            line(LanguageIds::k0726, requested),
            line(LanguageIds::k0714, appText(LanguageIds::k11122)),
            line(LanguageIds::k11121, t.payGate ? t.payGate->name : QString()),
            line(LanguageIds::k0392, t.email),
            line(LanguageIds::k0622, t.remarks)};
}

QStringList requestLines(const FundsRequestAnswer &a)
{
    using FundsWindowSupport::confirmationLine;
    // Both dates of a filed request are shown as day only, with no time.
    const DateFormatter day(QStringLiteral("MM/dd/yyyy"));
    return {confirmationLine(LanguageIds::k0725, QString::number(a.requestId)),
            confirmationLine(LanguageIds::k0012, QString::number(a.accountId)),
            confirmationLine(LanguageIds::k0726, day.stringFromDate(a.requestedAt)),
            confirmationLine(LanguageIds::k0714, transferModeText(FinancialEnum::getFinancialTransferMode(a.transferMode))),
            confirmationLine(LanguageIds::k0715, day.stringFromDate(a.transferredAt)),
            confirmationLine(LanguageIds::k0590, leftToRightRun(FundsWindowSupport::twoDecimals(a.amount))),
            confirmationLine(LanguageIds::k0624, a.bankName),
            confirmationLine(LanguageIds::k0716, a.branch),
            confirmationLine(LanguageIds::k0717, a.sourceBankAccount),
            confirmationLine(LanguageIds::k0718, a.destinationBankAccount),
            confirmationLine(LanguageIds::k0622, a.remarks)};
}

QUrl gatewayPage(const PayGateTransaction &t)
{
    // With no gateway the result is an invalid address, which the caller checks with isValid().
    if (!t.payGate)
        return QUrl();
    const QUrl base(t.payGate->systemWebURL, QUrl::StrictMode);
    // StrictMode rejects a malformed address; then only an https scheme, in any case, with a
    // non-empty host is accepted.
    if (!base.isValid() || base.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || base.host().isEmpty())
        return QUrl();
    // The key is percent-encoded except '/' and '?', which stay literal in the query.
    const QByteArray key = QUrl::toPercentEncoding(t.transactionKey, "/?");
    // The query carries p1 the request id, p2 the requesting user's id and p3 the encoded key,
    // after the fully encoded base.
    const QString address = QStringLiteral("%1?p1=%2&p2=%3&p3=%4")
                                .arg(base.toString(QUrl::FullyEncoded))
                                .arg(t.requestId)
                                .arg(t.requestedByUserId)
                                .arg(QString::fromLatin1(key));
    // Parsed again in strict mode; an address that fails to parse comes back invalid and the
    // caller reports it.
    return QUrl(address, QUrl::StrictMode);
}

} // namespace DepositForm
