// The main window's watchlist command.
#include "mainwindow/MainWindowController.h"

#include "watchlist/AddRemoveWindowController.h"

// The chooser is made on first use and kept, so each later click shows the same one again.
void MainWindowController::AddRemoveSymbolstoWatchlistClicked()
{
    if (!addremoveWindowController)
        addremoveWindowController = new AddRemoveWindowController(this);
    addremoveWindowController->showWindow();
    addremoveWindowController->open();
}
