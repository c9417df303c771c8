#pragma once
// The one place where a window finds the session: the narrow interface between the windows and
// the session of the current login, in groups as the windows use them. A window reads through
// the queries, acts through the commands and listens to the typed signals of its group; it never
// writes session state or builds a request itself.
//
//   SessionFacade &desk = SessionFacade::shared();
//   connect(&desk.market(), &MarketDataFacade::watchlistUpdate, this, &MyWindow::reload);
//   desk.orders().placeOrder(info, [](const OrderAnswer &answer) { ... });
//
// The groups live for the whole run and outlast every login: they always speak for the session
// the application delegate holds now (AppDelegate::shared().businessbase()), so a window binds once.
// Queries answer empty (null, 0, an empty list) before a login. Signals are raised on the main
// thread.
#include <QObject>

class AccountsFacade;
class ChartsFacade;
class ChatFacade;
class DataServerFacade;
class FundsFacade;
class MarketDataFacade;
class OrdersFacade;
class ResourcesFacade;
class ShellFacade;
class StatementFacade;

class SessionFacade : public QObject {
    Q_OBJECT
public:
    // Made on first use on the main thread and kept for the run.
    static SessionFacade &shared();

    OrdersFacade &orders() const { return *orders_; }
    AccountsFacade &accounts() const { return *accounts_; }
    MarketDataFacade &market() const { return *market_; }
    DataServerFacade &dataServer() const { return *dataServer_; }
    ShellFacade &shell() const { return *shell_; }
    FundsFacade &funds() const { return *funds_; }
    ResourcesFacade &resources() const { return *resources_; }
    StatementFacade &statement() const { return *statement_; }
    ChartsFacade &charts() const { return *charts_; }
    ChatFacade &chat() const { return *chat_; }

private:
    SessionFacade();
    OrdersFacade *orders_;
    AccountsFacade *accounts_;
    MarketDataFacade *market_;
    DataServerFacade *dataServer_;
    ShellFacade *shell_;
    FundsFacade *funds_;
    ResourcesFacade *resources_;
    StatementFacade *statement_;
    ChartsFacade *charts_;
    ChatFacade *chat_;
};
