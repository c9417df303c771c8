/*
 * Executed-positions table with a date bar above it. Search asks the orders facade for the chosen
 * whole day, marks an answer as awaited and reloads. The facade's executedPositionSearch signal
 * then reaches searchAnswered, which reports the count in the status line and reloads. Reset
 * clears the search and restores today's date. The row menu's receipt entry is shown only for rows
 * whose group settings allow both buying and delivery.
 */
#include "positions/ExecutedPositionTableController.h"

#include "AppTexts.h"
#include "support/LanguageIds.h"
#include "dataserver/SearchInfo.h"
#include "positions/ExecutedPositionTableModel.h"
#include "widgets/OrderTableView.h"
#include "facade/AccountsFacade.h"
#include "facade/OrdersFacade.h"
#include "facade/SessionFacade.h"
#include "facade/ShellFacade.h"
#include "model/AccountStore.h"
#include "model/OrderStore.h"
#include "support/Formatter.h"
#include "widgets/WindowOpener.h"
#include "widgets/DatePickerFormat.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

OrdersFacade &orders()
{
    return SessionFacade::shared().orders();
}

bool hasSession()
{
    return SessionFacade::shared().shell().hasSession();
}

// Bits of availableOrderSettings; the receipt entry needs both of them set.
constexpr int32_t kBuyAllowed = 0x01;
constexpr int32_t kDeliveryAllowed = 0x04;

} // namespace

ExecutedPositionTableController::ExecutedPositionTableController(QWidget *parent)
    : OrderTableController(OrderTable::ExecutedPositions, parent),
      model_(new ExecutedPositionTableModel(this)), searchDatePicker_(new QDateEdit(this)),
      searchButton_(new QPushButton(this)), resetButton_(new QPushButton(this))
{
    setObjectName(QStringLiteral("executedPositionTableController"));
    tableView()->setObjectName(QStringLiteral("executedPositionTableView"));
    model_->setRowSource([] {
        return orders().executedPositions();
    });

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 0);
    auto *dateTextField = new QLabel(appText(LanguageIds::k0459), this);
    // The buddy lets the label's mnemonic move focus to the date field.
    dateTextField->setBuddy(searchDatePicker_);
    searchDatePicker_->setObjectName(QStringLiteral("searchDatePicker"));
    searchDatePicker_->setCalendarPopup(true);
    // A date is one left-to-right figure, read from the right too.
    setLeftToRightFormat(searchDatePicker_, QString::fromLatin1(DISPLAY_DATE_FORMAT));
    searchButton_->setObjectName(QStringLiteral("searchButton"));
    searchButton_->setText(appText(LanguageIds::k0471));
    resetButton_->setObjectName(QStringLiteral("resetButton"));
    resetButton_->setText(appText(LanguageIds::k10851));
    bar->addWidget(dateTextField);
    bar->addWidget(searchDatePicker_);
    bar->addWidget(searchButton_);
    bar->addWidget(resetButton_);
    bar->addSpacing(12);
    bar->addWidget(addStatusLabel(), 1);
    // The bar goes at index 0, above the table.
    layout_->insertLayout(0, bar);
    connect(searchButton_, &QPushButton::clicked, this, &ExecutedPositionTableController::searchButtonClicked);
    connect(resetButton_, &QPushButton::clicked, this, &ExecutedPositionTableController::resetButtonClicked);
    // Return in the date field searches.
    searchDatePicker_->installEventFilter(this);
    setTabOrder(searchDatePicker_, searchButton_);
    setTabOrder(searchButton_, resetButton_);
    // Tab moves from the date to search, to reset, then into the table.
    setTabOrder(resetButton_, tableView());

    attachModel(model_);
    // prepareRowMenu treats the first action of the row menu as this entry, so it must stay first.
    QAction *receipt = tableView()->rowMenu()->addAction(appText(LanguageIds::k0248));
    receipt->setObjectName(QStringLiteral("deliveryReceipt"));
    connect(receipt, &QAction::triggered, this, [this] {
        // With no current opener the action does nothing.
        if (WindowOpener *opener = WindowOpener::current())
            opener->openDeliveryReceipt(tableView()->clickedRecordId(), true);
    });
    tableView()->setRowMenuPreparer([this](QMenu *menu, const QString &id) { prepareRowMenu(menu, id); });
    connect(&orders(), &OrdersFacade::executedPositionSearch, this, &ExecutedPositionTableController::searchAnswered);
    setDefaultValues();
}

ExecutedPositionTableController::~ExecutedPositionTableController() = default;

bool ExecutedPositionTableController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == searchDatePicker_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Both Return and the keypad Enter search. The event is consumed so the date field does
        // not also handle it.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            searchButtonClicked();
            return true;
        }
    }
    return OrderTableController::eventFilter(watched, event);
}

void ExecutedPositionTableController::setDefaultValues()
{
    searchDatePicker_->setDate(QDate::currentDate());
}

void ExecutedPositionTableController::reloadNow()
{
    model_->reload();
}

void ExecutedPositionTableController::searchButtonClicked()
{
    const QDate day = searchDatePicker_->date();
    // Without a session or with an invalid date nothing is sent and the status line is left as it
    // was.
    if (!hasSession() || !day.isValid())
        return;
    // The whole chosen day: never an empty or inverted period.
    SearchInfo search;
    // Midnight to 23:59:59 of the same day.
    search.FromDate = QDateTime(day, QTime(0, 0, 0));
    search.ToDate = QDateTime(day, QTime(23, 59, 59));
    // The previous result goes at once: until the answer is in, the table is empty.
    searchedDay_ = day;
    // Only an answer that arrives while this is set updates the status and the table.
    awaitingAnswer_ = true;
    statusLabel()->setText(appText(LanguageIds::k30828, {Formatter::formatDate(search.FromDate)}));
    orders().searchExecutedPositions(search);
    model_->reload();
}

void ExecutedPositionTableController::searchAnswered()
{
    // Answers are ignored when the facade is not in search mode, or when none is awaited, as after
    // a reset.
    if (!hasSession() || !orders().isExecutedPositionSearch() || !awaitingAnswer_)
        return;
    awaitingAnswer_ = false;
    const OrderStore *executed = orders().executedOrderStore();
    // A missing store counts as zero found.
    const int found = executed ? executed->size() : 0;
    const QString day = Formatter::formatDate(QDateTime(searchedDay_, QTime(0, 0)));
    // Three texts: none found, one found, or the count with the day; 5 found gives the third text
    // with "5".
    statusLabel()->setText(found == 0   ? appText(LanguageIds::k30829, {day})
                           : found == 1 ? appText(LanguageIds::k30830, {day})
                                        : appText(LanguageIds::k30831, {QString::number(found), day}));
    model_->reload();
}

void ExecutedPositionTableController::resetButtonClicked()
{
    // Cleared first so that a late answer to the abandoned search is ignored.
    awaitingAnswer_ = false;
    statusLabel()->clear();
    setDefaultValues();
    // The status line and date are reset even without a session; only the facade call and the
    // reload need one.
    if (!hasSession())
        return;
    orders().clearExecutedPositionSearch();
    model_->reload();
}

void ExecutedPositionTableController::prepareRowMenu(QMenu *menu, const QString &id) const
{
    const QList<QAction *> items = menu->actions();
    // Every action is hidden first, so each early return leaves an empty menu.
    for (QAction *item : items)
        item->setVisible(false);
    // Nothing is shown while a modal window is open, for an empty id, or for a menu with no
    // actions.
    if (QApplication::activeModalWidget() || id.isEmpty() || items.isEmpty())
        return;
    const int row = model_->rowOf(id);
    if (row < 0)
        return;
    const GroupInstrumentsPtr settings = model_->rows()[size_t(row)].groupSettings;
    // A row without group settings counts as no bits, which hides the entry.
    const int32_t bits = settings ? settings->availableOrderSettings : 0;
    // Bits 0x05 show the entry; 0x01 alone hides it.
    items.first()->setVisible((bits & kBuyAllowed) && (bits & kDeliveryAllowed));
}

QList<const StoreEvents *> ExecutedPositionTableController::followedStores() const
{
    const SessionFacade &desk = SessionFacade::shared();
    return {desk.orders().openPositionStore(), desk.orders().closedPositionStore(),
            desk.orders().executedOrderStore(), desk.accounts().accountStore()};
}
