// Trading one order for several accounts: which accounts the ticket may trade its instrument
// for (also the account box's list), when the multi-account drawer is offered, its rows with
// their tick boxes, quantities and live available margin, and the per-account list of the
// request.
#include "ticket/TradeTicketWindowController.h"

#include "AppTexts.h"
#include "model/GroupDetails.h"
#include "session/BusinessBase.h"
#include "support/Decimal.h"
#include "support/LanguageIds.h"
#include "support/MessageConstants.h"
#include "support/NotificationCenter.h"
#include "ticket/MultiTradeTableModel.h"
#include "widgets/CustomComboBox.h"
#include "widgets/EditableTableHeaderCell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace {
constexpr int kMarketBit = 0x01, kTakeProfitBit = 0x02, kStopLossBit = 0x04, kLimitBit = 0x40, kStopBit = 0x80;

bool hasBit(const AccountDetails &account, const ItemDetails &item, int bits)
{
    return (account.availableOrderTypes & bits) == bits && (item.availableOrderTypes & bits) == bits;
}
} // namespace

QList<AccountDetailsPtr> TradeTicketWindowController::getAccountCollection()
{
    QList<AccountDetailsPtr> eligible;
    const BusinessBase *s = session();
    if (!s)
        return eligible;
    if (itemCode.isEmpty() && !s->selectedSymbols.isEmpty())
        itemCode = s->selectedSymbols.first();
    const ItemDetailsPtr item = s->instrumentStore().find(itemCode);
    for (const AccountDetailsPtr &account : s->getAccountCollection()) {
        if (!account || !item)
            continue;
        const int32_t status = account->tradingStatus;
        if (status == 5 || status == 2 || status == 4)
            continue;
        const GroupDetailsPtr group = s->GroupDetailCollection.value(account->GroupId);
        if (!group || !group->TradingEnabled
            || !group->GroupInstrumentCollection.contains(QString::number(item->InstrumentId)))
            continue;
        if (account->tradeAccountType < 1 || account->tradeAccountType > 3)
            continue;
        eligible.append(account);
    }
    return eligible;
}

void TradeTicketWindowController::checkMultiTradeisAvailable()
{
    const QList<AccountDetailsPtr> eligible = getAccountCollection();
    bool offered = eligible.size() >= 2;
    for (const AccountDetailsPtr &a : eligible)
        offered = offered && !(a->accountSettings & 0x1);
    multitradeButton->setVisible(offered);
    if (!offered)
        return;
    LoadMultiAccountDetails();
    tableReload();
    multitradeModel_->setHeaderTitles();
}

void TradeTicketWindowController::LoadMultiAccountDetails()
{
    multitradeAccounts.clear();
    checkPoints.clear();
    for (const AccountDetailsPtr &a : getAccountCollection())
        initializeMultiTradeClass(a);
}

void TradeTicketWindowController::initializeMultiTradeClass(const AccountDetailsPtr &account)
{
    if (DeviationCheckBox->isChecked() && !(account->accountSettings & 0x2))
        return;
    auto row = std::make_shared<MultiTrade>();
    row->accountDet = account;
    multitradeAccounts.append(row);
}

void TradeTicketWindowController::checkandloadOrderTypesforMultiAccount(const QString &orderTypeName)
{
    if (!toggleMultiTrade || !windowLoaded_)
        return;
    multitradeAccounts.clear();
    checkPoints.clear();
    int bit = 0;
    if (orderTypeName == QLatin1String(MARKET_OT))
        bit = kMarketBit;
    else if (orderTypeName == QLatin1String(LIMIT_OT))
        bit = kLimitBit;
    else if (orderTypeName == QLatin1String(STOP_OT))
        bit = kStopBit;
    int brackets = 0;
    if (TakeProfitCheckBox->isChecked())
        brackets |= kTakeProfitBit;
    if (StopLossCheckBox->isChecked())
        brackets |= kStopLossBit;
    if (bit && itemDetails)
        for (const AccountDetailsPtr &a : getAccountCollection())
            if (hasBit(*a, *itemDetails, bit) && hasBit(*a, *itemDetails, brackets))
                initializeMultiTradeClass(a);
    multitradeModel_->reload();
}

void TradeTicketWindowController::tableReload()
{
    multitradeTableView->clearSelection();
    multitradeModel_->reload();
}

void TradeTicketWindowController::DisableControlsonMultiTrade()
{
    AccountComboBox->setEnabled(!toggleMultiTrade);
    QuantityComboBox->setEnabled(!toggleMultiTrade);
    if (toggleMultiTrade)
        multiAccountSelectAllCheckBox->setChecked(false);
}

void TradeTicketWindowController::setDefaultWindow()
{
    if (toggleMarketDepth && rightDrawer->isVisibleTo(this)) {
        setDrawerOpen(rightDrawer, false);
        toggleMarketDepth = false;
    }
    if (toggleMultiTrade && leftDrawer->isVisibleTo(this)) {
        setDrawerOpen(leftDrawer, false);
        toggleMultiTrade = false;
    }
    DisableControlsonMultiTrade();
}

void TradeTicketWindowController::RefreshMultiTradeTableview()
{
    BusinessBase *s = session();
    if (!toggleMultiTrade || !s)
        return;
    for (const MultiTradePtr &row : std::as_const(multitradeAccounts))
        s->calcAccountDetails(row->accountDet->AccountId);
    multitradeModel_->marginsChanged();
}

bool TradeTicketWindowController::CheckMultiTradeValidation()
{
    if (!checkPoints.isEmpty())
        return false;
    alert(text(LanguageIds::k3024));
    return true;
}

QString TradeTicketWindowController::GenerateMultiTradeOrderDetails() const
{
    const BusinessBase *s = session();
    const int64_t requestId = s ? s->nextRequestId() : 1;
    QString details;
    for (const MultiTradePtr &row : checkPoints)
        details += QString::asprintf("%d%c%f%c%lld%c", row->accountDet->AccountId, MessageInnerTagSeperatortw,
                                     row->quantity, MessageInnerTagSeperatortw, static_cast<long long>(requestId),
                                     MessageInnerTagSeperatorthr);
    return details;
}

void TradeTicketWindowController::QuantitySelectedAtIndex(int row, const QString &quantity)
{
    if (row < 0 || row >= multitradeAccounts.size())
        return;
    const double value = quantity.toDouble(); // anything but a number counts as 0
    multitradeAccounts[row]->quantity = std::isfinite(value) ? value : 0;
    multitradeModel_->reload();
    double total = 0;
    for (const MultiTradePtr &r : std::as_const(multitradeAccounts))
        total += r->quantity;
    QuantityComboBox->setEditText(Decimal::fromDouble(total).toString());
    calculateContarctValueforQuantity(quantityNumber());
}

void TradeTicketWindowController::hitCheckbox(int row)
{
    if (row < 0 || row >= multitradeAccounts.size())
        return;
    multiAccountSelectAllCheckBox->setChecked(false);
    const MultiTradePtr &r = multitradeAccounts.at(row);
    if (checkPoints.contains(r))
        checkPoints.removeAll(r);
    else
        checkPoints.append(r);
}

void TradeTicketWindowController::selectAllMultiAccountCheckBoxClicked()
{
    checkPoints.clear();
    if (multiAccountSelectAllCheckBox->isChecked())
        checkPoints = multitradeAccounts;
    multitradeModel_->reload();
}

void TradeTicketWindowController::doubleClickInTableViewHeader(int section)
{
    if (checkPoints.size() < 2 || section != MultiTradeTableModel::kQuantityColumn)
        return;
    if (auto *header = qobject_cast<EditableTableHeaderCell *>(multitradeTableView->horizontalHeader()))
        header->beginEditing(section);
}

void TradeTicketWindowController::TableHeaderEdited(const Notification &notification)
{
    const double value = notification.objectAs<QString>().toDouble();
    for (const MultiTradePtr &r : std::as_const(checkPoints))
        r->quantity = std::isfinite(value) ? value : 0;
    multitradeModel_->reload();
    double total = 0;
    for (const MultiTradePtr &r : std::as_const(checkPoints))
        total += r->quantity;
    QuantityComboBox->setEditText(Decimal::fromDouble(total).toString());
    calculateContarctValueforQuantity(quantityNumber());
}
