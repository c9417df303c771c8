/*
 * Creates the single SessionFacade together with its ten group objects, each given the facade as
 * its Qt parent so the object tree owns them.
 */
#include "facade/SessionFacade.h"

#include "facade/AccountsFacade.h"
#include "facade/ChartsFacade.h"
#include "facade/ChatFacade.h"
#include "facade/DataServerFacade.h"
#include "facade/FundsFacade.h"
#include "facade/MarketDataFacade.h"
#include "facade/OrdersFacade.h"
#include "facade/ResourcesFacade.h"
#include "facade/ShellFacade.h"
#include "facade/StatementFacade.h"

SessionFacade &SessionFacade::shared()
{
    // Kept for the whole run: windows connect to its groups once and never see it go.
    static SessionFacade *facade = new SessionFacade;
    // A function-local static is initialized once, on the first call, and since C++11 that
    // initialization is thread-safe.
    return *facade;
}

SessionFacade::SessionFacade()
    : orders_(new OrdersFacade(this)), accounts_(new AccountsFacade(this)), market_(new MarketDataFacade(this)),
      dataServer_(new DataServerFacade(this)), shell_(new ShellFacade(this)),
      funds_(new FundsFacade(this)), resources_(new ResourcesFacade(this)), statement_(new StatementFacade(this)),
      charts_(new ChartsFacade(this)), chat_(new ChatFacade(this))
{
}
