#pragma once
// The main window's accounts pane: the accounts the user may see with their live figures,
// redrawn on each beat of the session's price clock for the accounts it names; a menu on the header hides and shows columns; New Deposit and New
// Withdrawal show when some account allows them; clicking a row makes its account the current
// one of the main window and of the session.
#include "model/AccountDetails.h"

#include <QWidget>

class AccountsTableModel;
class QMenu;
class QPushButton;
class QTableView;

class AccountsTableController : public QWidget {
    Q_OBJECT
public:
    explicit AccountsTableController(QWidget *parent = nullptr);
    ~AccountsTableController() override;

    // The start-up: texts, header menu, buttons, rows, and following the accounts and the clock.
    void awakeFromNib();
    void updateLanguageStrings();
    void SetHeaderMenuItems();
    void setupAccountUserInterface();
    void RefreshTableview();
    void fitColumns();
    void hideandShowTableColumns(const QString &identifier, bool hide);
    // The click of a row (not of the header).
    void singleAction(const QModelIndex &index);

    // The table, for the window it sits in to dress with its own tables in the theme.
    QTableView *accountsTableView() const { return accountsTableView_; }
    AccountsTableModel *model() const { return model_; }

signals:
    void accountChosen(const AccountDetailsPtr &account);
    void newDepositRequest();
    void newWithdrawalRequest();

private:
    QMenu *AccountsHeaderMenu = nullptr;
    QPushButton *newDepositButton = nullptr;
    QPushButton *newWithdrawalButton = nullptr;
    QTableView *accountsTableView_ = nullptr;
    AccountsTableModel *model_ = nullptr;
    bool fitted_ = false;
};
