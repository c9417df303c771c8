#pragma once
// How a window asks for another window to open without knowing the window or who keeps it: the
// shell installs the one opener, and a window that offers "Trade", "Details" or a receipt asks
// it. So no window includes another family's window or reaches the shell.
#include <QString>

class WindowOpener {
public:
    // The trade ticket on an instrument of the watchlist; false, with the user told why, when the
    // instrument cannot be traded now or there is no session.
    virtual bool openTradeTicket(const QString &code) = 0;
    // The trade ticket on the instrument it chooses itself (the main window's button).
    virtual void openTradeTicket() = 0;
    // The floating instrument detail window; false when the session has no such instrument.
    virtual bool openInstrumentDetail(const QString &code) = 0;
    // The delivery receipt of a position the open (or, with `executed`, the executed) positions
    // show, as a sheet over the main window; false when they do not show it.
    virtual bool openDeliveryReceipt(const QString &openPositionId, bool executed) = 0;

    // The shell's opener; null while there is none (a window alone under test).
    static WindowOpener *current();
    static void setCurrent(WindowOpener *opener);

protected:
    ~WindowOpener() = default;
};
