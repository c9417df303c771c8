/*
 * Owns the six table controllers and passes each panel-wide call on to them in tab order. The
 * constructor makes the tables follow the current session's stores, applies the stored font size
 * and reloads them all. Each successful login repeats the follow and the reload, because the new
 * session brings new stores. refreshLiveColumns runs on every clock beat and rechecks the font
 * size each time, so a changed preference reaches the tables at the next beat.
 */
#include "positions/PositionsPanel.h"

#include "positions/CancelledOrderTableController.h"
#include "positions/ExecutedPositionTableController.h"
#include "positions/JournalTableController.h"
#include "positions/OpenPositionTableController.h"
#include "positions/PendingOrderTableController.h"
#include "positions/SettledPositionTableController.h"
#include "widgets/OrderTableView.h"
#include "facade/OrdersFacade.h"
#include "facade/SessionFacade.h"
#include "facade/ShellFacade.h"
#include "sheets/CloseAllWindowController.h"
#include "support/DefaultsKeys.h"
#include "support/PreferenceManager.h"

#include <QSettings>

PositionsPanel::PositionsPanel(QObject *parent)
    : QObject(parent), open_(new OpenPositionTableController), pending_(new PendingOrderTableController),
      settled_(new SettledPositionTableController), cancelled_(new CancelledOrderTableController),
      executed_(new ExecutedPositionTableController), journal_(new JournalTableController),
      settings_(std::make_unique<QSettings>())
{
    // The main window's tab order.
    controllers_ = {open_, pending_, settled_, cancelled_, executed_, journal_};
    followSession();
    // A new login brings a new session with stores of its own.
    connect(&SessionFacade::shared().shell(), &ShellFacade::loginSuccess, this, [this] {
        // Following comes before the reload, so the reload and later store signals both belong to
        // the new session.
        followSession();
        reloadAll();
    });
    applyFontSize();
    reloadAll();
    // The open-positions table asks for close-all; the panel owns that sheet.
    connect(open_, &OpenPositionTableController::closeAllRequested, this, &PositionsPanel::closeAllPositions);
}

void PositionsPanel::closeAllPositions()
{
    // With no open positions, no sheet opens.
    if (SessionFacade::shared().orders().openPositions().isEmpty())
        return;
    // The sheet is made once, over the open table's top-level window, and reused.
    if (!closeAll_)
        closeAll_ = new CloseAllWindowController(open_->window());
    closeAll_->windowDidAppear();
    closeAll_->showSheet();
}

PositionsPanel::~PositionsPanel() = default;

void PositionsPanel::followSession()
{
    for (OrderTableController *c : std::as_const(controllers_))
        c->followSession();
}

QList<QTableView *> PositionsPanel::tableViews() const
{
    QList<QTableView *> views;
    for (OrderTableController *c : controllers_)
        views.append(c->tableView());
    return views;
}

void PositionsPanel::reloadAll()
{
    // reloadNow runs at once for all six tables in one turn, bypassing each table's reload queue.
    for (OrderTableController *c : std::as_const(controllers_))
        c->reloadNow();
}

void PositionsPanel::refreshLiveColumns(const ClockBeat &beat)
{
    // The font size is checked before the live columns on every beat; applyFontSize does nothing
    // when the size is unchanged.
    applyFontSize();
    for (OrderTableController *c : std::as_const(controllers_))
        c->refreshLiveColumns(beat);
}

int PositionsPanel::storedFontSize() const
{
    const int64_t size =
        PreferenceManager::getFontSizeInfoForKey(*settings_, QString::fromLatin1(DefaultsKeys::kPositionsFontSize));
    // Only 1 to 99 is accepted: a stored 150, 0 or a negative value gives kDefaultFontSize.
    return size > 0 && size < 100 ? int(size) : int(PreferenceManager::kDefaultFontSize);
}

void PositionsPanel::applyFontSize()
{
    const int size = storedFontSize();
    // fontSize_ starts at 0, outside the accepted range, so the first call always sets the tables'
    // size.
    if (size == fontSize_)
        return;
    fontSize_ = size;
    for (OrderTableController *c : std::as_const(controllers_))
        c->setCellFontSize(size);
}

void PositionsPanel::setDataLive(bool live)
{
    // Each table passes the flag to its model only when that model is an OrderTableModel.
    for (OrderTableController *c : std::as_const(controllers_))
        c->setDataLive(live);
}
