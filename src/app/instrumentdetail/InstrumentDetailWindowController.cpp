/*
 * Opens the two market-watch detail windows through the desktop application's window holder.
 * showForInstrument looks the code up in the session's market data and sets the shared advanced
 * detail window as a transient child of the main window. It then runs that window for the
 * instrument. showDeliveryReceipt finds the row of the position id in the open or executed
 * positions and hands that row to the receipt controller as "OrderIndex". It then opens the
 * controller's dialog over the main window. Both return null when the delegate is not the desktop
 * one, there is no session, or the item or position is missing.
 */
#include "instrumentdetail/InstrumentDetailWindowController.h"

#include "AppGUIObjects.h"
#include "DesktopAppDelegate.h"
#include "instrumentdetail/AdvancedDetailWindowController.h"
#include "instrumentdetail/DetailWindowController.h"
#include "model/ItemDetails.h"
#include "model/Order.h"
#include "facade/MarketDataFacade.h"
#include "facade/OrdersFacade.h"
#include "facade/SessionFacade.h"
#include "facade/ShellFacade.h"

#include <QDialog>
#include <QWindow>

namespace {

DesktopAppDelegate *desktop()
{
    // Null when the shared delegate is any other kind of AppDelegate.
    return dynamic_cast<DesktopAppDelegate *>(&AppDelegate::shared());
}

} // namespace

AdvancedDetailWindowController *InstrumentDetailWindowController::showForInstrument(const QString &code)
{
    DesktopAppDelegate *app = desktop();
    if (!app || !SessionFacade::shared().shell().hasSession())
        return nullptr;
    const ItemDetailsPtr item = SessionFacade::shared().market().instrument(code);
    if (!item)
        return nullptr;
    AdvancedDetailWindowController *window = app->appGuiObjects()->getAdvancedDetailWindowController();
    // It floats above the main window, which does not own it.
    if (QWidget *main = app->mWindowController()) {
        // Calling winId creates the native window, so windowHandle can return a handle for the
        // transient parent to be set on.
        window->winId();
        if (window->windowHandle() && main->windowHandle())
            window->windowHandle()->setTransientParent(main->windowHandle());
    }
    window->runModalWindowForItem(item);
    return window;
}

DetailWindowController *InstrumentDetailWindowController::showDeliveryReceipt(const QString &openPositionId,
                                                                              bool executed)
{
    DesktopAppDelegate *app = desktop();
    const OrdersFacade &desk = SessionFacade::shared().orders();
    if (!app || !SessionFacade::shared().shell().hasSession() || openPositionId.isEmpty())
        return nullptr;
    const QList<OrderPtr> orders = executed ? desk.executedPositions() : desk.openPositions();
    qsizetype row = -1;
    // The first match ends the search, so a later row with the same id is never chosen.
    for (qsizetype i = 0; i < orders.size() && row < 0; ++i)
        if (orders.at(i) && orders.at(i)->OpenPositionId == openPositionId)
            row = i;
    if (row < 0)
        return nullptr;
    DetailWindowController *receipt = app->appGuiObjects()->getDeliveryReceiptController(executed);
    receipt->setDetailViewType(executed ? DetailWindowController::ExecutedPositionReceipt
                                        : DetailWindowController::OpenPositionReceipt);
    // The row is an index into the same open or executed list that the receipt reads for the view
    // type set just above.
    receipt->setValue(QString::number(row), QStringLiteral("OrderIndex"));
    receipt->showWindow();
    QDialog *window = receipt->window();
    QWidget *main = app->mWindowController();
    // Reparenting with Qt::Dialog keeps the receipt a separate dialog window while the main window
    // owns it.
    if (main && window->parentWidget() != main)
        window->setParent(main, Qt::Dialog);
    // A sheet over the main window: it blocks that window alone.
    window->setWindowModality(main ? Qt::WindowModal : Qt::ApplicationModal);
    window->open();
    return receipt;
}
