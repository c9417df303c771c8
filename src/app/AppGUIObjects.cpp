/*
 * Makes and keeps the windows that exist once per run, and opens them for WindowOpener. Each get
 * method builds its controller on first call and returns that same one afterwards; the set methods
 * replace it. The opening methods first check the session, the market's instrument or the order
 * lists, then fill the controller and show it over the main window, which mainWindow_ supplies
 * anew at each opening.
 */
#include "AppGUIObjects.h"

#include "AppTexts.h"
#include "about/AboutWindowController.h"
#include "facade/MarketDataFacade.h"
#include "facade/OrdersFacade.h"
#include "facade/SessionFacade.h"
#include "facade/ShellFacade.h"
#include "instrumentdetail/AdvancedDetailWindowController.h"
#include "instrumentdetail/DetailWindowController.h"
#include "model/ItemDetails.h"
#include "model/Order.h"
#include "support/CommonAlert.h"
#include "support/LanguageIds.h"
#include "ticket/TradeTicketWindowController.h"

#include <QDialog>
#include <QWindow>

AppGUIObjects::AppGUIObjects()
{
    // Starts on: a confirmation is asked after an accepted order until something turns it off.
    showConfirmationAlert = true;
}

AppGUIObjects::~AppGUIObjects()
{
    // Cleared only when this object is the current opener, so another registered opener is left in
    // place and WindowOpener never keeps a pointer to a destroyed object.
    if (WindowOpener::current() == this)
        WindowOpener::setCurrent(nullptr);
}

TradeTicketWindowController *AppGUIObjects::getTradeTicketWindowController()
{
    if (!tradeTicket_)
        tradeTicket_ = std::make_unique<TradeTicketWindowController>();
    return tradeTicket_.get();
}

AboutWindowController *AppGUIObjects::getAboutWindowController()
{
    if (!about_)
        about_ = std::make_unique<AboutWindowController>();
    return about_.get();
}

AdvancedDetailWindowController *AppGUIObjects::getAdvancedDetailWindowController()
{
    if (!advancedDetail_)
        advancedDetail_ = std::make_unique<AdvancedDetailWindowController>();
    return advancedDetail_.get();
}

DetailWindowController *AppGUIObjects::getDeliveryReceiptController(bool executed)
{
    // A reference to the member itself, so the controller made through it is stored in the
    // open-position or executed-position slot that executed chooses.
    std::unique_ptr<DetailWindowController> &receipt = executed ? executedPositionReceipt_ : openPositionReceipt_;
    if (!receipt)
        receipt = std::make_unique<DetailWindowController>();
    return receipt.get();
}

void AppGUIObjects::setTradeTicketWindowController(std::unique_ptr<TradeTicketWindowController> controller)
{
    // Move-assignment destroys the previous controller, so any pointer handed out earlier by the
    // get method no longer points to a live object.
    tradeTicket_ = std::move(controller);
}

void AppGUIObjects::setAboutWindowController(std::unique_ptr<AboutWindowController> controller)
{
    about_ = std::move(controller);
}

// ---- Opening -----------------------------------------------------------------------------------

bool AppGUIObjects::openTradeTicket(const QString &code)
{
    const ItemDetailsPtr item = SessionFacade::shared().market().instrument(code);
    // A missing instrument or an inactive trading status shows the alert and returns false without
    // making or touching the ticket.
    if (!item || !item->isInstrumentTradingStatusActive()) {
        CommonAlert::ShowCommonAlertVieWwithMessage(appText(QString::fromLatin1(LanguageIds::k1069)),
                                                    appText(QString::fromLatin1(LanguageIds::k10980)));
        return false;
    }
    TradeTicketWindowController *ticket = getTradeTicketWindowController();
    ticket->setIsTradeTicketfromWatchlist(true);
    // The code travels to the ticket as a value under the "ItemCode" key before the ticket
    // appears.
    ticket->setValue(code, QStringLiteral("ItemCode"));
    ticket->windowDidAppear();
    ticket->runModalWindow();
    return true;
}

void AppGUIObjects::openTradeTicket()
{
    // Opens with the watchlist flag off and no ItemCode set.
    TradeTicketWindowController *ticket = getTradeTicketWindowController();
    ticket->setIsTradeTicketfromWatchlist(false);
    ticket->windowDidAppear();
    ticket->runModalWindow();
}

AdvancedDetailWindowController *AppGUIObjects::showInstrumentDetail(const QString &code)
{
    // Without a session or with an unknown code it answers null, which openInstrumentDetail turns
    // into false.
    if (!SessionFacade::shared().shell().hasSession())
        return nullptr;
    const ItemDetailsPtr item = SessionFacade::shared().market().instrument(code);
    if (!item)
        return nullptr;
    AdvancedDetailWindowController *window = getAdvancedDetailWindowController();
    // It floats above the main window, which does not own it.
    if (QWidget *main = mainWindow()) {
        // winId() creates the native window, so windowHandle() is not null for a window that has
        // not been shown yet.
        window->winId();
        if (window->windowHandle() && main->windowHandle())
            window->windowHandle()->setTransientParent(main->windowHandle());
    }
    window->runModalWindowForItem(item);
    return window;
}

DetailWindowController *AppGUIObjects::showDeliveryReceipt(const QString &openPositionId, bool executed)
{
    const OrdersFacade &desk = SessionFacade::shared().orders();
    if (!SessionFacade::shared().shell().hasSession() || openPositionId.isEmpty())
        return nullptr;
    const QList<OrderPtr> orders = executed ? desk.executedPositions() : desk.openPositions();
    qsizetype row = -1;
    // The row is the index of the first non-null order with the same OpenPositionId in the chosen
    // list; for example, a match at the second entry gives row 1.
    for (qsizetype i = 0; i < orders.size() && row < 0; ++i)
        if (orders.at(i) && orders.at(i)->OpenPositionId == openPositionId)
            row = i;
    if (row < 0)
        return nullptr;
    DetailWindowController *receipt = getDeliveryReceiptController(executed);
    receipt->setDetailViewType(executed ? DetailWindowController::ExecutedPositionReceipt
                                        : DetailWindowController::OpenPositionReceipt);
    // The receipt receives the row as text: row 1 becomes "1".
    receipt->setValue(QString::number(row), QStringLiteral("OrderIndex"));
    receipt->showWindow();
    QDialog *window = receipt->window();
    QWidget *main = mainWindow();
    // Reparenting only when the parent differs keeps a repeated opening from reparenting the
    // window again; Qt hides a widget whose parent is set, and open() shows it again.
    if (main && window->parentWidget() != main)
        window->setParent(main, Qt::Dialog);
    // A sheet over the main window: it blocks that window alone.
    window->setWindowModality(main ? Qt::WindowModal : Qt::ApplicationModal);
    // open() returns at once, unlike exec(), so the caller gets the receipt while it is still
    // standing.
    window->open();
    return receipt;
}
