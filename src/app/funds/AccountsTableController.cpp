/*
 * Builds the accounts panel: a table of accounts whose header menu shows and hides columns, with
 * deposit and withdrawal buttons. The model pulls accounts from the accounts facade. It is
 * reloaded through RefreshTableview on each change in the account store and has its figures
 * refreshed on each market price clock. The constructor makes the widgets and connections, then
 * runs awakeFromNib once for texts, header menu, buttons, currency column and the first load. A
 * click on a row selects the account in the facade and emits accountChosen.
 */
#include "funds/AccountsTableController.h"

#include "AppTexts.h"
#include "facade/AccountsFacade.h"
#include "facade/FundsFacade.h"
#include "facade/MarketDataFacade.h"
#include "facade/SessionFacade.h"
#include "facade/ShellFacade.h"
#include "funds/AccountsTableModel.h"
#include "model/AccountStore.h"
#include "model/FundsRequest.h"
#include "support/LanguageIds.h"
#include "support/LoginInputdata.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

AccountsTableController::AccountsTableController(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AccountsTableController"));
    // Made without a parent; the layout below takes it into this widget.
    accountsTableView_ = new QTableView;
    accountsTableView_->setObjectName(QStringLiteral("accountsTableView"));
    accountsTableView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    accountsTableView_->setSelectionMode(QAbstractItemView::SingleSelection);
    accountsTableView_->verticalHeader()->hide();
    accountsTableView_->horizontalHeader()->setStretchLastSection(true);
    // A right click on the header pops up the column menu where the click was.
    accountsTableView_->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    model_ = new AccountsTableModel(this);
    // The model calls this source on each read, so it always sees the facade's current accounts.
    model_->setAccountSource([] { return SessionFacade::shared().accounts().accounts(); });
    accountsTableView_->setModel(model_);
    AccountsHeaderMenu = new QMenu(this);
    AccountsHeaderMenu->setObjectName(QStringLiteral("AccountsHeaderMenu"));

    newDepositButton = new QPushButton;
    newDepositButton->setObjectName(QStringLiteral("newDepositButton"));
    newWithdrawalButton = new QPushButton;
    newWithdrawalButton->setObjectName(QStringLiteral("newWithdrawalButton"));
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 2, 4, 2);
    buttons->addWidget(newDepositButton);
    buttons->addWidget(newWithdrawalButton);
    buttons->addStretch();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(accountsTableView_, 1);
    column->addLayout(buttons);

    connect(newDepositButton, &QPushButton::clicked, this, &AccountsTableController::newDepositRequest);
    connect(newWithdrawalButton, &QPushButton::clicked, this, &AccountsTableController::newWithdrawalRequest);
    // A click on the header sorts nothing and chooses nothing: only a row's click counts.
    connect(accountsTableView_, &QTableView::clicked, this, &AccountsTableController::singleAction);
    connect(accountsTableView_->horizontalHeader(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { AccountsHeaderMenu->popup(accountsTableView_->horizontalHeader()->mapToGlobal(at)); });
    // Figures follow the price clock without the rows being read again.
    connect(&SessionFacade::shared().market(), &MarketDataFacade::priceClock, model_,
            &AccountsTableModel::refreshFigures);
    // Without a store, the table is loaded only once, by awakeFromNib.
    if (const AccountStore *store = SessionFacade::shared().accounts().accountStore()) {
        for (auto change : {&StoreEvents::rowsInserted, &StoreEvents::rowsRemoved, &StoreEvents::rowsUpdated})
            connect(store, change, this, &AccountsTableController::RefreshTableview);
        connect(store, &StoreEvents::storeReset, this, &AccountsTableController::RefreshTableview);
    }
    // Runs last, after the connections are made.
    awakeFromNib();
}

AccountsTableController::~AccountsTableController() = default;

void AccountsTableController::awakeFromNib()
{
    // The menu is built before setupAccountUserInterface hides the currency column; when the
    // column is hidden, the menu has no item for it anyway.
    updateLanguageStrings();
    SetHeaderMenuItems();
    setupAccountUserInterface();
    RefreshTableview();
}

void AccountsTableController::updateLanguageStrings()
{
    newDepositButton->setText(menuText(appText(LanguageIds::k0711)));
    newWithdrawalButton->setText(menuText(appText(LanguageIds::k0712)));
}

void AccountsTableController::SetHeaderMenuItems()
{
    AccountsHeaderMenu->clear();
    const LoginInputdata *login = SessionFacade::shared().shell().loginSettings();
    // Missing login settings count as not showing the currency.
    const bool showCurrency = login && login->showAccountCurrency;
    const QList<const char *> &keys = AccountsTableModel::columnKeys();
    for (int c = 0; c < keys.size(); ++c) {
        const QString identifier = QString::fromLatin1(keys[c]);
        if (identifier == QLatin1String(AccountsTableModel::ACCOUNTCURRENCY_AC) && !showCurrency)
            continue;
        // Each item takes its header text from the model, so the menu reads the same as the
        // columns.
        QAction *item = AccountsHeaderMenu->addAction(menuText(model_->headerData(c, Qt::Horizontal).toString()));
        item->setObjectName(identifier);
        item->setCheckable(true);
        // The tick follows the column's visibility at the time the menu is built.
        item->setChecked(!accountsTableView_->isColumnHidden(c));
        // Unticking hides the column, and ticking shows it again, found by its key.
        connect(item, &QAction::toggled, this, [this, identifier](bool shown) { hideandShowTableColumns(identifier, !shown); });
    }
}

void AccountsTableController::setupAccountUserInterface()
{
    FundsFacade &funds = SessionFacade::shared().funds();
    // Each button shows only when at least one account has that right.
    newDepositButton->setVisible(!funds.accountsWithRight(FundsRights::Deposit).isEmpty());
    newWithdrawalButton->setVisible(!funds.accountsWithRight(FundsRights::Withdrawal).isEmpty());
    const LoginInputdata *login = SessionFacade::shared().shell().loginSettings();
    if (!(login && login->showAccountCurrency))
        hideandShowTableColumns(QString::fromLatin1(AccountsTableModel::ACCOUNTCURRENCY_AC), true);
}

void AccountsTableController::RefreshTableview()
{
    const int before = model_->rowCount();
    model_->reload();
    // The columns fit their texts once the rows show in the window's own font, and again
    // whenever accounts come or go.
    const int rows = model_->rowCount();
    // A first load from 0 to 3 rows fits even while hidden; fitted_ then stays false, so the first
    // refresh once visible fits again in the window's font.
    if (rows > 0 && ((!fitted_ && isVisible()) || rows != before))
        fitColumns();
}

void AccountsTableController::fitColumns()
{
    accountsTableView_->resizeColumnsToContents();
    // Room for figures that grow by a digit between refreshes.
    for (int c = 0; c < model_->columnCount(); ++c)
        accountsTableView_->setColumnWidth(c, accountsTableView_->columnWidth(c) + 16);
    // A fit counts as done only when it happened while visible.
    fitted_ = isVisible();
}

void AccountsTableController::hideandShowTableColumns(const QString &identifier, bool hide)
{
    const QList<const char *> &keys = AccountsTableModel::columnKeys();
    // An unknown key matches no column and changes nothing.
    for (int c = 0; c < keys.size(); ++c)
        if (identifier == QLatin1String(keys[c]))
            accountsTableView_->setColumnHidden(c, hide);
}

void AccountsTableController::singleAction(const QModelIndex &index)
{
    const AccountDetailsPtr account = model_->accountAt(index.row());
    // A row the model maps to no account is ignored.
    if (!account)
        return;
    // The facade's selection is set before accountChosen is emitted, so receivers already see the
    // account as selected.
    SessionFacade::shared().accounts().selectAccount(account->AccountId);
    emit accountChosen(account);
}
