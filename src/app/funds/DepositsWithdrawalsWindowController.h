#pragma once
// The deposits and withdrawals history: the money movements of one account over a period, by
// transaction code, asked of the data server and listed as the answer arrives; the list prints
// as one table. The main window keeps one for the run, so its search and results stay between
// openings.
#include "dataserver/SearchInfo.h"

#include <QDialog>
#include <QStringList>

class DepositWithdrawalTableModel;
class QComboBox;
class QDateTimeEdit;
class QPushButton;
class QTableView;
class TablePrintJob;

class DepositsWithdrawalsWindowController : public QDialog {
    Q_OBJECT
public:
    explicit DepositsWithdrawalsWindowController(QWidget *parent = nullptr);
    ~DepositsWithdrawalsWindowController() override;

    // At every opening: texts and theme.
    void onWindowLoad();
    void updateLanguageStrings();
    void applyTheme();
    void updateValuesinWindow();
    void setDefaultValues();
    void loadAccountCombo();
    void loadTransactionCodeCombo();
    // The code a search sends for the code box as it stands: "#DWR" for an empty or unknown text.
    QString transactionCode() const;
    void searchButtonClicked();
    void clearButtonClicked();
    // The columns fit their titles and texts; the last one fills the row.
    void fitColumns();
    TablePrintJob *print();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // "Listed name:code sent", in the code box's order.
    QStringList transactioncodeArray;

    QDateTimeEdit *fromDatePicker = nullptr;
    QDateTimeEdit *toDatePicker = nullptr;
    QComboBox *accountComboBox = nullptr;
    QComboBox *transactioncodeComboBox = nullptr;
    QPushButton *searchButton = nullptr;
    QPushButton *clearButton = nullptr;
    QPushButton *printButton = nullptr;
    QTableView *depositwithdrawalTableView = nullptr;
    DepositWithdrawalTableModel *model = nullptr;

    // The last search sent: the print names its account and period, whatever the fields hold now.
    SearchInfo searched_;
};
