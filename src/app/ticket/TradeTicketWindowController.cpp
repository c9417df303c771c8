#include "ticket/TradeTicketWindowController.h"

#include "widgets/AppTheme.h"

TradeTicketWindowController::TradeTicketWindowController(QWidget *parent)
    : QDialog(parent, Qt::Window)
{
    setObjectName(QStringLiteral("TradeTicketWindowController"));
    windowDidAppear();
}

void TradeTicketWindowController::windowDidAppear()
{
    ThemeRequest request;
    request.windows = {this};
    AppTheme::applyTheme(request, AppTheme::storedTheme());
}

void TradeTicketWindowController::runModalWindow()
{
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();
    raise();
    activateWindow();
}
