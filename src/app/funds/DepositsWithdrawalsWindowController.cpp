/*
 * Searches and prints the deposit and withdrawal history. The form takes an account, a transaction
 * code and a date range. A search sends a request through the funds facade, and when the facade
 * emits depositWithdrawalTable, the model reloads from the session's financialTransactions and the
 * columns are refitted. Labels and buttons carry a numeric "tag" taken from a language id, and
 * updateLanguageStrings sets their texts by walking the children and reading that tag. searched_
 * keeps the last search that was sent, so a print's heading describes the rows even if the form
 * has changed since. onWindowLoad sets the texts, the theme and the focus.
 */
#include "funds/DepositsWithdrawalsWindowController.h"

#include "AppTexts.h"
#include "facade/AccountsFacade.h"
#include "facade/FundsFacade.h"
#include "facade/SessionFacade.h"
#include "funds/DepositWithdrawalTableModel.h"
#include "funds/TransactionCodes.h"
#include "printing/ConsolidatedTableData.h"
#include "printing/TablePrint.h"
#include "printing/TablePrintJob.h"
#include "support/Formatter.h"
#include "support/FundsLanguageIds.h"
#include "support/LanguageIds.h"
#include "widgets/AppTheme.h"
#include "widgets/FirstField.h"
#include "widgets/DatePickerFormat.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimeZone>
#include <QVBoxLayout>

namespace {

QLabel *taggedLabel(const char *key)
{
    auto *label = new QLabel;
    // A key that does not parse as a number gives 0, and updateLanguageStrings skips tags of 0 or
    // less, so such a label keeps its text.
    label->setProperty("tag", QString::fromLatin1(key).toLongLong());
    return label;
}

QPushButton *taggedButton(const char *name, const char *key)
{
    auto *button = new QPushButton;
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("tag", QString::fromLatin1(key).toLongLong());
    return button;
}

QDateTimeEdit *datePicker(const char *name)
{
    auto *picker = new QDateTimeEdit;
    picker->setObjectName(QString::fromLatin1(name));
    picker->setCalendarPopup(true);
    // A date and time is one left-to-right figure, read from the right too.
    setLeftToRightFormat(picker, QStringLiteral("MM/dd/yyyy HH:mm:ss"));
    return picker;
}

} // namespace

DepositsWithdrawalsWindowController::DepositsWithdrawalsWindowController(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DepositsWithdrawalsWindowController"));
    setWindowFlag(Qt::Window);
    fromDatePicker = datePicker("fromDatePicker");
    toDatePicker = datePicker("toDatePicker");
    accountComboBox = new QComboBox;
    accountComboBox->setObjectName(QStringLiteral("accountComboBox"));
    // Editable, so an account number can also be typed rather than picked.
    accountComboBox->setEditable(true);
    transactioncodeComboBox = new QComboBox;
    transactioncodeComboBox->setObjectName(QStringLiteral("transactioncodeComboBox"));
    transactioncodeComboBox->setEditable(true);
    transactioncodeComboBox->setMinimumWidth(190);
    searchButton = taggedButton("searchButton", LanguageIds::k0471);
    clearButton = taggedButton("clearButton", LanguageIds::k31209);
    printButton = taggedButton("printButton", LanguageIds::k31210);
    model = new DepositWithdrawalTableModel(this);
    // The lambda reads the session at each reload, so the table always shows what the facade holds
    // at that moment.
    model->setSource([] { return SessionFacade::shared().funds().financialTransactions(); });
    depositwithdrawalTableView = new QTableView;
    depositwithdrawalTableView->setObjectName(QStringLiteral("depositwithdrawalTableView"));
    depositwithdrawalTableView->setModel(model);
    depositwithdrawalTableView->verticalHeader()->hide();
    depositwithdrawalTableView->horizontalHeader()->setStretchLastSection(true);
    depositwithdrawalTableView->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto *search = new QGridLayout;
    search->addWidget(taggedLabel(LanguageIds::k0012), 0, 0);
    search->addWidget(accountComboBox, 0, 1);
    search->addWidget(taggedLabel(LanguageIds::k0379), 0, 2);
    search->addWidget(transactioncodeComboBox, 0, 3);
    search->addWidget(taggedLabel(LanguageIds::k31211), 1, 0);
    search->addWidget(fromDatePicker, 1, 1);
    search->addWidget(taggedLabel(LanguageIds::k31212), 1, 2);
    search->addWidget(toDatePicker, 1, 3);
    search->setColumnStretch(4, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(searchButton);
    buttons->addWidget(clearButton);
    buttons->addStretch();
    buttons->addWidget(printButton);
    auto *column = new QVBoxLayout(this);
    column->addLayout(search);
    column->addLayout(buttons);
    column->addWidget(depositwithdrawalTableView, 1);
    resize(900, 480);

    connect(searchButton, &QPushButton::clicked, this, &DepositsWithdrawalsWindowController::searchButtonClicked);
    connect(clearButton, &QPushButton::clicked, this, &DepositsWithdrawalsWindowController::clearButtonClicked);
    connect(printButton, &QPushButton::clicked, this, [this] { print(); });
    // Every answer reloads the rows. Columns are refitted only when rows came back, so an empty
    // answer keeps the widths fitted earlier.
    connect(&SessionFacade::shared().funds(), &FundsFacade::depositWithdrawalTable, this, [this] {
        model->reload();
        if (model->rowCount() > 0)
            fitColumns();
    });

    // Loading, once.
    transactioncodeArray = TransactionCodes::entries();
    updateValuesinWindow();
    model->reload();
}

DepositsWithdrawalsWindowController::~DepositsWithdrawalsWindowController() = default;

void DepositsWithdrawalsWindowController::onWindowLoad()
{
    updateLanguageStrings();
    applyTheme();
    focusFirstField(this);
}

void DepositsWithdrawalsWindowController::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Fitted once the window wears its style and theme, so an empty table's titles show whole.
    fitColumns();
}

void DepositsWithdrawalsWindowController::updateLanguageStrings()
{
    setWindowTitle(appText(LanguageIds::k0422));
    // Only children with a positive tag are retitled; any other label or button keeps the text it
    // was given.
    for (QLabel *label : findChildren<QLabel *>())
        if (const qint64 tag = label->property("tag").toLongLong(); tag > 0)
            label->setText(appTextForTag(tag));
    for (QPushButton *button : findChildren<QPushButton *>())
        if (const qint64 tag = button->property("tag").toLongLong(); tag > 0)
            button->setText(menuText(appTextForTag(tag)));
    fitColumns();
}

void DepositsWithdrawalsWindowController::fitColumns()
{
    QHeaderView *header = depositwithdrawalTableView->horizontalHeader();
    depositwithdrawalTableView->resizeColumnsToContents();
    // Fitting gave the last column a width of its own: it fills the rest of the row again.
    header->setStretchLastSection(false);
    header->setStretchLastSection(true);
}

void DepositsWithdrawalsWindowController::applyTheme()
{
    ThemeRequest request;
    request.windows = {this};
    request.tableViews = {depositwithdrawalTableView};
    AppTheme::applyTheme(request, AppTheme::storedTheme());
}

void DepositsWithdrawalsWindowController::updateValuesinWindow()
{
    setDefaultValues();
    loadAccountCombo();
    loadTransactionCodeCombo();
}

void DepositsWithdrawalsWindowController::setDefaultValues()
{
    const QDate today = QDate::currentDate();
    // The default range runs from midnight to noon of today.
    fromDatePicker->setDateTime(QDateTime(today, QTime(0, 0, 0)));
    toDatePicker->setDateTime(QDateTime(today, QTime(12, 0, 0)));
    // Clearing the session's records and reloading empties the table; the clear button resets the
    // form this same way.
    SessionFacade::shared().funds().clearFinancialTransactions();
    model->reload();
    transactioncodeComboBox->setCurrentIndex(-1);
    transactioncodeComboBox->setEditText(QString());
}

void DepositsWithdrawalsWindowController::loadAccountCombo()
{
    const QList<AccountDetailsPtr> accounts = SessionFacade::shared().accounts().accounts();
    accountComboBox->clear();
    for (const AccountDetailsPtr &a : accounts)
        accountComboBox->addItem(QString::number(a->AccountId));
    if (!accounts.isEmpty())
        accountComboBox->setEditText(QString::number(accounts.first()->AccountId));
}

void DepositsWithdrawalsWindowController::loadTransactionCodeCombo()
{
    // clear() drops the edit text, and adding the first item to an empty combo selects it. Setting
    // the index to -1 and then putting back the saved text keeps whatever was shown or typed.
    const QString shown = transactioncodeComboBox->currentText();
    transactioncodeComboBox->clear();
    for (const QString &entry : std::as_const(transactioncodeArray))
        transactioncodeComboBox->addItem(entry.section(u':', 0, 0));
    transactioncodeComboBox->setCurrentIndex(-1);
    transactioncodeComboBox->setEditText(shown);
}

QString DepositsWithdrawalsWindowController::transactionCode() const
{
    const QString text = transactioncodeComboBox->currentText();
    // A typed text that is no listed name searches every code rather than failing.
    const int listed = transactioncodeComboBox->findText(text);
    // An empty text or a typed one that matches no listed name (findText gives -1) searches all
    // codes.
    if (text.isEmpty() || listed < 0)
        return TransactionCodes::allCodes();
    // Takes everything after the first ':' of the matching entry, so the code part may itself
    // contain colons.
    return transactioncodeArray.value(listed).section(u':', 1);
}

void DepositsWithdrawalsWindowController::searchButtonClicked()
{
    SearchInfo search;
    search.AccountNumber = accountComboBox->currentText();
    search.FromDate = fromDatePicker->dateTime();
    search.ToDate = toDatePicker->dateTime();
    search.TransactionDetails = transactionCode();
    SessionFacade::shared().funds().requestFinancialTransactions(search);
    // Kept only after the request is sent, so the print heading names the account and dates that
    // the rows answer.
    searched_ = search;
}

void DepositsWithdrawalsWindowController::clearButtonClicked()
{
    setDefaultValues();
}

TablePrintJob *DepositsWithdrawalsWindowController::print()
{
    const QString title = appText(LanguageIds::k0422);
    const auto labelled = [](const char *key, const QString &value) {
        return appText(QString::fromLatin1(key)) + QStringLiteral(" : ") + value;
    };
    // What the rows are: the account and period of the search they answer, and when printed.
    const QStringList heading{
        labelled(LanguageIds::k0012, searched_.AccountNumber),
        labelled(LanguageIds::k0436, Formatter::formatDate(searched_.FromDate) + QStringLiteral(" - ")
                                         + Formatter::formatDate(searched_.ToDate)),
        appText(LanguageIds::k31218, {Formatter::formatDate(QDateTime::currentDateTime())})};
    const QTableView *table = depositwithdrawalTableView;
    // The row count is read when printing starts. The closure copies it along with the title, the
    // heading and the table pointer, and builds the document from them later.
    const uint64_t rows = uint64_t(model->rowCount());
    return TablePrintJob::start(this, title, [=](QTextDocument &document, TablePrint &tablePrint) {
        QTextCursor cursor(&document);
        QTextCharFormat titleStyle;
        titleStyle.setFontPointSize(16);
        cursor.insertText(title, titleStyle);
        QTextCharFormat lineStyle;
        lineStyle.setFontPointSize(10);
        for (const QString &line : heading) {
            cursor.insertBlock();
            cursor.insertText(line, lineStyle);
        }
        // Cells and column alignments are read from the view, so the printed table follows what
        // the view shows.
        tablePrint.appendItems(cursor, ConsolidatedTableData::getConsolidatedDataFromTableView(table, rows),
                               ConsolidatedTableData::columnAlignments(table));
    });
}
