#pragma once
// The openers of the market-watch detail windows, for the windows that offer them (the
// watchlist, the positions tables): the floating instrument detail window for an instrument of
// the session, and the delivery receipt of a position as a sheet over the main window. Both
// windows are made on first use and kept by the application's window holder.
#include <QString>

class AdvancedDetailWindowController;
class DetailWindowController;

class InstrumentDetailWindowController {
public:
    // Opens (or re-opens) the instrument detail window; null when the session has no such
    // instrument.
    static AdvancedDetailWindowController *showForInstrument(const QString &code);
    // Opens the delivery receipt of the position with this id from the open positions (or, with
    // `executed`, the executed positions) as the tables show them; null when it is not there.
    static DetailWindowController *showDeliveryReceipt(const QString &openPositionId, bool executed = false);
};
