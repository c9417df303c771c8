#include "AppGUIObjects.h"

#include "about/AboutWindowController.h"
#include "instrumentdetail/AdvancedDetailWindowController.h"
#include "instrumentdetail/DetailWindowController.h"
#include "ticket/TradeTicketWindowController.h"

AppGUIObjects::AppGUIObjects()
{
    showConfirmationAlert = true;
}

AppGUIObjects::~AppGUIObjects() = default;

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
    std::unique_ptr<DetailWindowController> &receipt = executed ? executedPositionReceipt_ : openPositionReceipt_;
    if (!receipt)
        receipt = std::make_unique<DetailWindowController>();
    return receipt.get();
}

void AppGUIObjects::setTradeTicketWindowController(std::unique_ptr<TradeTicketWindowController> controller)
{
    tradeTicket_ = std::move(controller);
}

void AppGUIObjects::setAboutWindowController(std::unique_ptr<AboutWindowController> controller)
{
    about_ = std::move(controller);
}
