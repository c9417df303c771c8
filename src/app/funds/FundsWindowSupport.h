#pragma once
// What the funds windows share: labelled rows of a form, read-only figure fields, the texts of
// tagged labels and buttons, and the alert of a refused request.
#include "model/FundsRequest.h"

#include <QString>

class QFormLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace FundsWindowSupport {

// A read-only field for a figure, right-aligned.
QLineEdit *figureField(const char *objectName);
// An editable field.
QLineEdit *inputField(const char *objectName);
// Adds a row whose label takes the text of the key (its tag).
QLabel *addRow(QFormLayout *form, const char *key, QWidget *field);
// Every label and button under the widget with a tag above 0 takes the text of its key; a
// button shows a "&" of its text as written.
void applyTagTexts(QWidget *root);
// The common alert with the message under the title of "10980".
void showValidationInfo(const QString &message);
// The alert for a request the session refused; nothing for one it sent.
void showRefusal(FundsSendResult::Outcome outcome);
// "%.2f" of the value.
QString plain(double value);

} // namespace FundsWindowSupport
