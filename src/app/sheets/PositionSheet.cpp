/*
 * Gives the positions panel's sheets their common machinery: a window-modal dialog with a red
 * notice line, at most one alert at a time, number and text conversions through Decimal, Formatter
 * and LenientText, and lookups of orders, instruments and accounts through SessionFacade. Requests
 * go out with the handler from reply(), whose answers reach answerReceived. closeModal is the
 * single path by which a sheet ends, and reject routes into it.
 */
#include "sheets/PositionSheet.h"

#include "AppTexts.h"
#include "model/AccountDetails.h"
#include "model/ItemDetails.h"
#include "facade/AccountsFacade.h"
#include "facade/MarketDataFacade.h"
#include "facade/OrdersFacade.h"
#include "facade/SessionFacade.h"
#include "support/Decimal.h"
#include "support/Formatter.h"
#include "support/LanguageIds.h"
#include "support/LenientText.h"
#include "widgets/AppTheme.h"
#include "widgets/PlainMessageBox.h"
#include "widgets/FirstField.h"

#include <QLabel>
#include <QPushButton>

PositionSheet::PositionSheet(QWidget *parent)
    : QDialog(parent), notice_(new QLabel(this))
{
    setWindowModality(Qt::WindowModal);
    setModal(true);
    notice_->setObjectName(QStringLiteral("noticeLabel"));
    notice_->setWordWrap(true);
    notice_->setStyleSheet(QStringLiteral("color: rgb(230, 80, 60);"));
    notice_->hide();
}

void PositionSheet::showSheet()
{
    focusFirstField(this);
    // open() makes the dialog window-modal over its parent and returns at once.
    open();
    raise();
    activateWindow();
}

void PositionSheet::alert(const QString &message)
{
    // A visible earlier alert is finished first, so a new message replaces it rather than stacking
    // on it.
    if (alert_ && alert_->isVisible())
        alert_->done(0);
    auto *box = new PlainMessageBox(QMessageBox::Information, appText(LanguageIds::k10980), message, this);
    box->setObjectName(QStringLiteral("sheetAlert"));
    box->addButton(appText(LanguageIds::k0167), QMessageBox::AcceptRole);
    box->setWindowModality(Qt::WindowModal);
    // WA_DeleteOnClose frees the box once it closes; alert_ is a QPointer, so it then reads null
    // instead of dangling.
    box->setAttribute(Qt::WA_DeleteOnClose);
    alert_ = box;
    box->open();
}

QString PositionSheet::shortestText(double value)
{
    return Decimal::fromDouble(value).toString();
}

QString PositionSheet::priceText(double value, int32_t decimals)
{
    return Formatter::formatDecimal(value, decimals);
}

double PositionSheet::numberOf(const QString &text)
{
    return LenientText::doubleValue(text);
}

OrdersFacade *PositionSheet::orders()
{
    OrdersFacade &orders = SessionFacade::shared().orders();
    // Null while the order facade does not accept orders, so callers must check before sending.
    return orders.acceptsOrders() ? &orders : nullptr;
}

OrderPtr PositionSheet::findPosition(const QString &id)
{
    if (id.isEmpty())
        return nullptr;
    for (const OrderPtr &o : SessionFacade::shared().orders().openPositions())
        if (o && o->OpenPositionId == id)
            return o;
    return nullptr;
}

OrderPtr PositionSheet::findPendingOrder(const QString &id)
{
    if (id.isEmpty())
        return nullptr;
    for (const OrderPtr &o : SessionFacade::shared().orders().pendingOrders())
        if (o && o->PendingOrderId == id)
            return o;
    return nullptr;
}

std::shared_ptr<ItemDetails> PositionSheet::itemFor(const QString &code)
{
    return SessionFacade::shared().market().instrument(code);
}

std::shared_ptr<AccountDetails> PositionSheet::accountFor(const QString &number)
{
    return SessionFacade::shared().accounts().account(number);
}

OrderAnswerHandler PositionSheet::reply()
{
    // The handler holds only a QPointer, so an answer that arrives after the sheet was deleted is
    // dropped instead of calling into freed memory.
    QPointer<PositionSheet> self(this);
    return [self](const OrderAnswer &answer) {
        if (self)
            self->answerReceived(answer);
    };
}

void PositionSheet::answerReceived(const OrderAnswer &answer)
{
    // Default handling: a sent request ends the sheet, an answer with text is alerted, and an
    // answer with empty text does nothing.
    if (answer.kind == OrderAnswer::Kind::Sent)
        closeModal();
    else if (!answer.text.isEmpty())
        alert(answer.text);
}

void PositionSheet::closeModal()
{
    if (alert_)
        alert_->done(0);
    // QDialog::reject is called directly because this class's reject calls closeModal, which would
    // recurse.
    QDialog::reject();
}

void PositionSheet::reject()
{
    closeModal();
}

void PositionSheet::applySheetTheme(const QList<QWidget *> &textFields, const QList<QWidget *> &tables,
                                    const QList<QTableView *> &fittedTables)
{
    ThemeRequest request;
    request.windows = {this};
    request.textFields = textFields;
    request.tableViews = tables;
    request.fittedTables = fittedTables;
    AppTheme::applyTheme(request, AppTheme::storedTheme());
}

void PositionSheet::setNotice(const QString &text)
{
    notice_->setText(text);
    // Only a null string hides the line: QString("") shows an empty notice, while QString() hides
    // it.
    notice_->setVisible(!text.isNull());
}

OrderPtr PositionSheet::boundRecord(bool pending)
{
    const OrderPtr record = pending ? findPendingOrder(boundId_) : findPosition(boundId_);
    // A record counts only while it keeps the bound account and a remaining quantity above zero; a
    // RemainingQty of "0" returns null and shows the notice.
    const bool usable = record && record->AccountNumber == boundAccount_ && numberOf(record->RemainingQty) > 0;
    setNotice(usable ? QString() : appText(LanguageIds::k30101));
    return usable ? record : nullptr;
}

QVariant tickTableHeader(const char *const columns[], int count, int section,
                         Qt::Orientation orientation, int role)
{
    // Vertical headers and sections outside 0..count-1 get an empty QVariant. columns[0] is never
    // read, because the tick column's title is a blank.
    if (orientation != Qt::Horizontal || section < 0 || section >= count)
        return {};
    if (role == Qt::DisplayRole)
        return section == 0 ? QStringLiteral(" ") : appText(QString::fromLatin1(columns[section]));
    if (role == Qt::TextAlignmentRole && section > 0)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}
