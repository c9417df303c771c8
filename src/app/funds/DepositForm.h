#pragma once
// The deposit window's rules without a widget: the transfer modes an account may use, the
// estimate of an online payment in the account's currency, the checks before an online payment
// goes, the confirmation lines of a payment or a filed request and the address of the gateway's page.
#include "model/AccountDetails.h"
#include "model/FundsRequestAnswer.h"
#include "model/PayGateTransaction.h"
#include "model/TradeCurrency.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace DepositForm {

// "TTCopy" and "BankTransfer", then "OnlinePayment" when the account may pay online.
QStringList transferModes(const AccountDetails *account, bool mayPayOnline);

// The words a trader reads for a transfer mode's name in the selected language, "Unknown" in
// that language for a name that is none of the three; the name itself is what the request carries.
QString transferModeText(const QString &mode);

// The amount converted by the rate: divided when direct (the amount itself for a rate of 0 or
// not a number), multiplied otherwise.
double currencyConversion(double amount, double rate, bool isDirect);

// The estimate field's text for the amount text: a copy of the text unless an online payment's
// currencies differ and convert through the system currency, then "%.2f" of the conversion.
QString estimatedDeposit(const QString &amountText, bool online, const TradeCurrencyPtr &accountCurrency,
                         const TradeCurrencyPtr &gatewayCurrency, const TradeCurrencyPtr &systemCurrency);

// Why the currencies of an online payment cannot be converted: 10001 the account has no
// currency, 10002 no gateway currency, 10000 no system currency, 10003 the system currency is
// neither; none when they can (or are the same).
std::optional<int64_t> currencyRefusal(const TradeCurrencyPtr &accountCurrency, const TradeCurrencyPtr &gatewayCurrency,
                                       const TradeCurrencyPtr &systemCurrency);

// A whole-text match of name@domain.tld with a top level of two to four letters.
bool validateEmail(const QString &text);

// The eight confirmation lines of a payment (label, 0x03, value).
QStringList confirmationLines(const PayGateTransaction &transaction);
// The eleven confirmation lines of a deposit request the broker filed, its transfer mode in words.
QStringList requestLines(const FundsRequestAnswer &answer);

// The gateway page of the payment with its request id, user id and percent-encoded key; an
// invalid address unless the gateway's address is https with a host.
QUrl gatewayPage(const PayGateTransaction &transaction);

} // namespace DepositForm
