#include "AppGUIObjects.h"

#include "about/AboutWindowController.h"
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

void AppGUIObjects::setTradeTicketWindowController(std::unique_ptr<TradeTicketWindowController> controller)
{
    tradeTicket_ = std::move(controller);
}

void AppGUIObjects::setAboutWindowController(std::unique_ptr<AboutWindowController> controller)
{
    about_ = std::move(controller);
}
