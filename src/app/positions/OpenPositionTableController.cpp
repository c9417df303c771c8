#include "positions/OpenPositionTableController.h"

#include "AppTexts.h"
#include "support/LanguageIds.h"
#include "positions/OpenPositionTableModel.h"
#include "positions/OrderTableView.h"
#include "session/BusinessBase.h"
#include "session/AppDelegate.h"
#include "support/NotificationNames.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace {
// Titles of the row menu's items: modify, close, offset, delivery receipt.
const char *const kRowMenuKeys[] = {LanguageIds::k0244, LanguageIds::k0245, LanguageIds::k0247, LanguageIds::k0248};
} // namespace

OpenPositionTableController::OpenPositionTableController(QWidget *parent)
    : OrderTableController(NotificationNames::OpenPositionTableNotification, parent),
      model_(new OpenPositionTableModel(this)), closeAllButton_(new QPushButton(this))
{
    setObjectName(QStringLiteral("openPositionTableController"));
    tableView()->setObjectName(QStringLiteral("openPositionTableView"));
    model_->setRowSource([] {
        BusinessBase *b = AppDelegate::shared().businessbase.get();
        return b ? b->getOpenOrderCollection() : QList<OrderPtr>();
    });
    attachModel(model_);
    for (const char *key : kRowMenuKeys) {
        QAction *item = tableView()->rowMenu()->addAction(appText(QString::fromLatin1(key)));
        item->setObjectName(QString::fromLatin1(key));
        item->setEnabled(false);
    }
    connect(tableView(), &OrderTableView::recordClicked, this, [this](const QString &id, const QString &column) {
        if (!id.isEmpty() && column == QLatin1String(OpenPositionTableModel::CURRENTPRICE_OP))
            emit closePositionRequested(id);
    });

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 4, 2);
    bar->addWidget(addStatusLabel(), 1);
    closeAllButton_->setObjectName(QStringLiteral("closeAllButton"));
    closeAllButton_->setText(appText(LanguageIds::k0243));
    closeAllButton_->setEnabled(false);
    connect(closeAllButton_, &QPushButton::clicked, this, &OpenPositionTableController::closeAllRequested);
    bar->addWidget(closeAllButton_);
    layout_->addLayout(bar);
    connect(model_, &OrderTableModel::reloaded, this, &OpenPositionTableController::updateStatusLabel);
    connect(model_, &OrderTableModel::liveColumnsRefreshed, this, &OpenPositionTableController::updateStatusLabel);
    updateStatusLabel();
}

void OpenPositionTableController::reloadNow()
{
    model_->reload();
}

void OpenPositionTableController::refreshLiveColumns()
{
    model_->refreshLiveColumns();
}

void OpenPositionTableController::updateStatusLabel()
{
    statusLabel()->setText(model_->totalsText());
}

QList<StoreEvents *> OpenPositionTableController::storesOf(BusinessBase &session) const
{
    return {&session.openPositionStore(), &session.accountStore()};
}
