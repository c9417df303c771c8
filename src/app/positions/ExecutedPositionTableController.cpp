#include "positions/ExecutedPositionTableController.h"

#include "AppTexts.h"
#include "instrumentdetail/InstrumentDetailWindowController.h"
#include "support/LanguageIds.h"
#include "dataserver/SearchInfo.h"
#include "positions/ExecutedPositionTableModel.h"
#include "positions/OrderTableView.h"
#include "session/AppDelegate.h"
#include "session/BusinessBase.h"
#include "support/Formatter.h"
#include "support/NotificationCenter.h"
#include "support/NotificationNames.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {

BusinessBase *session()
{
    return AppDelegate::shared().businessbase.get();
}

constexpr int32_t kBuyAllowed = 0x01;
constexpr int32_t kDeliveryAllowed = 0x04;

} // namespace

ExecutedPositionTableController::ExecutedPositionTableController(QWidget *parent)
    : OrderTableController(NotificationNames::ExecutedPositionTableNotification, parent),
      model_(new ExecutedPositionTableModel(this)), searchDatePicker_(new QDateEdit(this)),
      searchButton_(new QPushButton(this)), resetButton_(new QPushButton(this))
{
    setObjectName(QStringLiteral("executedPositionTableController"));
    tableView()->setObjectName(QStringLiteral("executedPositionTableView"));
    model_->setRowSource([] {
        BusinessBase *b = session();
        return b ? b->getExecutedOrderCollection() : QList<OrderPtr>();
    });

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(4, 2, 4, 0);
    auto *dateTextField = new QLabel(appText(LanguageIds::k0459), this);
    dateTextField->setBuddy(searchDatePicker_);
    searchDatePicker_->setObjectName(QStringLiteral("searchDatePicker"));
    searchDatePicker_->setCalendarPopup(true);
    searchDatePicker_->setDisplayFormat(QString::fromLatin1(DISPLAY_DATE_FORMAT));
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
    layout_->insertLayout(0, bar);
    connect(searchButton_, &QPushButton::clicked, this, &ExecutedPositionTableController::searchButtonClicked);
    connect(resetButton_, &QPushButton::clicked, this, &ExecutedPositionTableController::resetButtonClicked);
    // Return in the date field searches.
    searchDatePicker_->installEventFilter(this);
    setTabOrder(searchDatePicker_, searchButton_);
    setTabOrder(searchButton_, resetButton_);
    setTabOrder(resetButton_, tableView());

    attachModel(model_);
    QAction *receipt = tableView()->rowMenu()->addAction(appText(LanguageIds::k0248));
    receipt->setObjectName(QStringLiteral("deliveryReceipt"));
    connect(receipt, &QAction::triggered, this, [this] {
        InstrumentDetailWindowController::showDeliveryReceipt(tableView()->clickedRecordId(), true);
    });
    tableView()->setRowMenuPreparer([this](QMenu *menu, const QString &id) { prepareRowMenu(menu, id); });
    NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(NotificationNames::ExecutedPositionSearchNotification),
        [this](const Notification &) { searchAnswered(); });
    setDefaultValues();
}

ExecutedPositionTableController::~ExecutedPositionTableController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
}

bool ExecutedPositionTableController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == searchDatePicker_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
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
    BusinessBase *b = session();
    const QDate day = searchDatePicker_->date();
    if (!b || !day.isValid())
        return;
    // The whole chosen day: never an empty or inverted period.
    SearchInfo search;
    search.FromDate = QDateTime(day, QTime(0, 0, 0));
    search.ToDate = QDateTime(day, QTime(23, 59, 59));
    // The previous result goes at once: until the answer is in, the table is empty.
    b->setExecutedPositionState(true);
    b->clearExecutedOrderSearchCollection();
    searchedDay_ = day;
    awaitingAnswer_ = true;
    statusLabel()->setText(appText(LanguageIds::k30828, {Formatter::formatDate(search.FromDate)}));
    model_->reload();
    b->requestExecutedPosition(search);
}

void ExecutedPositionTableController::searchAnswered()
{
    BusinessBase *b = session();
    if (!b || !b->isExecutedPositionSearch || !awaitingAnswer_)
        return;
    awaitingAnswer_ = false;
    const int found = b->executedOrderStore().size();
    const QString day = Formatter::formatDate(QDateTime(searchedDay_, QTime(0, 0)));
    statusLabel()->setText(found == 0   ? appText(LanguageIds::k30829, {day})
                           : found == 1 ? appText(LanguageIds::k30830, {day})
                                        : appText(LanguageIds::k30831, {QString::number(found), day}));
    model_->reload();
}

void ExecutedPositionTableController::resetButtonClicked()
{
    BusinessBase *b = session();
    awaitingAnswer_ = false;
    statusLabel()->clear();
    setDefaultValues();
    if (!b)
        return;
    b->setExecutedPositionState(false);
    b->clearExecutedOrderSearchCollection();
    model_->reload();
}

void ExecutedPositionTableController::prepareRowMenu(QMenu *menu, const QString &id) const
{
    const QList<QAction *> items = menu->actions();
    for (QAction *item : items)
        item->setVisible(false);
    if (QApplication::activeModalWidget() || id.isEmpty() || items.isEmpty())
        return;
    const int row = model_->rowOf(id);
    if (row < 0)
        return;
    const GroupInstrumentsPtr settings = model_->rows()[size_t(row)].groupSettings;
    const int32_t bits = settings ? settings->availableOrderSettings : 0;
    items.first()->setVisible((bits & kBuyAllowed) && (bits & kDeliveryAllowed));
}

QList<StoreEvents *> ExecutedPositionTableController::storesOf(BusinessBase &session) const
{
    return {&session.openPositionStore(), &session.closedPositionStore(), &session.executedOrderStore(),
            &session.accountStore()};
}
