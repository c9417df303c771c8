#pragma once
// What the sheets of the positions panel share. A sheet is a window-modal dialog over the main
// window, in the user's theme, made once by its opener and kept for later openings.
//
// A sheet is bound to the id of its record (position or pending order) and its account when it
// opens, and looks the record up again by that id whenever it refreshes or sends: a re-sort of
// the table or a new row never changes what it acts on. When the record has gone, is closed or
// now belongs to another account, the sheet keeps showing what it showed, disables sending and
// says why in its notice line; its title keeps the bound id.
//
// A sheet hears only the answers to its own requests (the handler it hands the order command):
// a request sent ends it, a refusal is shown as an alert on the sheet, which stays open.
#include "facade/OrdersFacade.h"
#include "model/Order.h"

#include <QDialog>
#include <QMessageBox>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

class ItemDetails;
class AccountDetails;
class QLabel;
class QTableView;

// Header of a sheet's table whose first column is a tick box: a blank title over the box, the
// other titles looked up by their text keys and right-aligned over their numbers.
QVariant tickTableHeader(const char *const columns[], int count, int section,
                         Qt::Orientation orientation, int role);

class PositionSheet : public QDialog {
    Q_OBJECT
public:
    explicit PositionSheet(QWidget *parent = nullptr);

    // Shows the sheet over its parent window without a nested event loop.
    void showSheet();
    // The sheet's one alert: the text under the title of "10980", as a sheet on this sheet.
    void alert(const QString &message);
    // Escape and the dismiss button: the sheet ends without sending.
    void reject() override;

    // Texts the sheets write.
    // A double as its shortest decimal text ("3", "2.5").
    static QString shortestText(double value);
    // A price with the instrument's decimals (two for none).
    static QString priceText(double value, int32_t decimals);
    // The leading number of a text; 0 for none.
    static double numberOf(const QString &text);

    // The order commands; null before a login.
    static OrdersFacade *orders();
    // The shown open position or pending order with that id, or null.
    static OrderPtr findPosition(const QString &id);
    static OrderPtr findPendingOrder(const QString &id);
    static std::shared_ptr<ItemDetails> itemFor(const QString &code);
    static std::shared_ptr<AccountDetails> accountFor(const QString &number);

protected:
    // The reply to pass with this sheet's requests: it reaches this sheet while it lives.
    OrderAnswerHandler reply();
    // The answer to this sheet's request.
    virtual void answerReceived(const OrderAnswer &answer);
    // Ends the sheet (the dismiss button, Escape, a request sent).
    virtual void closeModal();
    // Dresses the sheet in the stored theme; the fitted tables' columns take their contents' widths.
    void applySheetTheme(const QList<QWidget *> &textFields, const QList<QWidget *> &tables = {},
                         const QList<QTableView *> &fittedTables = {});
    // Shows the notice line with the text, or hides it for a null text.
    void setNotice(const QString &text);
    // The record bound at the opening, found again; null when it has gone, is closed or has
    // changed account (the notice then says so).
    OrderPtr boundRecord(bool pending);

    QLabel *notice_; // named "noticeLabel", the alert "sheetAlert", the way tests find them
    QString boundId_;
    QString boundAccount_;

private:
    QPointer<QMessageBox> alert_;
};
