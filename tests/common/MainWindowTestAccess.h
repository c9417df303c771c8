#pragma once
// The window tests' way to the main window's parts (its panes, figures, charts, tables and the
// account it shows), which the window keeps private. Only tests include it; the main window
// befriends it and nothing else of theirs.
#include "mainwindow/MainWindowController.h"

class MainWindowTestAccess {
public:
    explicit MainWindowTestAccess(const MainWindowController &window) : w_(window) {}

private:
    const MainWindowController &w_;

public:
// Each reads the window's own member of the same name, as it is now.
#define TT_MAIN_WINDOW_PART(name) const decltype(MainWindowController::name) &name = w_.name;
    TT_MAIN_WINDOW_PART(pieChartToggle)
    TT_MAIN_WINDOW_PART(viewMenu)
    TT_MAIN_WINDOW_PART(commandsMenu)
    TT_MAIN_WINDOW_PART(account)
    TT_MAIN_WINDOW_PART(mainToolbar)
    TT_MAIN_WINDOW_PART(mainTabView)
    TT_MAIN_WINDOW_PART(watchlistTabView)
    TT_MAIN_WINDOW_PART(NetworkStatusIndicatorImage)
    TT_MAIN_WINDOW_PART(ConnectionStatusTextField)
    TT_MAIN_WINDOW_PART(ConnectionStatusImage)
    TT_MAIN_WINDOW_PART(ServerTimeTextField)
    TT_MAIN_WINDOW_PART(AccountIdTextField)
    TT_MAIN_WINDOW_PART(BalanceTextField)
    TT_MAIN_WINDOW_PART(ProfitLossTextField)
    TT_MAIN_WINDOW_PART(AvailableMarginTextField)
    TT_MAIN_WINDOW_PART(UsedMarginTextField)
    TT_MAIN_WINDOW_PART(equityTextField)
    TT_MAIN_WINDOW_PART(notLiveTextField)
    TT_MAIN_WINDOW_PART(MainWindowCharts)
    TT_MAIN_WINDOW_PART(ChartViews)
    TT_MAIN_WINDOW_PART(openPositionSplitView)
    TT_MAIN_WINDOW_PART(watchlistSplitView)
    TT_MAIN_WINDOW_PART(pieChartController)
    TT_MAIN_WINDOW_PART(positionsPanel)
    TT_MAIN_WINDOW_PART(watchlistTableController)
    TT_MAIN_WINDOW_PART(advancedWatchlistTableController)
    TT_MAIN_WINDOW_PART(addremoveWindowController)
    TT_MAIN_WINDOW_PART(accountsTableController)
    TT_MAIN_WINDOW_PART(newsTableController)
    TT_MAIN_WINDOW_PART(tableViews)
    TT_MAIN_WINDOW_PART(leftFrameWidth)
#undef TT_MAIN_WINDOW_PART
};

namespace tt::test {

inline MainWindowTestAccess mainParts(const MainWindowController &window)
{
    return MainWindowTestAccess(window);
}
// Through a pointer of any kind (raw, owning, guarded).
template <typename Pointer>
MainWindowTestAccess mainParts(const Pointer &window)
{
    return MainWindowTestAccess(*window);
}

} // namespace tt::test
