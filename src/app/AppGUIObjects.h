#pragma once
// The holder of the windows that exist once per run and open from several places: the trade
// ticket and the about window, each made on first request and kept to the end. It also
// carries the core's switch that asks for a confirmation after an accepted order.
#include "session/AppDelegate.h"

#include <memory>

class AboutWindowController;
class AdvancedDetailWindowController;
class DetailWindowController;
class TradeTicketWindowController;

class AppGUIObjects : public GUIObjects {
public:
    AppGUIObjects();
    ~AppGUIObjects() override;

    TradeTicketWindowController *getTradeTicketWindowController();
    AboutWindowController *getAboutWindowController();
    // The instrument detail window, and the delivery receipts of the open and of the executed
    // positions (one each).
    AdvancedDetailWindowController *getAdvancedDetailWindowController();
    DetailWindowController *getDeliveryReceiptController(bool executed);

    // Plain reads: never make a window.
    TradeTicketWindowController *tradeTicketWindowController() const { return tradeTicket_.get(); }
    AboutWindowController *aboutWindowController() const { return about_.get(); }

    void setTradeTicketWindowController(std::unique_ptr<TradeTicketWindowController> controller);
    void setAboutWindowController(std::unique_ptr<AboutWindowController> controller);

private:
    std::unique_ptr<TradeTicketWindowController> tradeTicket_;
    std::unique_ptr<AboutWindowController> about_;
    std::unique_ptr<AdvancedDetailWindowController> advancedDetail_;
    std::unique_ptr<DetailWindowController> openPositionReceipt_;
    std::unique_ptr<DetailWindowController> executedPositionReceipt_;
};
