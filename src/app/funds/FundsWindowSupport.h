#pragma once
// What the funds windows share: labelled rows of a form, read-only figure fields, the texts of
// tagged labels and buttons, and the alert of a refused request.
#include "model/FundsRequest.h"

#include <QString>

class DetailTable;
class QBoxLayout;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace FundsWindowSupport {

// A read-only field for a figure, right-aligned.
QLineEdit *figureField(const char *objectName);
// An editable field.
QLineEdit *inputField(const char *objectName);
// Adds a row whose label takes the text of the key (its tag).
QLabel *addRow(QFormLayout *form, const char *key, QWidget *field);
// A button whose text is that of the key (its tag).
QPushButton *taggedButton(const char *objectName, const char *key);

// The row under a request form: the note that no account may make the request, then "Not now"
// and the default "Send request".
struct RequestButtons {
    QLabel *noAccountLabel;
    QPushButton *notNowButton;
    QPushButton *sendRequestButton;
    QBoxLayout *row;
};
RequestButtons requestButtons();

// The page that confirms a request: the lines of the server's answer in a table (above the
// footer, when one is given) and an OK button. The detail table belongs to the owner.
struct ConfirmationPage {
    QWidget *page;
    QTableView *detailTableView;
    DetailTable *detailTable;
    QPushButton *okButton;
};
ConfirmationPage confirmationPage(QWidget *owner, QLabel *header = nullptr, QWidget *footer = nullptr);

// One line of a confirmation page: the text of the key, 0x03 and the value.
QString confirmationLine(const char *key, const QString &value);

// Every label and button under the widget with a tag above 0 takes the text of its key; a
// button shows a "&" of its text as written.
void applyTagTexts(QWidget *root);
// The common alert with the message under the title of "10980".
void showValidationInfo(const QString &message);
// The alert for a request the session refused; nothing for one it sent.
void showRefusal(FundsSendResult::Outcome outcome);
// The refusal of an amount finer than a cent or above the largest amount, naming that amount.
QString amountBeyondFieldText();
// The value in the windows' one money format, grouped in thousands ("24,989.00").
QString money(double value);
// The value with two decimals and no grouping ("24989.00"), where a figure is written "%.2f";
// a value that rounds to zero shows no minus sign.
QString twoDecimals(double value);

} // namespace FundsWindowSupport
