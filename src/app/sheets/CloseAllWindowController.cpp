/*
 * A sheet for closing open positions in bulk. CloseAllPositionsTableModel lists them with a tick
 * box and two live columns. The sheet keeps the ticked position ids in checkPoints, which the
 * model reads for its check states and changes through hitCheckbox. windowDidAppear subscribes to
 * bulk-close and position events, ticks every open position and starts refreshing on the market's
 * price beats. closeModal drops those subscriptions. On Close, each ticked position is validated
 * as a market order on the opposite side. Refusals are gathered into failedClosePositions and
 * shown in ClosePositionStatusWindowController, which can call createBulkClosePositions back
 * through the delegate. With no refusals, the positions are sent straight away. bulkClose events
 * then fill the status tab: a Sent event builds one row per position, and later Settled or refused
 * events recolour the matching row.
 */
#include "sheets/CloseAllWindowController.h"

#include "AppTexts.h"
#include "model/ItemDetails.h"
#include "facade/OrdersFacade.h"
#include "facade/MarketDataFacade.h"
#include "facade/SessionFacade.h"
#include "facade/WindowEvents.h"
#include "model/OrderEnums.h"
#include "support/EnumNumber.h"
#include "model/OrderStore.h"
#include "model/StoreEvents.h"
#include "sheets/ClosePositionStatusWindowController.h"
#include "support/LanguageIds.h"
#include "widgets/BidiText.h"
#include "widgets/ObjectNames.h"
#include "widgets/OrderTexts.h"

#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The index of each key here is the column number used by cellText, data and flags. Index 0 is the
// tick-box column, and headerData and columnOf read this same table.
const char *const kColumns[] = {
    CloseAllPositionsTableModel::CHECK_CA,        CloseAllPositionsTableModel::ACCOUNT_CA,
    CloseAllPositionsTableModel::POSITIONID_CA,   CloseAllPositionsTableModel::SYMBOL_CA,
    CloseAllPositionsTableModel::TYPE_CA,         CloseAllPositionsTableModel::QUANTITY_CA,
    CloseAllPositionsTableModel::ORDERPRICE_CA,   CloseAllPositionsTableModel::CURRENTPRICE_CA,
    CloseAllPositionsTableModel::UNREALIZEDPL_CA};
constexpr int kColumnCount = int(std::size(kColumns));
// The live columns, last in the row: the closing price and the P/L.
constexpr int kClosingPriceColumn = 7;
// refreshLiveColumns redraws only the range from the closing-price column to the P/L column, so
// these two columns must stay next to each other at the end of kColumns.
constexpr int kProfitLossColumn = 8;
const QString kSentColor = QStringLiteral("#26c281");     // sent and settled: (38, 194, 129)
const QString kRejectedColor = QStringLiteral("#dc3023"); // rejected: (220, 48, 35)

QList<OrderPtr> openPositions()
{
    // The positions are fetched afresh on every call, so reload, loadData and isCloseAll each see
    // the store as it is at that moment.
    return SessionFacade::shared().orders().openPositions();
}

// Of a validation text of several lines only the second is shown.
QString failureText(const QString &message)
{
    const QStringList lines = message.split(u'\n');
    // For example, "A\nB\nC" gives "B", while a message with no line break is returned whole.
    return lines.size() > 1 ? lines.at(1) : message;
}
} // namespace

// ---- The positions table ----

CloseAllPositionsTableModel::CloseAllPositionsTableModel(const QStringList *checked, QObject *parent)
    : RowTableModel(parent), checked_(checked)
{
}

void CloseAllPositionsTableModel::reload()
{
    const QList<OrderPtr> positions = openPositions();
    // Null entries are skipped, so the table can have fewer rows than the facade returns.
    std::vector<Row> next;
    next.reserve(size_t(positions.size()));
    for (const OrderPtr &p : positions) {
        if (!p)
            continue;
        Row row;
        row.id = p->OpenPositionId;
        row.position = p;
        row.item = PositionSheet::itemFor(p->ItemCode);
        fillRow(row, false);
        next.push_back(std::move(row));
    }
    // Rows are matched by position id, so a row that stays keeps its place while added and removed
    // rows are signalled individually. A row counts as changed when its position pointer, its
    // texts or its loss flag differ.
    applyRowChanges(
        rows_, std::move(next), rowSignals(), [](const Row &row) -> const QString & { return row.id; },
        [](const Row &before, const Row &after) {
            return before.position != after.position || before.texts != after.texts || before.loss != after.loss;
        });
}

void CloseAllPositionsTableModel::fillRow(Row &row, bool liveOnly)
{
    // A full fill starts at column 1. Column 0, the tick box, keeps an empty text because data
    // answers only the check state there.
    const int from = liveOnly ? kClosingPriceColumn : 1;
    if (row.texts.size() != kColumnCount)
        row.texts.resize(kColumnCount);
    for (int c = from; c < kColumnCount; ++c)
        row.texts[c] = cellText(*row.position, row.item.get(), c);
    // The loss flag is recomputed on every fill, so the colour of the P/L column follows the sign
    // of the latest UnrealisedPL.
    row.loss = row.position->UnrealisedPL < 0;
}

void CloseAllPositionsTableModel::refreshLiveColumns(const ClockBeat &beat)
{
    for (int r = 0; r < int(rows_.size()); ++r) {
        Row &row = rows_[size_t(r)];
        // A row is recomputed only if the beat reports a tick for its item or a change to its
        // position. All other rows keep their text.
        if (!beat.ticked(row.item.get()) && !beat.changed(row.position.get()))
            continue;
        const QStringList before = row.texts;
        const bool loss = row.loss;
        fillRow(row, true);
        // The view is notified only when the live texts or the loss flag actually change, and only
        // for columns 7 to 8.
        if (row.texts != before || row.loss != loss)
            emit dataChanged(index(r, kClosingPriceColumn), index(r, kProfitLossColumn));
    }
}

OrderPtr CloseAllPositionsTableModel::positionAt(int row) const
{
    // An index out of range gives null, which setData and hitCheckbox use to ignore the click.
    return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)].position : nullptr;
}

int CloseAllPositionsTableModel::columnOf(const char *key) const
{
    // This is a linear match against the key strings, and it returns -1 for a key that is not a
    // column.
    for (int c = 0; c < kColumnCount; ++c)
        if (qstrcmp(kColumns[c], key) == 0)
            return c;
    return -1;
}

int CloseAllPositionsTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int CloseAllPositionsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QString CloseAllPositionsTableModel::cellText(const Order &p, const ItemDetails *item, int column)
{
    // Without item details, prices use 2 decimals and the closing-price column is left empty.
    const int32_t decimals = item ? item->DecimalPlaces : 2;
    switch (column) {
    case 1: return p.AccountNumber;
    case 2: return p.OpenPositionId;
    case 3: return p.ItemCode;
    case 4: return OrderTexts::side(p.tradingMode);
    case 5: return PositionSheet::shortestText(PositionSheet::numberOf(p.RemainingQty));
    case 6: return PositionSheet::priceText(PositionSheet::numberOf(p.OrderPrice), decimals);
    // A buy position shows the item's Bid and any other side shows the Ask, which is the side it
    // would close against.
    case kClosingPriceColumn: return item ? PositionSheet::priceText(isBuy(p.tradingMode) ? item->Bid : item->Ask, decimals) : QString();
    // The P/L always has two decimals, for example 1234.5 gives "1234.50".
    case kProfitLossColumn: return QString::asprintf("%.2f", p.UnrealisedPL);
    default: return QString();
    }
}

QVariant CloseAllPositionsTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const Row &row = rows_[size_t(index.row())];
    const int column = index.column();
    if (column == 0)
        return role == Qt::CheckStateRole ? QVariant(checked_->contains(row.id) ? Qt::Checked : Qt::Unchecked)
                                          : QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return figureCellRun(row.texts.value(column));
    case Qt::TextAlignmentRole:
        return column == 4 ? int(Qt::AlignCenter) : int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // A loss is shown in red. Zero and any gain are shown in green.
        if (column == kProfitLossColumn)
            return row.loss ? QColor(230, 0, 38) : QColor(0, 153, 0);
        return {};
    default: return {};
    }
}

QVariant CloseAllPositionsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return tickTableHeader(kColumns, kColumnCount, section, orientation, role);
}

Qt::ItemFlags CloseAllPositionsTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Only column 0 can be ticked, and no column is editable.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | (index.column() == 0 ? Qt::ItemIsUserCheckable : Qt::NoItemFlags);
}

bool CloseAllPositionsTableModel::setData(const QModelIndex &index, const QVariant &, int role)
{
    // The value passed in is ignored. A click only toggles, and hitCheckbox decides whether the id
    // enters or leaves checkPoints.
    if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole || !positionAt(index.row()))
        return false;
    if (checkToggled)
        checkToggled(index.row());
    // The cell is redrawn even if hitCheckbox refused the toggle, so it shows whatever checkPoints
    // now holds.
    emit dataChanged(index, index);
    return true;
}

// ---- The sheet ----

CloseAllWindowController::CloseAllWindowController(QWidget *parent)
    : PositionSheet(parent), closeAllTableView(new QTableView), closeAllStatusTableView(new QTableView),
      closeAllTabView(new QTabWidget(this)), closeAllButton(new QPushButton(this)), headerTextField(new QLabel(this)),
      notNowButton(new QPushButton(this)), positionsModel(new CloseAllPositionsTableModel(&checkPoints, this)),
      statusModel(new ClosePositionStatusTableModel(this))
{
    setObjectName(QStringLiteral("closeAllSheet"));
    closeAllTableView->setObjectName(QStringLiteral("closeAllTableView"));
    closeAllStatusTableView->setObjectName(QStringLiteral("closeAllStatusTableView"));
    closeAllTabView->setObjectName(QStringLiteral("closeAllTabView"));
    closeAllButton->setObjectName(QStringLiteral("closeAllButton"));
    notNowButton->setObjectName(QStringLiteral("notNowButton"));
    headerTextField->setObjectName(QStringLiteral("headerTextField"));
    // The positions model is given a pointer to checkPoints, so the list must outlive the model's
    // reads. The destructor handles this for the status model.
    nameObjects({{positionsModel, "positionsModel"}, {statusModel, "statusModel"}});
    headerTextField->setWordWrap(true);

    positionsModel->checkToggled = [this](int row) { hitCheckbox(row); };
    closeAllTableView->setModel(positionsModel);
    // The status model reads statusRows in place, so every change to that list is followed by
    // statusModel->reload().
    statusModel->setRows(&statusRows);
    closeAllStatusTableView->setModel(statusModel);
    for (QTableView *table : {closeAllTableView, closeAllStatusTableView}) {
        table->verticalHeader()->hide();
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->horizontalHeader()->setStretchLastSection(true);
        table->setMinimumSize(700, 220);
    }
    closeAllStatusTableView->setWordWrap(true);
    // Rows grow to fit wrapped status text, such as a long refusal.
    closeAllStatusTableView->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The tabs are added as positions first and status second, and kPositionsTab and kStatusTab
    // address them in that order.
    closeAllTabView->addTab(closeAllTableView, QString());
    closeAllTabView->addTab(closeAllStatusTableView, QString());

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(notNowButton);
    buttons->addWidget(closeAllButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(headerTextField);
    layout->addWidget(closeAllTabView, 1);
    layout->addWidget(notice_);
    layout->addLayout(buttons);
    // Enter presses Close, and Not Now never takes the default when it has focus.
    closeAllButton->setDefault(true);
    notNowButton->setAutoDefault(false);
    setTabOrder(closeAllTabView, closeAllButton);
    setTabOrder(closeAllButton, notNowButton);

    connect(closeAllButton, &QPushButton::clicked, this, &CloseAllWindowController::closeAllButtonClicked);
    connect(notNowButton, &QPushButton::clicked, this, &CloseAllWindowController::closeModal);
    // The connection lasts as long as the sheet, but refreshing_ limits redraws to the time
    // between windowDidAppear and either the Sent event or closeModal.
    connect(&SessionFacade::shared().market(), &MarketDataFacade::priceClock, this, [this](const ClockBeat &beat) {
        if (refreshing_)
            refreshTableView(beat);
    });
    updateLanguageStrings();
}

CloseAllWindowController::~CloseAllWindowController()
{
    // The bulk-close connection is dropped first, so no notification can reach a half-destroyed
    // sheet.
    disconnect(bulkCloseEvents_);
    // The tables read this sheet's lists, which go before the dialog's children do.
    statusModel->setRows(nullptr);
    if (closePositionStatusWindowController)
        closePositionStatusWindowController->setClosePositionStatusArray(nullptr);
}

void CloseAllWindowController::updateLanguageStrings()
{
    headerTextField->setText(appText(LanguageIds::k0485));
    setWindowTitle(appText(LanguageIds::k0243));
    notNowButton->setText(appText(LanguageIds::k0249));
    closeAllTabView->setTabText(kPositionsTab, appText(LanguageIds::k0103));
    closeAllTabView->setTabText(kStatusTab, appText(LanguageIds::k1157));
}

void CloseAllWindowController::windowDidAppear()
{
    closeAllTableView->clearSelection();
    closeAllStatusTableView->clearSelection();
    closeAllTabView->setCurrentIndex(kPositionsTab);
    closeAllTabView->setTabEnabled(kPositionsTab, true);
    updateLanguageStrings();
    // Any previous connection is dropped first, so repeated showings never leave more than one
    // bulk-close handler.
    disconnect(bulkCloseEvents_);
    bulkCloseEvents_ = connect(&SessionFacade::shared().orders(), &OrdersFacade::bulkClose, this,
                               &CloseAllWindowController::bulkCloseNotification);
    applySheetTheme({}, {closeAllTableView, closeAllStatusTableView});
    followPositions();
    loadData();
    // The flag is cleared after loadData, because that reload already reflects any change reported
    // during subscription.
    positionsChanged_ = false;
    refreshing_ = true;
    setButtonTitle();
}

void CloseAllWindowController::loadData()
{
    // Every open position starts ticked, so with at least one position the first title is the
    // close-all text.
    checkPoints.clear();
    statusRows.clear();
    failedClosePositions.clear();
    for (const OrderPtr &p : openPositions())
        if (p)
            checkPoints.append(p->OpenPositionId);
    positionsModel->reload();
    statusModel->reload();
    closeAllTableView->resizeColumnsToContents();
}

bool CloseAllWindowController::isCloseAll() const
{
    QSet<QString> open;
    for (const OrderPtr &p : openPositions())
        if (p)
            open.insert(p->OpenPositionId);
    // The comparison is between sets, so order does not matter. For example, with open {A,B},
    // ticking {A,B} gives true and ticking {A} gives false. No open positions always gives false.
    return !open.isEmpty() && QSet<QString>(checkPoints.begin(), checkPoints.end()) == open;
}

void CloseAllWindowController::setButtonTitle()
{
    if (isCloseAll()) {
        closeAllButton->setEnabled(true);
        // With everything ticked, the button uses the same text as the window title.
        closeAllButton->setText(appText(LanguageIds::k0243));
    } else {
        closeAllButton->setEnabled(!checkPoints.isEmpty());
        // For example, 2 of 3 ticked gives "<text> (2)". The button is disabled when nothing is
        // ticked.
        closeAllButton->setText(QStringLiteral("%1 (%2)").arg(appText(LanguageIds::k0706)).arg(checkPoints.size()));
    }
}

void CloseAllWindowController::hitCheckbox(int row)
{
    // Ticks are frozen once the status tab is in use or any status row exists, which happens after
    // a send.
    if (closeAllTabView->currentIndex() != kPositionsTab || !statusRows.isEmpty())
        return;
    const OrderPtr p = positionsModel->positionAt(row);
    if (!p)
        return;
    // removeOne returns false when the id is absent, so this one step toggles membership either
    // way.
    if (!checkPoints.removeOne(p->OpenPositionId))
        checkPoints.append(p->OpenPositionId);
    setButtonTitle();
}

void CloseAllWindowController::refreshTableView(const ClockBeat &beat)
{
    // A position opened, changed or closed meanwhile is shown (unticked), redrawn or dropped;
    // otherwise only the rows the beat names are read again.
    if (positionsChanged_) {
        // The flag is cleared before the reload, so a change reported during the reload triggers
        // another reload on the next beat.
        positionsChanged_ = false;
        positionsModel->reload();
    } else {
        positionsModel->refreshLiveColumns(beat);
    }
    setButtonTitle();
}

void CloseAllWindowController::followPositions()
{
    // The old connections are dropped first, so showing the sheet again does not stack handlers.
    for (const QMetaObject::Connection &c : std::as_const(positionEvents_))
        disconnect(c);
    positionEvents_.clear();
    // Every event only sets a flag. The reload waits for the next price beat in refreshTableView.
    const auto changed = [this] { positionsChanged_ = true; };
    const OrdersFacade &orders = SessionFacade::shared().orders();
    positionEvents_ << connect(&orders, &OrdersFacade::tableRefresh, this, [changed](OrderTable table) {
        if (table == OrderTable::OpenPositions)
            changed();
    });
    // Without a store, only the table-refresh signal for open positions is followed.
    if (const StoreEvents *store = orders.openPositionStore())
        positionEvents_ << connect(store, &StoreEvents::rowsInserted, this, changed)
                        << connect(store, &StoreEvents::rowsUpdated, this, changed)
                        << connect(store, &StoreEvents::rowsRemoved, this, changed)
                        << connect(store, &StoreEvents::storeReset, this, changed);
}

void CloseAllWindowController::closeAllButtonClicked()
{
    // Nothing happens once a bulk close has been sent or when nothing is ticked.
    if (!statusRows.isEmpty() || checkPoints.isEmpty())
        return;
    failedClosePositions.clear();
    validateCloseAllPositions();
    // Only the refusals that the callbacks have added by the time validation returns decide
    // between the two paths.
    if (!failedClosePositions.isEmpty())
        showOrderStatusTableView();
    else
        createBulkClosePositions(isCloseAll() ? BulkCloseKind::AllPositions : BulkCloseKind::ListedPositions);
}

void CloseAllWindowController::fillFailedPosition(const QString &message, const OrderPtr &order, const Order &position)
{
    auto row = std::make_shared<OrderInfo>();
    // The refusal concerns the position being validated, whether or not it names an order.
    const Order &source = order ? *order : position;
    // The order's liquidation number is used when the refusal carries one, otherwise the position
    // id. For ListedPositions, createBulkClosePositions removes ticked ids equal to a failed row's
    // orderNo.
    row->orderNo = order && !order->LiqudateOrderNumber.isEmpty() ? order->LiqudateOrderNumber : position.OpenPositionId;
    // An account number that is not numeric becomes 0 through toInt().
    row->accountNo = source.AccountNumber.toInt();
    row->itemCode = source.ItemCode;
    row->quantity = order && !order->OrderQty.isEmpty() ? order->OrderQty : position.RemainingQty;
    row->price = order && !order->OrderPrice.isEmpty() ? order->OrderPrice : position.OrderPrice;
    // The row shows the position's own side, not that of the order that would close it.
    row->tradingMode = position.tradingMode;
    row->orderDetails = failureText(message);
    failedClosePositions.append(row);
}

void CloseAllWindowController::validateCloseAllPositions()
{
    OrdersFacade *manager = orders();
    // Without the facade, no failures are recorded and the caller goes on to
    // createBulkClosePositions, which also returns when the facade is missing.
    if (!manager)
        return;
    for (const QString &id : std::as_const(checkPoints)) {
        const OrderPtr position = findPosition(id);
        // A ticked position that has gone from the store is recorded as a failure with only its id
        // and the text k30101.
        if (!position) {
            Order gone;
            gone.OpenPositionId = id;
            fillFailedPosition(appText(LanguageIds::k30101), nullptr, gone);
            continue;
        }
        OrderInfo info;
        info.itemCode = position->ItemCode;
        // The check describes a market order on the opposite side for the whole remaining
        // quantity, with no limit or stop price.
        info.tradingMode = oppositeSide(position->tradingMode);
        info.accountNo = position->AccountNumber.toInt();
        info.orderType = ::numberOf(OrderTypeId::Market);
        info.quantity = info.previousQuantity = position->RemainingQty;
        info.deliveryMode = position->deliveryMode;
        info.timeinForce = position->timeinForce;
        info.orderNo = position->OpenPositionId;
        info.price = info.limitPrice = info.stopPrice = QStringLiteral("");
        info.isCloseNew = true;
        info.deviation = -1;
        // The QPointer drops answers that arrive after the sheet is destroyed. The snapshot gives
        // the callback the position's values as they were at validation time.
        QPointer<CloseAllWindowController> self(this);
        const Order snapshot = *position;
        manager->checkCloseOfPosition(info, [self, snapshot](const OrderAnswer &answer) {
            if (self && answer.kind == OrderAnswer::Kind::Refused && !answer.text.isEmpty())
                self->fillFailedPosition(answer.text, answer.order, snapshot);
        });
    }
}

void CloseAllWindowController::showOrderStatusTableView()
{
    if (!closePositionStatusWindowController)
        closePositionStatusWindowController = new ClosePositionStatusWindowController(this);
    ClosePositionStatusWindowController *sheet = closePositionStatusWindowController;
    sheet->setBulkClosePositionDelegate(this);
    sheet->setClosePositionStatusArray(&failedClosePositions);
    // One button is shown when some ticked positions passed validation, and none when all of them
    // failed. For example, 3 ticked with 1 failed gives 1.
    sheet->setNoOfButtons(failedClosePositions.size() != checkPoints.size() ? 1 : 0);
    sheet->windowDidAppear();
    // open() returns at once. Going on is left to the status sheet, which calls
    // createBulkClosePositions through the delegate.
    sheet->open();
}

void CloseAllWindowController::createBulkClosePositions(BulkCloseKind kind)
{
    OrdersFacade *manager = orders();
    if (!manager || !statusRows.isEmpty())
        return;
    if (kind == BulkCloseKind::ListedPositions)
        for (const OrderInfoPtr &failed : std::as_const(failedClosePositions))
            checkPoints.removeAll(failed->orderNo);
    QList<OrderPtr> positions;
    // Ids whose positions have closed in the meantime are skipped, and if none remain, nothing is
    // sent.
    for (const QString &id : std::as_const(checkPoints))
        if (const OrderPtr p = findPosition(id))
            positions.append(p);
    if (positions.isEmpty())
        return;
    // Only a Sent event delivered while closePositions is running passes the check in
    // bulkCloseNotification.
    sending_ = true;
    manager->closePositions(positions, ::numberOf(kind), reply());
    sending_ = false;
}

void CloseAllWindowController::bulkCloseNotification(const BulkClose &event)
{
    if (event.state == BulkClose::State::Sent) {
        // The request this sheet has just sent, and no other window's.
        if (!sending_)
            return;
        // Live refresh stops and the status rows are built from the ticked positions as they are
        // at this moment.
        refreshing_ = false;
        statusRows.clear();
        for (const QString &id : std::as_const(checkPoints)) {
            const OrderPtr p = findPosition(id);
            if (!p)
                continue;
            const auto item = itemFor(p->ItemCode);
            auto row = std::make_shared<OrderInfo>();
            row->orderNo = p->OpenPositionId;
            row->accountNo = p->AccountNumber.toInt();
            row->itemCode = p->ItemCode;
            row->tradingMode = p->tradingMode;
            row->quantity = p->RemainingQty;
            // The price is formatted with the item's decimals, or 2 when the item is unknown.
            row->price = priceText(numberOf(p->OrderPrice), item ? item->DecimalPlaces : 2);
            row->statusColor = kSentColor;
            row->orderDetails = appText(LanguageIds::k0531);
            statusRows.append(row);
        }
        closeAllButton->setEnabled(false);
        closeAllTabView->setCurrentIndex(kStatusTab);
        // The positions tab is locked and the close button is disabled, so a second send cannot
        // start from this showing.
        closeAllTabView->setTabEnabled(kPositionsTab, false);
        statusModel->reload();
        // Every column but the status to its contents; the status takes the rest of the row, so
        // that "Executed" and a refusal's words, which come later, show whole. Measured with the
        // others, the status would keep the width of "Sent" while the sheet stays open.
        for (int c = 0; c < statusModel->columnCount() - 1; ++c)
            closeAllStatusTableView->resizeColumnToContents(c);
        return;
    }
    QString positionId, text, color;
    // A Settled event without its settled flag changes nothing. Any state other than Sent or
    // Settled is treated as a refusal and shown in red with its text.
    if (event.state == BulkClose::State::Settled) {
        if (!event.settled)
            return;
        positionId = event.positionId;
        text = appText(LanguageIds::k0019);
        color = kSentColor;
    } else {
        positionId = event.positionId;
        text = event.refusal;
        color = kRejectedColor;
    }
    for (const OrderInfoPtr &row : std::as_const(statusRows))
        if (row->orderNo == positionId && !positionId.isEmpty()) {
            row->orderDetails = text;
            row->statusColor = color;
            statusModel->reload();
            return;
        }
}

void CloseAllWindowController::closeModal()
{
    // Both subscriptions and the live refresh stop here, and windowDidAppear sets them up again on
    // the next showing.
    disconnect(bulkCloseEvents_);
    for (const QMetaObject::Connection &c : std::as_const(positionEvents_))
        disconnect(c);
    positionEvents_.clear();
    refreshing_ = false;
    PositionSheet::closeModal();
}
