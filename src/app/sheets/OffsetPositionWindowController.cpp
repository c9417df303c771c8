/*
 * Builds the offset sheet and carries it from opening to sending. setValue binds the chosen
 * position's id, listens for the order facade's closeHedgePosition signal and calls
 * UpdateValuesinWindow, which fills the header labels and rebuilds offsetCollection from matching
 * open positions. The table model reads offsetCollection and checkPoints through pointers and
 * calls back into hitCheckbox and QuantitySelectedAtIndex, which change a row, recompute the
 * totals and reload. OffsetButtonClicked validates, sends positionList and keeps the sheet
 * outstanding until dismissView or a refusal releases it.
 */
#include "sheets/OffsetPositionWindowController.h"

#include "AppTexts.h"
#include "model/AccountDetails.h"
#include "model/GroupDetails.h"
#include "model/ItemDetails.h"
#include "model/OrderEnums.h"
#include "model/SessionSettings.h"
#include "facade/AccountsFacade.h"
#include "facade/MarketDataFacade.h"
#include "facade/OrdersFacade.h"
#include "facade/SessionFacade.h"
#include "facade/ShellFacade.h"
#include "sheets/OffsetPositionTableModel.h"
#include "support/Decimal.h"
#include "support/LanguageIds.h"
#include "support/MessageConstants.h"
#include "widgets/CustomComboBox.h"
#include "widgets/ObjectNames.h"
#include "widgets/OrderTexts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// A computed quantity: six decimals, then the shortest decimal text.
QString decimalText(double value)
{
    // Printing with %f rounds to six decimals, which hides the float error of repeated sums: 0.1 +
    // 0.2 prints as 0.300000, not 0.30000000000000004. When Decimal::parse gives nothing,
    // QString::number's text is used instead.
    const auto parsed = Decimal::parse(QString::asprintf("%f", value));
    return parsed ? parsed->toString() : QString::number(value);
}

QLabel *valueLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(110);
    return label;
}

// The offset-quantity cell's editor: the row's list of quantities, or a typed one.
class OffsetQuantityDelegate : public QStyledItemDelegate {
public:
    explicit OffsetQuantityDelegate(OffsetPositionWindowController *sheet) : QStyledItemDelegate(sheet), sheet_(sheet) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        // The list is empty for an unticked row or an instrument without a positive step, which
        // leaves only typing.
        auto *box = new CustomComboBox(parent);
        box->addItems(sheet_->quantityList(index.row()));
        box->lineEdit()->setAlignment(Qt::AlignRight);
        return box;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QComboBox *>(editor)->setEditText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // currentText is either the picked item or the typed text; the model hands it on through
        // quantitySet to QuantitySelectedAtIndex.
        model->setData(index, static_cast<QComboBox *>(editor)->currentText(), Qt::EditRole);
    }

private:
    OffsetPositionWindowController *sheet_;
};

} // namespace

OffsetPositionWindowController::OffsetPositionWindowController(QWidget *parent)
    : PositionSheet(parent), OffsetBox(new QGroupBox(this)), AccountTextField(valueLabel("AccountTextField", this)),
      SymbolTextField(valueLabel("SymbolTextField", this)), OpenpriceTextField(valueLabel("OpenpriceTextField", this)),
      QuantityTextField(valueLabel("QuantityTextField", this)), OffsetQtyTextField(valueLabel("OffsetQtyTextField", this)),
      RemainingQtyTextField(valueLabel("RemainingQtyTextField", this)), offsetPositionTableView(new QTableView(this)),
      offsetButton(new QPushButton(this)), notNowButton(new QPushButton(this)), model(new OffsetPositionTableModel(this))
{
    setObjectName(QStringLiteral("offsetPositionSheet"));
    OffsetBox->setObjectName(QStringLiteral("OffsetBox"));
    offsetPositionTableView->setObjectName(QStringLiteral("offsetPositionTableView"));
    offsetButton->setObjectName(QStringLiteral("offsetButton"));
    notNowButton->setObjectName(QStringLiteral("notNowButton"));
    nameObjects({{model, "model"}});

    auto *grid = new QGridLayout(OffsetBox);
    grid->setHorizontalSpacing(16);
    // Each caption keeps its text key in the "tag" property and joins captions_, so
    // updateLanguageStrings can re-text every caption without knowing which label is which.
    const auto caption = [&](qint64 tag) {
        auto *label = new QLabel(OffsetBox);
        label->setProperty("tag", tag);
        captions_.append(label);
        return label;
    };
    grid->addWidget(caption(12), 0, 0);
    grid->addWidget(AccountTextField, 0, 1);
    grid->addWidget(caption(11), 1, 0);
    grid->addWidget(SymbolTextField, 1, 1);
    grid->addWidget(caption(318), 2, 0);
    grid->addWidget(OpenpriceTextField, 2, 1);
    grid->addWidget(caption(27), 0, 3);
    grid->addWidget(QuantityTextField, 0, 4);
    grid->addWidget(caption(10985), 1, 3);
    grid->addWidget(OffsetQtyTextField, 1, 4);
    grid->addWidget(caption(71), 2, 3);
    grid->addWidget(RemainingQtyTextField, 2, 4);
    grid->setColumnMinimumWidth(2, 24);

    // The model keeps pointers to these two lists and reads them on each reload, so they must
    // outlive its reads; the destructor detaches them.
    model->setRows(&offsetCollection, &checkPoints);
    model->checkToggled = [this](int row) { hitCheckbox(row); };
    model->quantitySet = [this](int row, const QString &quantity) { QuantitySelectedAtIndex(row, quantity); };
    offsetPositionTableView->setModel(model);
    offsetPositionTableView->setItemDelegateForColumn(model->columnOf(OffsetPositionTableModel::OFFSETQTY_OFF),
                                                      new OffsetQuantityDelegate(this));
    offsetPositionTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    offsetPositionTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    // Any trigger opens an editor; which cells can be edited is left to the model's flags.
    offsetPositionTableView->setEditTriggers(QAbstractItemView::AllEditTriggers);
    offsetPositionTableView->verticalHeader()->hide();
    offsetPositionTableView->horizontalHeader()->setStretchLastSection(true);
    offsetPositionTableView->setMinimumSize(640, 180);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(notNowButton);
    buttons->addWidget(offsetButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(OffsetBox);
    layout->addWidget(offsetPositionTableView, 1);
    layout->addWidget(notice_);
    layout->addLayout(buttons);
    offsetButton->setDefault(true);
    notNowButton->setAutoDefault(false);
    setTabOrder(offsetPositionTableView, offsetButton);
    setTabOrder(offsetButton, notNowButton);
    connect(offsetButton, &QPushButton::clicked, this, &OffsetPositionWindowController::OffsetButtonClicked);
    connect(notNowButton, &QPushButton::clicked, this, &OffsetPositionWindowController::closeModal);
    updateLanguageStrings();
}

OffsetPositionWindowController::~OffsetPositionWindowController()
{
    // Disconnected first so closeHedgePosition cannot reach dismissView while the sheet is being
    // torn down.
    disconnect(hedgeAnswers_);
    // The table reads this sheet's lists, which go before the dialog's children do.
    model->setRows(nullptr, nullptr);
}

void OffsetPositionWindowController::updateLanguageStrings()
{
    for (QLabel *label : std::as_const(captions_))
        label->setText(appTextForTag(label->property("tag").toLongLong()));
    offsetButton->setText(appText(LanguageIds::k0526));
    notNowButton->setText(appText(LanguageIds::k0249));
}

void OffsetPositionWindowController::windowDidAppear()
{
    updateLanguageStrings();
    applySheetTheme({AccountTextField, SymbolTextField, OpenpriceTextField, QuantityTextField, OffsetQtyTextField,
                     RemainingQtyTextField},
                    {}, {offsetPositionTableView});
}

// The key argument is unused. The old connection is dropped before the new one is made, so a sheet
// that is kept for later openings runs dismissView once per answer, not once for each past
// opening.
void OffsetPositionWindowController::setValue(const QString &positionId, const QString &)
{
    disconnect(hedgeAnswers_);
    hedgeAnswers_ = connect(&SessionFacade::shared().orders(), &OrdersFacade::closeHedgePosition, this,
                            &OffsetPositionWindowController::dismissView);
    boundId_ = positionId;
    const OrderPtr chosen = findPosition(positionId);
    boundAccount_ = chosen ? chosen->AccountNumber : QString();
    UpdateValuesinWindow();
}

void OffsetPositionWindowController::showWindow()
{
    offsetPositionTableView->clearSelection();
    model->reload();
}

void OffsetPositionWindowController::UpdateValuesinWindow()
{
    // A fresh fill clears the outstanding state, the notice, the rows and the ticks, so nothing
    // carries over from an earlier opening.
    setOutstanding(false);
    setNotice(QString());
    offsetCollection.clear();
    checkPoints.clear();
    const OrderPtr chosen = findPosition(boundId_);
    openPositionNo = boundId_;
    OffsetBox->setTitle(QStringLiteral("%1 #%2").arg(appText(LanguageIds::k0447), boundId_));
    if (!chosen) {
        // Nothing to offset against: the position has gone since the menu opened.
        setNotice(appText(LanguageIds::k30101));
        // setOutstanding(false) above enabled the button, so it is disabled again here; the header
        // labels keep what they showed.
        offsetButton->setEnabled(false);
        model->reload();
        return;
    }
    chosenSide_ = chosen->tradingMode;
    const auto item = itemFor(chosen->ItemCode);
    AccountTextField->setText(chosen->AccountNumber);
    SymbolTextField->setText(chosen->ItemCode);
    OpenpriceTextField->setText(priceText(numberOf(chosen->OrderPrice), item ? item->DecimalPlaces : 2));
    QuantityTextField->setText(decimalText(numberOf(chosen->RemainingQty)));
    OffsetQtyTextField->setText(QStringLiteral("0"));
    RemainingQtyTextField->setText(QuantityTextField->text());
    if (isBuy(chosen->tradingMode) || isSell(chosen->tradingMode))
        OffsetBox->setTitle(QStringLiteral("%1 #%2 (%3)")
                                .arg(appText(LanguageIds::k0447), boundId_, OrderTexts::side(chosen->tradingMode)));
    {
        for (const OrderPtr &p : SessionFacade::shared().orders().openPositions()) {
            // Rows are the open positions in the same account, instrument and delivery mode whose
            // trading mode differs from the chosen one; null entries and same-mode positions are
            // skipped.
            if (!p || p->AccountNumber != chosen->AccountNumber || p->ItemCode != chosen->ItemCode
                || p->deliveryMode != chosen->deliveryMode || p->tradingMode == chosen->tradingMode)
                continue;
            auto row = std::make_shared<OffsetPosition>();
            row->accountNo = p->AccountNumber;
            row->itemCode = p->ItemCode;
            row->postionId = p->OpenPositionId;
            row->closePrice = p->OrderPrice;
            row->tradingMode = p->tradingMode;
            row->totalQty = row->QtyAvailable = decimalText(numberOf(p->RemainingQty));
            offsetCollection.append(row);
        }
    }
    model->reload();
    setWindowTitle(OffsetBox->title());
}

QStringList OffsetPositionWindowController::quantityList(int row) const
{
    QStringList list;
    if (row < 0 || row >= offsetCollection.size() || !checkPoints.contains(offsetCollection.at(row)))
        return list;
    const OffsetPosition &r = *offsetCollection.at(row);
    const auto account = accountFor(r.accountNo);
    const auto item = itemFor(r.itemCode);
    // The step comes from the account group's settings for the row's instrument; a missing
    // account, item, group or setting gives a step of 0.
    const auto group = account ? SessionFacade::shared().accounts().groupOf(*account) : nullptr;
    const auto settings = group && item ? group->GroupInstrumentCollection.value(item->InstrumentId) : nullptr;
    const double step = settings ? settings->OrderQtyStep : 0;
    // Without a positive step the list would never end: it stays empty and the user types.
    if (!(step > 0))
        return list;
    // Worked example: total 1 and step 0.3 give 0, 0.3, 0.6 and 0.9 from the loop (q reaches 1.2
    // and stops), then "1" because 1 > 0.9. A total of 0 or less skips the loop and the list holds
    // only the total.
    const double total = numberOf(r.totalQty);
    double q = 0;
    double last = 0;
    while (total > q) {
        list.append(decimalText(q));
        last = q;
        q += step;
    }
    if (total > last || list.isEmpty())
        list.append(r.totalQty);
    return list;
}

void OffsetPositionWindowController::QuantitySelectedAtIndex(int row, const QString &quantity)
{
    if (row < 0 || row >= offsetCollection.size())
        return;
    OffsetPosition &r = *offsetCollection.at(row);
    // The text is stored as given; it is checked against zero and the row's total only in
    // offsetPositionValidation.
    r.offsetQty = quantity;
    const auto item = itemFor(r.itemCode);
    // The P/L uses the row's own price and the open price read back from OpenpriceTextField, so
    // the label's rounding to the instrument's decimals applies.
    r.profitLoss = OrdersFacade::floatingPL(item.get(), r.tradingMode, numberOf(quantity),
                                                     numberOf(r.closePrice), numberOf(OpenpriceTextField->text()));
    // Available is total minus offset and is not clamped: a total of 5 with "2" gives "3", and
    // with "7" gives "-2".
    r.QtyAvailable = decimalText(numberOf(r.totalQty) - numberOf(quantity));
    updateTextFieldValues();
    model->reload();
}

void OffsetPositionWindowController::hitCheckbox(int row)
{
    if (row < 0 || row >= offsetCollection.size())
        return;
    const OffsetPositionPtr r = offsetCollection.at(row);
    // removeOne returns false when the row was not ticked, so one call both unticks and decides to
    // tick. Either way the quantity goes back to "0".
    if (!checkPoints.removeOne(r))
        checkPoints.append(r);
    QuantitySelectedAtIndex(row, QStringLiteral("0"));
}

void OffsetPositionWindowController::updateTextFieldValues()
{
    // Only ticked rows count. Quantity 5 with ticked rows at "2" and "1.5" shows an offset of 3.5
    // and a remainder of 1.5; a remainder below zero is refused by validation.
    double offset = 0;
    for (const OffsetPositionPtr &r : std::as_const(checkPoints))
        offset += numberOf(r->offsetQty);
    OffsetQtyTextField->setText(decimalText(offset));
    RemainingQtyTextField->setText(decimalText(numberOf(QuantityTextField->text()) - offset));
}

QString OffsetPositionWindowController::positionList() const
{
    const QChar field(MessageInnerTagSeperatortw), record(MessageInnerTagSeperatorthr), section(MessageInnerTagSeperatorfou);
    // For position P with ticked rows A at "2" and B at "1", the text is P f 3 r s A f 2 r B f 1 r
    // s, where f, r and s are the field, record and section characters. Rows follow tick order,
    // not table order.
    QString list = openPositionNo + field + OffsetQtyTextField->text() + record + section;
    for (const OffsetPositionPtr &r : checkPoints)
        list += r->postionId + field + r->offsetQty + record;
    return list + section;
}

bool OffsetPositionWindowController::offsetPositionValidation()
{
    const SessionFacade &desk = SessionFacade::shared();
    const auto refuse = [this](const char *key) {
        alert(appText(QString::fromLatin1(key)));
        return false;
    };
    if (!desk.shell().isNetworkAvailable())
        return refuse(LanguageIds::k1007);
    // With nothing ticked, the send is refused without an alert.
    if (checkPoints.isEmpty())
        return false;
    const double offset = numberOf(OffsetQtyTextField->text());
    // A zero total and a zero quantity on any ticked row share one message. The total is held to
    // the position's quantity and each row to its own total.
    if (offset == 0)
        return refuse(LanguageIds::k20241);
    if (offset > numberOf(QuantityTextField->text()))
        return refuse(LanguageIds::k20242);
    for (const OffsetPositionPtr &r : std::as_const(checkPoints)) {
        if (numberOf(r->offsetQty) == 0)
            return refuse(LanguageIds::k20241);
        if (numberOf(r->offsetQty) > numberOf(r->totalQty))
            return refuse(LanguageIds::k20243);
    }
    const auto account = accountFor(AccountTextField->text());
    // A missing account counts as NoTradingStatus, passes the status checks, and is then refused
    // below because no group settings can be found.
    const int32_t status = account ? account->tradingStatus : int32_t(AccountDetails::NoTradingStatus);
    if (status == AccountDetails::ViewOnly || status == AccountDetails::Closed)
        return refuse(LanguageIds::k1068);
    if (status == AccountDetails::Suspended)
        return refuse(LanguageIds::k0334);
    if (status == AccountDetails::EquityHit)
        return refuse(LanguageIds::k0333);
    if (account && account->accountaccessType == AccountDetails::VIEWTRADE_AC)
        return refuse(LanguageIds::k1068);
    const auto item = itemFor(SymbolTextField->text());
    const auto group = account ? desk.accounts().groupOf(*account) : nullptr;
    const auto settings = group && item ? group->GroupInstrumentCollection.value(item->InstrumentId) : nullptr;
    // The instrument must be tradable in the account's group, and its trade session must have
    // allowNewMarket set.
    if (!settings || !settings->isAvailableForTrading)
        return refuse(LanguageIds::k1069);
    const auto tradeSession = item ? desk.market().tradeSessionOf(*item) : nullptr;
    if (!tradeSession || !tradeSession->allowNewMarket)
        return refuse(LanguageIds::k1050);
    return true;
}

void OffsetPositionWindowController::setOutstanding(bool outstanding)
{
    outstanding_ = outstanding;
    offsetButton->setEnabled(!outstanding);
}

void OffsetPositionWindowController::OffsetButtonClicked()
{
    OrdersFacade *manager = orders();
    // Without an order manager the click does nothing; outstanding_ stops a second click from
    // sending twice.
    if (outstanding_ || !manager || !offsetPositionValidation())
        return;
    // refused_ is cleared before sending, so only a refusal of this call can re-enable the button
    // below.
    refused_ = false;
    setOutstanding(true);
    manager->offsetPositions(positionList(), SymbolTextField->text(), AccountTextField->text(), reply());
    // A refusal of the order manager arrives before the call returns: nothing went out.
    if (refused_)
        setOutstanding(false);
}

void OffsetPositionWindowController::answerReceived(const OrderAnswer &answer)
{
    // Unlike the base handler, a Sent reply does not close the sheet: the sheet waits for
    // closeHedgePosition to reach dismissView. Replies with empty text are ignored.
    if (answer.kind == OrderAnswer::Kind::Sent || answer.text.isEmpty())
        return;
    refused_ = true;
    alert(answer.text);
}

void OffsetPositionWindowController::dismissView(const CloseHedgePosition &answer)
{
    // Only the answer to this sheet's own request, for its account and instrument, counts.
    if (!outstanding_ || !isVisible())
        return;
    if ((!answer.account.isEmpty() && answer.account != AccountTextField->text())
        || (!answer.itemCode.isEmpty() && answer.itemCode != SymbolTextField->text()))
        return;
    // The button is re-enabled before any alert, so after a refusal the user can change quantities
    // and send again.
    setOutstanding(false);
    if (answer.refused) {
        alert(answer.refusal);
        return;
    }
    closeModal();
}

void OffsetPositionWindowController::closeModal()
{
    // Dropping the connection keeps later closeHedgePosition signals from reaching a closed sheet;
    // setValue connects again at the next opening.
    disconnect(hedgeAnswers_);
    setOutstanding(false);
    PositionSheet::closeModal();
}
