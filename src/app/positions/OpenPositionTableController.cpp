/*
 * Drives the open-positions table. The constructor attaches a model fed from the session's open
 * positions, builds the four row-menu items, and routes their triggers and closing-price clicks to
 * the row actions. It also lays out the totals label and the close-all button. Before each menu
 * opening, prepareRowMenu reads the position's rights through rightsOf. The close, modify and
 * offset actions each create their sheet once over the main window and reuse it afterwards.
 */
#include "positions/OpenPositionTableController.h"

#include "AppTexts.h"
#include "support/LanguageIds.h"
#include "positions/OpenPositionTableModel.h"
#include "widgets/OrderTableView.h"
#include "facade/AccountsFacade.h"
#include "facade/MarketDataFacade.h"
#include "facade/OrdersFacade.h"
#include "facade/SessionFacade.h"
#include "model/AccountStore.h"
#include "model/OrderStore.h"
#include "model/AccountDetails.h"
#include "model/GroupDetails.h"
#include "model/ItemDetails.h"
#include "sheets/ClosendCancelPositionWindowController.h"
#include "sheets/ModifyPositionWindowController.h"
#include "sheets/OffsetPositionWindowController.h"
#include "support/CommonAlert.h"
#include "support/LenientText.h"
#include "widgets/WindowOpener.h"

#include <QApplication>

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {
// Titles of the row menu's items: modify, close, offset, delivery receipt.
const char *const kRowMenuKeys[] = {LanguageIds::k0244, LanguageIds::k0245, LanguageIds::k0247, LanguageIds::k0248};
// These values index the menu's actions, so they must follow the order in which kRowMenuKeys adds
// the items.
enum RowMenuItem { kModify, kClose, kOffset, kDeliveryReceipt };

// Bits of the group's settings for an instrument, and of the order types of accounts and instruments.
constexpr int32_t kBuyAllowed = 0x01, kSellAllowed = 0x02, kDeliveryReceiptOffered = 0x04;
// These bits are tested against the order types of accounts and instruments, not the group
// settings, so 0x02 and 0x04 here do not mean sell and delivery.
constexpr int32_t kTakeProfit = 0x02, kStopLoss = 0x04, kCloseOffered = 0x20;

// What the rules read of a position; a missing record reads as zero.
struct PositionRights {
    OrderPtr position;
    int32_t groupSettings = 0;
    int32_t accountTypes = 0;
    int32_t itemTypes = 0;
};

// Finds the position, then its instrument and account, then the account's group and that group's
// settings for the instrument. Each missing link leaves the later fields at zero. An empty id or a
// position that is no longer open gives a null position.
PositionRights rightsOf(const QString &id)
{
    PositionRights r;
    const SessionFacade &desk = SessionFacade::shared();
    if (id.isEmpty())
        return r;
    for (const OrderPtr &o : desk.orders().openPositions())
        if (o && o->OpenPositionId == id) {
            r.position = o;
            break;
        }
    if (!r.position)
        return r;
    const ItemDetailsPtr item = desk.market().instrument(r.position->ItemCode);
    const AccountDetailsPtr account = desk.accounts().account(r.position->AccountNumber);
    r.itemTypes = item ? item->availableOrderTypes : 0;
    r.accountTypes = account ? account->availableOrderTypes : 0;
    const GroupDetailsPtr group = account ? desk.accounts().groupOf(*account) : nullptr;
    const GroupInstrumentsPtr settings =
        group && item ? group->GroupInstrumentCollection.value(item->InstrumentId) : nullptr;
    r.groupSettings = settings ? settings->availableOrderSettings : 0;
    return r;
}

// Both bits are needed: settings of 0x05 (buy and delivery) fail here, which is what leads
// prepareRowMenu to the delivery-receipt branch.
bool buysAndSells(const PositionRights &r)
{
    return (r.groupSettings & kBuyAllowed) && (r.groupSettings & kSellAllowed);
}

// Whether another shown position of the same account, instrument and delivery mode is on the
// other side.
bool hasOppositePosition(const Order &position)
{
    // A match needs the same account, instrument and delivery mode with a different trading mode,
    // so the position never matches itself.
    for (const OrderPtr &o : SessionFacade::shared().orders().openPositions())
        if (o && o->AccountNumber == position.AccountNumber && o->ItemCode == position.ItemCode
            && o->deliveryMode == position.deliveryMode && o->tradingMode != position.tradingMode)
            return true;
    return false;
}
} // namespace

OpenPositionTableController::OpenPositionTableController(QWidget *parent)
    : OrderTableController(OrderTable::OpenPositions, parent),
      model_(new OpenPositionTableModel(this)), closeAllButton_(new QPushButton(this))
{
    setObjectName(QStringLiteral("openPositionTableController"));
    tableView()->setObjectName(QStringLiteral("openPositionTableView"));
    model_->setRowSource([] {
        return SessionFacade::shared().orders().openPositions();
    });
    attachModel(model_);
    for (const char *key : kRowMenuKeys) {
        QAction *item = tableView()->rowMenu()->addAction(appText(QString::fromLatin1(key)));
        item->setObjectName(QString::fromLatin1(key));
    }
    const QList<QAction *> items = tableView()->rowMenu()->actions();
    // The id is read when an action fires, so it names the row of the last click rather than any
    // row known at construction.
    const auto clicked = [this] { return tableView()->clickedRecordId(); };
    connect(items.at(kModify), &QAction::triggered, this, [this, clicked] { modifyBracketOrderButtonClicked(clicked()); });
    connect(items.at(kClose), &QAction::triggered, this, [this, clicked] { closePositionButtonClicked(clicked()); });
    connect(items.at(kOffset), &QAction::triggered, this, [this, clicked] { offsetPositionButtonClicked(clicked()); });
    // The receipt opens only when there is a current window opener and a clicked row; otherwise
    // the click does nothing.
    connect(items.at(kDeliveryReceipt), &QAction::triggered, this, [clicked] {
        WindowOpener *opener = WindowOpener::current();
        if (opener && !clicked().isEmpty())
            opener->openDeliveryReceipt(clicked(), false);
    });
    tableView()->setRowMenuPreparer([this](QMenu *menu, const QString &id) { prepareRowMenu(menu, id); });
    // This signal is connected back to closePositionButtonClicked below, so outside listeners see
    // the same request that the table acts on.
    connect(tableView(), &OrderTableView::recordClicked, this, [this](const QString &id, const QString &column) {
        if (!id.isEmpty() && column == QLatin1String(OpenPositionTableModel::CURRENTPRICE_OP))
            emit closePositionRequested(id);
    });
    connect(this, &OpenPositionTableController::closePositionRequested, this,
            &OpenPositionTableController::closePositionButtonClicked);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 4, 2);
    bar->addWidget(addStatusLabel(), 1);
    closeAllButton_->setObjectName(QStringLiteral("closeAllButton"));
    closeAllButton_->setText(appText(LanguageIds::k0243));
    closeAllButton_->setEnabled(false);
    // Close-all starts disabled and, after each reload, is enabled only while the model has rows.
    connect(model_, &OrderTableModel::reloaded, this, [this] { closeAllButton_->setEnabled(model_->rowCount() > 0); });
    connect(closeAllButton_, &QPushButton::clicked, this, &OpenPositionTableController::closeAllRequested);
    bar->addWidget(closeAllButton_);
    layout_->addLayout(bar);
    connect(model_, &OrderTableModel::reloaded, this, &OpenPositionTableController::updateStatusLabel);
    connect(model_, &OrderTableModel::liveColumnsRefreshed, this, &OpenPositionTableController::updateStatusLabel);
    updateStatusLabel();
}

void OpenPositionTableController::reloadNow()
{
    model_->reload();
}

void OpenPositionTableController::refreshLiveColumns(const ClockBeat &beat)
{
    model_->refreshLiveColumns(beat);
}

void OpenPositionTableController::updateStatusLabel()
{
    statusLabel()->setText(model_->totalsText());
}

QList<const StoreEvents *> OpenPositionTableController::followedStores() const
{
    const SessionFacade &desk = SessionFacade::shared();
    return {desk.orders().openPositionStore(), desk.accounts().accountStore()};
}

void OpenPositionTableController::recordsUpdated()
{
    // The totals are the clock's: they show the change at the next beat even if no reload has
    // come by then.
    model_->markFiguresChanged();
    scheduleReload();
}

void OpenPositionTableController::prepareRowMenu(QMenu *menu, const QString &id) const
{
    // Every item starts hidden, so each early return leaves an empty menu: when a modal sheet is
    // up, no row is clicked, fewer than four items exist, or the position is gone.
    const QList<QAction *> items = menu->actions();
    for (QAction *item : items)
        item->setVisible(false);
    if (QApplication::activeModalWidget() || id.isEmpty() || items.size() <= kDeliveryReceipt)
        return;
    const PositionRights r = rightsOf(id);
    if (!r.position)
        return;
    // Example: group 0x03, account types 0x22, item types 0x20 shows close but not modify, because
    // the item has neither 0x02 nor 0x04.
    if (buysAndSells(r)) {
        items.at(kModify)->setVisible((r.accountTypes & (kTakeProfit | kStopLoss)) && (r.itemTypes & (kTakeProfit | kStopLoss)));
        items.at(kClose)->setVisible((r.accountTypes & kCloseOffered) && (r.itemTypes & kCloseOffered));
    } else if ((r.groupSettings & kDeliveryReceiptOffered) && (r.groupSettings & kBuyAllowed)) {
        items.at(kDeliveryReceipt)->setVisible(true);
    }
    // Offset ignores the group's rights and shows whenever an opposite position exists.
    items.at(kOffset)->setVisible(hasOppositePosition(*r.position));
}

void OpenPositionTableController::closePositionButtonClicked(const QString &id)
{
    const PositionRights r = rightsOf(id);
    if (!r.position || !buysAndSells(r))
        return;
    double closing = 0;
    // Adds up the pending orders that close this position. If they already cover its remaining
    // quantity, for example two pending closes of 1 against a remaining 2, an alert replaces the
    // sheet.
    for (const OrderPtr &o : SessionFacade::shared().orders().pendingOrders())
        if (o && o->LiqudateOrderNumber == id)
            closing += LenientText::doubleValue(o->OrderQty);
    if (closing == LenientText::doubleValue(r.position->RemainingQty)) {
        CommonAlert::ShowCommonAlertVieWwithMessage(appText(LanguageIds::k1055), appText(LanguageIds::k10980));
        return;
    }
    // The sheet is created once with the main window as parent and kept, so later closes reuse it.
    if (!closendcancelPositionWindowController)
        closendcancelPositionWindowController = new ClosendCancelPositionWindowController(window());
    ClosendCancelPositionWindowController *sheet = closendcancelPositionWindowController;
    sheet->setCloseorcancelOrder(ClosendCancelPositionWindowController::kClose);
    sheet->setValue(id, QStringLiteral("OrderIndex"));
    sheet->StartTimerandNotification();
    sheet->windowDidAppear();
    sheet->showSheet();
}

void OpenPositionTableController::modifyBracketOrderButtonClicked(const QString &id)
{
    // Unlike close, modify and offset check only for an empty id, not the position's rights.
    if (id.isEmpty())
        return;
    if (!modifyPositionWindowController)
        modifyPositionWindowController = new ModifyPositionWindowController(window());
    ModifyPositionWindowController *sheet = modifyPositionWindowController;
    sheet->setEditOrder(ModifyPositionWindowController::kPosition);
    sheet->setValue(id, QStringLiteral("OrderIndex"));
    sheet->StartTimerandNotification();
    sheet->windowDidAppear();
    sheet->showSheet();
}

void OpenPositionTableController::offsetPositionButtonClicked(const QString &id)
{
    if (id.isEmpty())
        return;
    if (!offsetPositionWindowController)
        offsetPositionWindowController = new OffsetPositionWindowController(window());
    OffsetPositionWindowController *sheet = offsetPositionWindowController;
    sheet->setValue(id, QStringLiteral("OrderIndex"));
    // Offset opens through showWindow instead of the timer call that the other two sheets make.
    sheet->showWindow();
    sheet->windowDidAppear();
    sheet->showSheet();
}
