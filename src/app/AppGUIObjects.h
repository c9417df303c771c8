#pragma once
// The holder of the windows that exist once per run and open from several places: the trade
// ticket, the about window, the instrument detail window and the delivery receipts, each made on
// first request and kept to the end. It is the application's window opener: the windows ask it,
// through WindowOpener, for the ones they offer. It also carries the core's switch that asks for
// a confirmation after an accepted order.
#include "session/AppDelegate.h"
#include "widgets/WindowOpener.h"

#include <functional>
#include <memory>

class AboutWindowController;
class AdvancedDetailWindowController;
class DetailWindowController;
class QWidget;
class TradeTicketWindowController;

class AppGUIObjects : public GUIObjects, public WindowOpener {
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

    // The main window, over which the detail window floats and the receipts open as sheets;
    // asked at each opening, since it comes and goes with the logins.
    void setMainWindowSource(std::function<QWidget *()> source) { mainWindow_ = std::move(source); }

    // ---- Opening (WindowOpener) ----
    bool openTradeTicket(const QString &code) override;
    void openTradeTicket() override;
    bool openInstrumentDetail(const QString &code) override { return showInstrumentDetail(code) != nullptr; }
    bool openDeliveryReceipt(const QString &openPositionId, bool executed) override
    {
        return showDeliveryReceipt(openPositionId, executed) != nullptr;
    }
    // The same openings, answering the window they opened (null when none).
    AdvancedDetailWindowController *showInstrumentDetail(const QString &code);
    DetailWindowController *showDeliveryReceipt(const QString &openPositionId, bool executed = false);

private:
    QWidget *mainWindow() const { return mainWindow_ ? mainWindow_() : nullptr; }

    std::unique_ptr<TradeTicketWindowController> tradeTicket_;
    std::unique_ptr<AboutWindowController> about_;
    std::unique_ptr<AdvancedDetailWindowController> advancedDetail_;
    std::unique_ptr<DetailWindowController> openPositionReceipt_;
    std::unique_ptr<DetailWindowController> executedPositionReceipt_;
    std::function<QWidget *()> mainWindow_;
};
