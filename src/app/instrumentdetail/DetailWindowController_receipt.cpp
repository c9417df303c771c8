// The delivery receipt of a position: account, its own bank account, the position, its total
// cost and margin with the amounts in words, and its dates; printed through the table printer.
#include "instrumentdetail/DetailWindowController.h"

#include "AppTexts.h"
#include "instrumentdetail/DetailSessionRecords.h"
#include "model/AccountDetails.h"
#include "model/BankDetails.h"
#include "model/GroupInstruments.h"
#include "model/ItemDetails.h"
#include "model/Order.h"
#include "printing/TablePrintJob.h"
#include "facade/AccountsFacade.h"
#include "facade/DataServerFacade.h"
#include "facade/OrdersFacade.h"
#include "facade/SessionFacade.h"
#include "support/Decimal.h"
#include "support/Formatter.h"
#include "support/LanguageIds.h"
#include "support/LenientText.h"

#include <QDialog>
#include <QTableView>

using namespace DetailSessionRecords;

namespace {

QString text(const char *key)
{
    return appText(QString::fromLatin1(key));
}

QString orEmpty(const QString &s)
{
    // Turns a null string into an empty, non-null one. Any non-null string passes through
    // unchanged.
    return s.isNull() ? QString("") : s;
}

// The order's quantity in its plain decimal form ("1.50" shows as 1.5).
QString plainQuantity(const QString &quantity)
{
    // Falls back to the original text, with null turned into empty, when the text does not parse
    // or parses to NaN.
    const std::optional<Decimal> d = Decimal::parse(quantity.trimmed());
    return d && !d->isNaN() ? d->toString() : orEmpty(quantity);
}

} // namespace

// The words are spelled out from the same short figure string that is shown, so the digits and the
// words agree.
QString DetailWindowController::amountWithWords(double amount)
{
    const QString figure = shortDecimal(amount);
    return QStringLiteral("%1 (%2)").arg(figure, Formatter::spelloutFromString(figure));
}

// Picks the open or executed positions by the view type. Until a position id is pinned, it uses
// orderIndex_ as a row into that list.
std::shared_ptr<Order> DetailWindowController::receiptOrder() const
{
    if (!hasSession())
        return nullptr;
    const OrdersFacade &desk = SessionFacade::shared().orders();
    const QList<OrderPtr> orders =
        detailViewType_ == ExecutedPositionReceipt ? desk.executedPositions() : desk.openPositions();
    // Once opened, the receipt stays with its position, wherever the list has moved it since.
    if (!receiptPositionId_.isNull()) {
        for (const OrderPtr &o : orders)
            if (o && o->OpenPositionId == receiptPositionId_)
                return o;
        // If the pinned position is no longer in the list, the result is null. It never falls back
        // to the row index.
        return nullptr;
    }
    // An index at or past the end of the list gives null.
    return orderIndex_ < uint64_t(orders.size()) ? orders.at(qsizetype(orderIndex_)) : nullptr;
}

void DetailWindowController::loadDeliveryReceiptDetails()
{
    if (detailViewType_ != OpenPositionReceipt && detailViewType_ != ExecutedPositionReceipt)
        return;
    const SessionFacade &desk = SessionFacade::shared();
    const OrderPtr order = receiptOrder();
    if (!hasSession() || !order)
        return; // the position has gone: the rows already shown stay
    // The id is pinned on the first successful load. From then on, receiptOrder finds the position
    // by its id.
    if (receiptPositionId_.isNull())
        receiptPositionId_ = orEmpty(order->OpenPositionId);

    const ItemDetailsPtr item = instrument(order->ItemCode);
    const AccountDetailsPtr account = desk.accounts().account(order->AccountNumber);
    // Without an account record, the id is read leniently from the order's account number text.
    receiptAccountId_ = account ? account->AccountId : int32_t(LenientText::longLongValue(order->AccountNumber));
    // Group settings need both the instrument and the account. Otherwise marginForOneLot receives
    // a null settings pointer.
    const GroupInstrumentsPtr settings = item && account ? groupInstrument(*item, account->AccountId) : nullptr;

    // Only the bank account fetched for this receipt's own account is shown.
    const DataServerResultStore *results = desk.dataServer().results();
    const BankDetailsPtr bank = results ? results->bankDetails() : nullptr;
    // The bank record counts only when three things hold. A request has been made (the serial is
    // non-zero), it was made for this receipt's account, and the record's serial is not older than
    // that request. A reply fetched for another receipt therefore shows nothing.
    const bool ownBank = bank && bankDetailsSerial_ != 0 && bank->requestedAccountId == receiptAccountId_
        && bank->requestSerial >= bankDetailsSerial_;

    const double quantity = LenientText::doubleValue(order->OrderQty);
    const double price = LenientText::doubleValue(order->OrderPrice);
    const double contractSize = item ? item->ContractSize : 0;
    // For example, 2 lots of contract size 100 at price 1.25 give a total cost of 250. A missing
    // instrument makes the contract size, and so the total, 0.
    const double totalCost = quantity * contractSize * price;
    const double margin = OrdersFacade::marginForOneLot(settings.get(), *order, item.get()) * quantity;

    // There are fourteen labels and fourteen values, paired by position, so the two lists must be
    // kept in the same order.
    const QStringList labels{text(LanguageIds::k0380), text(LanguageIds::k0239), text(LanguageIds::k30810),
                             text(LanguageIds::k30811), text(LanguageIds::k0317), text(LanguageIds::k0125),
                             text(LanguageIds::k0340), text(LanguageIds::k0027), text(LanguageIds::k0232),
                             text(LanguageIds::k30812), text(LanguageIds::k0274), text(LanguageIds::k0137),
                             text(LanguageIds::k30813), text(LanguageIds::k0483)};
    const QStringList values{
        account ? QString::number(account->AccountId) : orEmpty(order->AccountNumber),
        account ? orEmpty(account->AccountName) : QString(""),
        ownBank ? orEmpty(bank->BankName) : QString(""),
        ownBank && bank->BankAccountNumber > 0 ? QString::number(bank->BankAccountNumber) : QString(""),
        orEmpty(order->OpenPositionId),
        orEmpty(order->ItemCode),
        order->GetTradingModeString(order->tradingMode, false),
        plainQuantity(order->OrderQty),
        item ? Formatter::formatDecimal(price, item->DecimalPlaces) : Formatter::formatDecimal(price, 0),
        amountWithWords(totalCost),
        amountWithWords(margin),
        orEmpty(order->TransactionDateTime),
        orEmpty(order->ValueDate),
        orEmpty(order->ExpiryDate)};
    replaceRows(labels, values);
}

// Stores the serial returned by the bank details request, which loadDeliveryReceiptDetails then
// compares against the record it finds. Without an account record, no request is made and both
// fields keep their values.
void DetailWindowController::requestBankDetails()
{
    const OrderPtr order = receiptOrder();
    if (!hasSession() || !order)
        return;
    const AccountDetailsPtr account = SessionFacade::shared().accounts().account(order->AccountNumber);
    if (!account)
        return;
    receiptAccountId_ = account->AccountId;
    bankDetailsSerial_ = SessionFacade::shared().dataServer().requestBankDetails(*account);
}

TablePrintJob *DetailWindowController::print()
{
    if (!table_.view())
        return nullptr;
    // Null when the table has no view. Otherwise the print job gets that view, with the row count
    // taken from the table's labels.
    return TablePrintJob::start(window_, text(LanguageIds::k0248), {{table_.view(), uint64_t(table_.labels().size())}});
}
