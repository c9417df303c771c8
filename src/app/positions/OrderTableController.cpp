#include "positions/OrderTableController.h"

#include "model/StoreEvents.h"
#include "widgets/OrderTableModel.h"
#include "widgets/OrderTableView.h"
#include "facade/OrdersFacade.h"
#include "facade/SessionFacade.h"

#include <QAbstractItemModel>
#include <QBasicTimer>
#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTimerEvent>
#include <QVBoxLayout>

// The tables waiting for a reload, in the order they asked. One table reloads per event of a
// zero timer started again once that reload is done, relying on the event loop to handle what
// came due meanwhile (other timers, input) before it: two tables of 10,000 rows (about 100 ms
// each) then never share a turn, where all of them at once held the event loop for 300-650 ms.
class OrderTableController::ReloadQueue : public QObject {
public:
    static void add(OrderTableController *table)
    {
        static QPointer<ReloadQueue> queue;
        if (!queue)
            queue = new ReloadQueue(QCoreApplication::instance());
        queue->waiting_.append(table);
        if (!queue->timer_.isActive())
            queue->timer_.start(0, queue);
    }

protected:
    void timerEvent(QTimerEvent *event) override
    {
        if (event->timerId() != timer_.timerId())
            return QObject::timerEvent(event);
        timer_.stop();
        while (!waiting_.isEmpty()) {
            if (const QPointer<OrderTableController> table = waiting_.takeFirst()) {
                table->runScheduledReload();
                break;
            }
        }
        if (!waiting_.isEmpty())
            timer_.start(0, this);
    }

private:
    using QObject::QObject;
    QList<QPointer<OrderTableController>> waiting_;
    QBasicTimer timer_;
};

OrderTableController::OrderTableController(OrderTable table, QWidget *parent)
    : QWidget(parent), layout_(new QVBoxLayout(this)), view_(new OrderTableView(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(2);
    layout_->addWidget(view_, 1);
    connect(&SessionFacade::shared().orders(), &OrdersFacade::tableRefresh, this, [this, table](OrderTable asked) {
        if (asked == table)
            scheduleReload();
    });
}

OrderTableController::~OrderTableController() = default;

void OrderTableController::attachModel(QAbstractItemModel *model)
{
    view_->setTableModel(model);
    // Sized once, when the first rows are in; the user's widths stay afterwards.
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { view_->fitColumnsOnce(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { view_->fitColumnsOnce(); });
    connect(model, &QAbstractItemModel::rowsInserted, this, [this] { view_->fitColumnsOnce(); });
}

QLabel *OrderTableController::addStatusLabel()
{
    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName(QStringLiteral("statusLabel"));
    statusLabel_->setTextFormat(Qt::PlainText);
    statusLabel_->setContentsMargins(6, 2, 6, 2);
    statusLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Totals in two currencies are longer than a small screen is wide: they go on to a second
    // line rather than widening the main window past the screen.
    statusLabel_->setWordWrap(true);
    layout_->addWidget(statusLabel_);
    return statusLabel_;
}

void OrderTableController::scheduleReload()
{
    // The session posts every table notification after every inbound message: one reload per
    // turn of the table is enough.
    if (reloadScheduled_)
        return;
    reloadScheduled_ = true;
    ReloadQueue::add(this);
}

void OrderTableController::runScheduledReload()
{
    reloadScheduled_ = false;
    reloadNow();
}

void OrderTableController::followSession()
{
    for (const QMetaObject::Connection &c : std::as_const(storeConnections_))
        disconnect(c);
    storeConnections_.clear();
    for (const StoreEvents *store : followedStores()) {
        if (!store)
            continue;
        storeConnections_ << connect(store, &StoreEvents::rowsInserted, this, &OrderTableController::scheduleReload)
                          << connect(store, &StoreEvents::rowsUpdated, this, &OrderTableController::recordsUpdated)
                          << connect(store, &StoreEvents::rowsRemoved, this, &OrderTableController::scheduleReload)
                          << connect(store, &StoreEvents::storeReset, this, &OrderTableController::scheduleReload);
    }
}

void OrderTableController::setCellFontSize(int points)
{
    view_->setCellFontSize(points);
}

void OrderTableController::setDataLive(bool live)
{
    if (auto *model = qobject_cast<OrderTableModel *>(view_->model()))
        model->setLive(live);
}
