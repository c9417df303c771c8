/*
 * Runs the account statement window. buildLayout creates every control, both tabs and their tables
 * and models; the constructor then names them, fills the account combo, sets the pickers and
 * connects to the statement facade's accountStatement signal. The Show button sends a request
 * through showAccountStatement. The answer arrives later through that signal, and
 * accountStatementUpdate hands the store's statement and the request it answered to showStatement.
 * showStatement reloads every model, label and pie, keeps them in shown_ and shownRequest_, and
 * sizes the tables registered in historyTables_. The helpers above the class fit tables from a
 * sample of rows and give the pies exact values.
 */
#include "statement/AccountStatementWindowController.h"

#include "AppTexts.h"
#include "chart/PieChartController.h"
#include "facade/AccountsFacade.h"
#include "facade/SessionFacade.h"
#include "facade/ShellFacade.h"
#include "facade/StatementFacade.h"
#include "model/AccountDetails.h"
#include "model/AccountStatementStore.h"
#include "model/TradeCurrency.h"
#include "statement/CancelledOrderHistoryModel.h"
#include "statement/InstrumentHistoryModel.h"
#include "statement/OpenPositionHistoryModel.h"
#include "statement/PendingOrderHistoryModel.h"
#include "statement/SettledPositionHistoryModel.h"
#include "model/StatementFigures.h"
#include "statement/StatementFormat.h"
#include "statement/StatementSummaries.h"
#include "statement/StatementSummaryModel.h"
#include "support/Formatter.h"
#include "support/LanguageIds.h"
#include "widgets/AppTheme.h"
#include "widgets/BidiText.h"
#include "widgets/FirstField.h"
#include "widgets/DatePickerFormat.h"
#include "widgets/ObjectNames.h"

#include <QComboBox>
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>
#include <QDateTimeEdit>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The pie's slices with the instruments' exact P/L, rounded to cents as the tables show it, in
// place of the sums of doubles.
QVariantMap exactPie(QVariantMap pie, const std::function<Decimal(const QString &)> &exactPL)
{
    // The pie's title list is read as instrument codes, and one value is built per code in the
    // same order, so value i belongs to title i. An empty title list gives an empty data list.
    QVariantList values;
    for (const QString &code : pie.value(QString::fromLatin1(kPieChartTitle)).toStringList())
        values << StatementFormat::money(exactPL(code));
    // Replaces the pie's own data list; the titles and any other entries of the map are kept as
    // they came.
    pie.insert(QString::fromLatin1(kPieChartData), values);
    return pie;
}

// Looks a language key up in the application's texts; every caption and title in the window goes
// through here.
QString text(const char *key)
{
    return appText(QString::fromLatin1(key));
}

// A table's rows shown whole inside the scrolling tab, up to a height past which it scrolls.
void fitRows(QTableView *table, int maxRows)
{
    // At least one row's room even when the table is empty, and no more than maxRows. For example,
    // 30 rows with maxRows 12 gives 12, and the table scrolls the rest.
    const int rows = qMin(qMax(table->model()->rowCount(), 1), maxRows);
    // Example: header 25, row height 20, 3 rows, frame 1 and no horizontal bar gives 25 + 60 + 2 =
    // 87 pixels before the fixed 18 added below.
    const int height = table->horizontalHeader()->height() + rows * table->verticalHeader()->defaultSectionSize()
        + 2 * table->frameWidth() + (table->horizontalScrollBar()->isVisible() ? table->horizontalScrollBar()->height() : 0);
    table->setFixedHeight(height + 18);
}

// The rows a column is fitted to: every row of a short table, else rows spread evenly over it
// from the first to the last, as many as Qt's own fit reads of a table on screen. Fitting reads
// every cell it looks at, a time cell parses its date, and a statement can have 100,000 rows.
std::vector<int> sampleRows(const QTableView *table)
{
    // Upper bound on the rows read per table, whatever its size.
    constexpr int kSample = 1000;
    const int rows = table->model()->rowCount();
    std::vector<int> sample;
    const int taken = std::min(rows, kSample);
    sample.reserve(size_t(taken));
    for (int i = 0; i < taken; ++i) {
        // Spreads the picks from row 0 to the last row. With 100,000 rows, i = 1 gives 99999 / 999
        // = 100 and i = 999 gives 99999. With 5 rows every row is taken (i * 4 / 4 = i), and a
        // single row needs the taken < 2 case to avoid dividing by zero. The product is taken in
        // 64 bits so a large row count cannot overflow int.
        const int r = taken < 2 ? i : int(int64_t(i) * (rows - 1) / (taken - 1));
        // Hidden rows are skipped, so the sample can hold fewer than taken rows.
        if (!table->isRowHidden(r))
            sample.push_back(r);
    }
    return sample;
}

// The width a column's widest cell needs. Measuring a text lays it out; in one font a text's
// width follows its length, so only the longest few texts of the sample are measured.
int widestCell(const QTableView *table, int column, const std::vector<int> &rows)
{
    // Only this many cells per column get a real size hint; the rest are judged by text length
    // alone.
    constexpr size_t kMeasured = 32;
    const QAbstractItemModel *model = table->model();
    std::vector<std::pair<qsizetype, int>> lengths; // text length, row
    lengths.reserve(rows.size());
    for (const int r : rows)
        lengths.emplace_back(model->index(r, column).data().toString().size(), r);
    const size_t measured = std::min(lengths.size(), kMeasured);
    // Puts the longest texts first; ties on length go to the higher row number. With an empty
    // sample nothing is measured and the width is 0.
    std::partial_sort(lengths.begin(), lengths.begin() + qsizetype(measured), lengths.end(), std::greater<>());
    int widest = 0;
    for (size_t i = 0; i < measured; ++i)
        widest = std::max(widest, table->sizeHintForIndex(model->index(lengths[i].second, column)).width());
    // One pixel more when grid lines are drawn, so the grid line does not take from the cell.
    return widest + (table->showGrid() ? 1 : 0);
}

// What resizeColumnsToContents does, from a sample of the rows and their longest texts.
void fitColumnsToContents(QTableView *table)
{
    // Columns are walked by logical index, so moved sections keep their own widths.
    QHeaderView *header = table->horizontalHeader();
    const std::vector<int> rows = sampleRows(table);
    for (int c = 0; c < header->count(); ++c) {
        // A column hidden from the header menu keeps its width and is not measured.
        if (header->isSectionHidden(c))
            continue;
        // The header's own hint is a floor, so a column of short values still shows its whole
        // title.
        const int width = std::max(header->sectionSizeHint(c), widestCell(table, c, rows));
        // Kept within the header's limits; makeTable sets the minimum to 40.
        header->resizeSection(c, std::clamp(width, header->minimumSectionSize(), header->maximumSectionSize()));
    }
}

QGroupBox *box(const char *titleKey, QWidget *content, QLabel *status = nullptr)
{
    // The group's object name is the language key itself, so the box can be found by key whatever
    // language is shown.
    auto *group = new QGroupBox(text(titleKey));
    group->setObjectName(QString::fromLatin1(titleKey));
    auto *layout = new QVBoxLayout(group);
    layout->addWidget(content);
    // A status label, when given, sits under the table inside the same box.
    if (status)
        layout->addWidget(status);
    return group;
}

} // namespace

AccountStatementWindowController::AccountStatementWindowController(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("AccountStatementWindowController"));
    // Every widget and model must exist before nameObjects and the text and date setup below use
    // them.
    buildLayout();
    nameObjects({{headerLabel, "headerLabel"},
                 {accountHeaderLabel, "accountHeaderLabel"},
                 {accountComboBox, "accountComboBox"},
                 {fromLabel, "fromLabel"},
                 {toLabel, "toLabel"},
                 {fromDatePicker, "fromDatePicker"},
                 {toDatePicker, "toDatePicker"},
                 {showButton, "showButton"},
                 {printButton, "printButton"},
                 {summaryButton, "summaryButton"},
                 {detailsButton, "detailsButton"},
                 {messageLabel, "messageLabel"},
                 {accountSummaryTabView, "accountSummaryTabView"},
                 {accountLabel, "accountLabel"},
                 {statementPeriodLabel, "statementPeriodLabel"},
                 {leverageLabel, "leverageLabel"},
                 {addressLabel, "addressLabel"},
                 {companyAddressLabel, "companyAddressLabel"},
                 {disclaimerTextField, "disclaimerTextField"},
                 {settledPLBox, "settledPLBox"},
                 {unrealisedPLBox, "unrealisedPLBox"},
                 {settledPLPie, "settledPLPie"},
                 {unrealisedPLPie, "unrealisedPLPie"},
                 {closedStatusLabel, "closedStatusLabel"},
                 {openStatusLabel, "openStatusLabel"},
                 {accountSummaryTable, "accountSummaryTable"},
                 {orderSummaryTable, "orderSummaryTable"},
                 {marginSummaryTable, "marginSummaryTable"},
                 {instrumentTable, "instrumentTable"},
                 {settledPositionTable, "settledPositionTable"},
                 {openPositionTable, "openPositionTable"},
                 {pendingOrderTable, "pendingOrderTable"},
                 {cancelledOrderTable, "cancelledOrderTable"},
                 {accountSummaryModel, "accountSummaryModel"},
                 {orderSummaryModel, "orderSummaryModel"},
                 {marginSummaryModel, "marginSummaryModel"},
                 {instrumentModel, "instrumentModel"},
                 {settledPositionModel, "settledPositionModel"},
                 {openPositionModel, "openPositionModel"},
                 {pendingOrderModel, "pendingOrderModel"},
                 {cancelledOrderModel, "cancelledOrderModel"}});
    updateLanguageStrings();
    // The combo must be filled before the date limits are set: setMaxandMinDates reads the history
    // limit of the account shown in the combo.
    loadAccountCombo();
    // The pickers take the default period before the limits are applied here; reloadDateValues
    // does it the other way round.
    fromDatePicker->setDateTime(defaultFrom());
    toDatePicker->setDateTime(defaultTo());
    setMaxandMinDates();
    disclaimerTextField->setText(text(LanguageIds::k20295));
    // Answers to every request come through this signal and are read from the facade's store, not
    // as a return value of showAccountStatement.
    connect(&SessionFacade::shared().statement(), &StatementFacade::accountStatement, this,
            &AccountStatementWindowController::accountStatementUpdate);
    // An empty statement with no request, so every table, label and pie starts filled, empty and
    // sized.
    showStatement(nullptr, std::nullopt);
    resize(1000, 720);
}

AccountStatementWindowController::~AccountStatementWindowController() = default;

QDateTime AccountStatementWindowController::defaultFrom()
{
    return QDateTime(QDate::currentDate(), QTime(0, 0, 0));
}

QDateTime AccountStatementWindowController::defaultTo()
{
    return QDateTime(QDate::currentDate(), QTime(12, 0, 0));
}

void AccountStatementWindowController::buildLayout()
{
    headerLabel = new QLabel;
    QFont headerFont = headerLabel->font();
    headerFont.setPointSizeF(headerFont.pointSizeF() * 1.4);
    headerFont.setBold(true);
    headerLabel->setFont(headerFont);
    accountHeaderLabel = new QLabel;
    accountComboBox = new QComboBox;
    // Editable so an account number can be typed; showAccountStatement parses the text, not the
    // selected item.
    accountComboBox->setEditable(true);
    accountComboBox->setMinimumWidth(110);
    fromLabel = new QLabel;
    toLabel = new QLabel;
    fromDatePicker = new QDateTimeEdit;
    toDatePicker = new QDateTimeEdit;
    for (QDateTimeEdit *picker : {fromDatePicker, toDatePicker}) {
        picker->setCalendarPopup(true);
        // A date and time is one left-to-right figure, read from the right too.
        setLeftToRightFormat(picker, QStringLiteral("MM/dd/yyyy HH:mm:ss"));
    }
    showButton = new QPushButton;
    printButton = new QPushButton;
    summaryButton = new QPushButton;
    detailsButton = new QPushButton;
    // Checkable so each button shows which tab is current; the two click handlers keep exactly one
    // of them checked.
    for (QPushButton *b : {summaryButton, detailsButton})
        b->setCheckable(true);
    messageLabel = new QLabel;
    messageLabel->setWordWrap(true);
    messageLabel->setStyleSheet(QStringLiteral("color: #d9534f;"));
    // Hidden until showMessage gets a non-empty text.
    messageLabel->hide();

    auto *controls = new QHBoxLayout;
    controls->addWidget(accountHeaderLabel);
    controls->addWidget(accountComboBox);
    controls->addSpacing(12);
    controls->addWidget(fromLabel);
    controls->addWidget(fromDatePicker);
    controls->addWidget(toLabel);
    controls->addWidget(toDatePicker);
    controls->addWidget(showButton);
    controls->addStretch(1);
    controls->addWidget(printButton);

    auto *tabs = new QHBoxLayout;
    tabs->setSpacing(0);
    tabs->addWidget(summaryButton);
    tabs->addWidget(detailsButton);
    tabs->addStretch(1);

    accountSummaryTabView = new QTabWidget;
    // The summary tab must be added first and the details tab second: the button handlers switch
    // by index 0 and 1.
    hideTabs(accountSummaryTabView); // the summary and details buttons choose the tab
    accountSummaryTabView->addTab(buildSummaryTab(), QString());
    accountSummaryTabView->addTab(buildDetailsTab(), QString());

    disclaimerTextField = new QLabel;
    disclaimerTextField->setWordWrap(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(headerLabel);
    layout->addLayout(controls);
    layout->addWidget(messageLabel);
    layout->addLayout(tabs);
    layout->addWidget(accountSummaryTabView, 1);
    layout->addWidget(disclaimerTextField);

    connect(showButton, &QPushButton::clicked, this, &AccountStatementWindowController::showAccountStatement);
    connect(printButton, &QPushButton::clicked, this, [this] { print(); });
    connect(summaryButton, &QPushButton::clicked, this, &AccountStatementWindowController::summaryButtonClicked);
    connect(detailsButton, &QPushButton::clicked, this, &AccountStatementWindowController::detailsButtonClicked);
    // Each account can belong to a group with its own history limit, so every change of the typed
    // or chosen account moves the pickers' earliest date.
    connect(accountComboBox, &QComboBox::currentTextChanged, this, [this] { setMaxandMinDates(); });
}

QWidget *AccountStatementWindowController::buildSummaryTab()
{
    // The summary models and tables are created here and filled only by showStatement.
    accountSummaryModel = new StatementSummaryModel(this);
    orderSummaryModel = new StatementSummaryModel(this);
    marginSummaryModel = new StatementSummaryModel(this);
    accountSummaryTable = makeSummaryTable(accountSummaryModel);
    orderSummaryTable = makeSummaryTable(orderSummaryModel);
    marginSummaryTable = makeSummaryTable(marginSummaryModel);

    accountLabel = new QLabel;
    statementPeriodLabel = new QLabel;
    leverageLabel = new QLabel;
    addressLabel = new QLabel;
    companyAddressLabel = new QLabel;
    for (QLabel *l : {accountLabel, statementPeriodLabel, leverageLabel, addressLabel, companyAddressLabel}) {
        // Selectable so the account, period and addresses can be copied from the window.
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->setWordWrap(true);
    }
    auto *facts = new QWidget;
    auto *grid = new QGridLayout(facts);
    // Each caption's language key is paired with the label that shows the value beside it.
    const std::pair<const char *, QLabel *> rows[] = {{LanguageIds::k0012, accountLabel},
                                                      {LanguageIds::k0436, statementPeriodLabel},
                                                      {LanguageIds::k31507, leverageLabel},
                                                      {LanguageIds::k31508, addressLabel},
                                                      {LanguageIds::k31509, companyAddressLabel}};
    int r = 0;
    for (const auto &[key, value] : rows) {
        auto *caption = new QLabel(text(key));
        // Like box, the caption is named after its language key.
        caption->setObjectName(QString::fromLatin1(key));
        grid->addWidget(caption, r, 0, Qt::AlignTop);
        grid->addWidget(value, r++, 1);
    }
    // Only the value column takes spare width; captions stay as narrow as their text.
    grid->setColumnStretch(1, 1);

    // The P/L by instrument, as pies.
    settledPLBox = new QGroupBox;
    unrealisedPLBox = new QGroupBox;
    settledPLPie = new PieChartController;
    unrealisedPLPie = new PieChartController;
    for (auto [b, pie] : {std::pair{settledPLBox, settledPLPie}, std::pair{unrealisedPLBox, unrealisedPLPie}}) {
        // The pies get a fixed floor of height inside the scrolling tab.
        b->setMinimumHeight(220);
        (new QVBoxLayout(b))->addWidget(pie);
    }

    auto *left = new QVBoxLayout;
    left->addWidget(box(LanguageIds::k0700, accountSummaryTable));
    auto *right = new QVBoxLayout;
    right->addWidget(facts);
    right->addWidget(box(LanguageIds::k0701, orderSummaryTable));
    right->addWidget(box(LanguageIds::k0702, marginSummaryTable));
    right->addStretch(1);
    auto *top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right, 1);
    auto *pies = new QHBoxLayout;
    pies->addWidget(settledPLBox);
    pies->addWidget(unrealisedPLBox);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("summaryContentView"));
    auto *layout = new QVBoxLayout(content);
    layout->addLayout(top);
    layout->addLayout(pies);
    layout->addStretch(1);
    // The summary tab scrolls as one page. applyTheme finds this area by the object name set
    // below, so renaming it unthemes it.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("summaryScrollView"));
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    return scroll;
}

QWidget *AccountStatementWindowController::buildDetailsTab()
{
    // Each history model reloads from the same statement in showStatement. The tables are made in
    // this order, which is also the order of historyTables_.
    openPositionModel = new OpenPositionHistoryModel(this);
    pendingOrderModel = new PendingOrderHistoryModel(this);
    settledPositionModel = new SettledPositionHistoryModel(this);
    cancelledOrderModel = new CancelledOrderHistoryModel(this);
    instrumentModel = new InstrumentHistoryModel(this);
    openPositionTable = makeTable(openPositionModel, true);
    pendingOrderTable = makeTable(pendingOrderModel, true);
    settledPositionTable = makeTable(settledPositionModel, true);
    cancelledOrderTable = makeTable(cancelledOrderModel, true);
    // The instrument table alone has no column menu, so all its columns always show.
    instrumentTable = makeTable(instrumentModel, false);
    closedStatusLabel = new QLabel;
    openStatusLabel = new QLabel;

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("detailsContentView"));
    auto *layout = new QVBoxLayout(content);
    layout->addWidget(box(LanguageIds::k0103, openPositionTable, openStatusLabel));
    layout->addWidget(box(LanguageIds::k0261, pendingOrderTable));
    layout->addWidget(box(LanguageIds::k0260, settledPositionTable, closedStatusLabel));
    layout->addWidget(box(LanguageIds::k0088, cancelledOrderTable));
    layout->addWidget(box(LanguageIds::k0276, instrumentTable));
    layout->addStretch(1);
    // Like the summary tab, found by object name in applyTheme.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("detailsScrollView"));
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    return scroll;
}

QTableView *AccountStatementWindowController::makeTable(StatementHistoryModel *model, bool withHeaderMenu)
{
    auto *table = new QTableView;
    table->setModel(model);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->verticalHeader()->hide();
    table->setWordWrap(false);
    // Every history table uses the system font at 12 points, whatever the window's font, and row
    // height follows that font plus 6 pixels.
    QFont cells = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    cells.setPointSize(12);
    table->setFont(cells);
    table->verticalHeader()->setDefaultSectionSize(QFontMetrics(cells).height() + 6);
    table->horizontalHeader()->setSectionsMovable(true);
    table->horizontalHeader()->setHighlightSections(false);
    table->horizontalHeader()->setMinimumSectionSize(40);
    // Lets the model read the column's width on screen when it formats a cell. The lambda keeps
    // the raw table pointer and lives as long as the model is asked for widths.
    model->setColumnWidthSource([table](int column) { return double(table->columnWidth(column)); });
    // A time column switches its form at its width: draw it again when the width changes.
    connect(table->horizontalHeader(), &QHeaderView::sectionResized, table->viewport(),
            [table] { table->viewport()->update(); });
    // One checkable action per column, all checked at first. Unchecking hides the column and
    // checking shows it again.
    if (withHeaderMenu) {
        // The menu is parented to the table, so it goes when the table goes.
        auto *menu = new QMenu(table);
        menu->setObjectName(QStringLiteral("headerMenu"));
        for (int c = 0; c < model->columnCount(); ++c) {
            QAction *item = menu->addAction(model->headerData(c, Qt::Horizontal).toString());
            item->setCheckable(true);
            item->setChecked(true);
            // The action keeps the column's key rather than its index, and the toggle handler
            // looks the column up again from that key.
            item->setData(model->columnKey(c));
            connect(item, &QAction::toggled, table, [table, model, item](bool shown) {
                const int column = model->columnOf(item->data().toString());
                // A key the model no longer knows gives a negative column and is ignored.
                if (column >= 0)
                    table->setColumnHidden(column, !shown);
            });
        }
        table->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(table->horizontalHeader(), &QWidget::customContextMenuRequested, menu,
                [table, menu](const QPoint &at) { menu->popup(table->horizontalHeader()->mapToGlobal(at)); });
    }
    // Only tables made here get their columns fitted after each statement; the summary tables are
    // sized on their own.
    historyTables_.append(table);
    return table;
}

QTableView *AccountStatementWindowController::makeSummaryTable(StatementSummaryModel *model)
{
    auto *table = new QTableView;
    table->setModel(model);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    // The label column stretches and the value column fits its text, so values are never cut.
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // No vertical scroll bar: fitRows sets the table's height from its rows instead.
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return table;
}

void AccountStatementWindowController::updateLanguageStrings()
{
    // The window title and the big header share one text.
    setWindowTitle(text(LanguageIds::k0263));
    headerLabel->setText(text(LanguageIds::k0263));
    accountHeaderLabel->setText(text(LanguageIds::k0012));
    fromLabel->setText(text(LanguageIds::k31502));
    toLabel->setText(text(LanguageIds::k31503));
    showButton->setText(text(LanguageIds::k0441));
    printButton->setText(text(LanguageIds::k31504));
    summaryButton->setText(text(LanguageIds::k31505));
    detailsButton->setText(text(LanguageIds::k31506));
    // Called from the constructor and again on each appearance, so texts follow a language change
    // made while the window was hidden.
    settledPLBox->setTitle(text(LanguageIds::k31510));
    unrealisedPLBox->setTitle(text(LanguageIds::k31511));
}

void AccountStatementWindowController::applyTheme()
{
    ThemeRequest request;
    request.windows = {this};
    request.tableViews = {openPositionTable,   pendingOrderTable,   settledPositionTable, cancelledOrderTable,
                          instrumentTable,     accountSummaryTable, orderSummaryTable,    marginSummaryTable};
    request.textFields = {fromDatePicker, toDatePicker};
    // The scroll areas are found by the object names given in buildSummaryTab and buildDetailsTab.
    request.scrollAreas = {findChild<QScrollArea *>(QStringLiteral("summaryScrollView")),
                           findChild<QScrollArea *>(QStringLiteral("detailsScrollView"))};
    AppTheme::applyTheme(request, AppTheme::storedTheme());
}

void AccountStatementWindowController::windowDidAppear()
{
    // The order matters: texts, then theme, then the limits and default period, then the summary
    // tab, then focus. No request is sent.
    updateLanguageStrings();
    applyTheme();
    reloadDateValues();
    summaryButtonClicked();
    focusFirstField(this);
}

void AccountStatementWindowController::loadAccountCombo()
{
    // Entries without details are skipped, so the combo can hold fewer items than the list.
    const QList<AccountDetailsPtr> accounts = SessionFacade::shared().accounts().accounts();
    accountComboBox->clear();
    for (const AccountDetailsPtr &a : accounts)
        if (a)
            accountComboBox->addItem(QString::number(a->AccountId));
    // The first account is typed in as the default, and only when it has details.
    if (!accounts.isEmpty() && accounts.first())
        accountComboBox->setEditText(QString::number(accounts.first()->AccountId));
}

void AccountStatementWindowController::reloadDateValues()
{
    // Limits first, so that the default period is not cut to the limits of the last account.
    setMaxandMinDates();
    fromDatePicker->setDateTime(defaultFrom());
    toDatePicker->setDateTime(defaultTo());
}

int32_t AccountStatementWindowController::getReportHistoryDaysLimit() const
{
    const AccountsFacade &accounts = SessionFacade::shared().accounts();
    // The account is looked up by the combo's trimmed text, so a typed number that is not one of
    // the session's accounts gives no group.
    const AccountDetailsPtr account = accounts.account(accountComboBox->currentText().trimmed());
    const GroupDetailsPtr group = account ? accounts.groupOf(*account) : nullptr;
    // No account or no group gives 0 days, and a negative limit is treated as 0.
    return group ? qMax(0, group->ReportHistoryDaysLimit) : 0;
}

void AccountStatementWindowController::setMaxandMinDates()
{
    const QDateTime now = QDateTime::currentDateTime();
    // The limit in days is counted back from the present moment.
    const QDateTime earliest = Formatter::getDate(now, -int64_t(getReportHistoryDaysLimit()));
    // The day's default period ends at noon, which before noon lies ahead of the present
    // moment: the pickers reach to the end of today so that it is never cut short.
    const QDateTime latest(now.date(), QTime(23, 59, 59));
    // Both pickers share one range, so neither date can leave the account's allowed history.
    for (QDateTimeEdit *picker : {fromDatePicker, toDatePicker})
        picker->setDateTimeRange(earliest, latest);
}

void AccountStatementWindowController::showMessage(const QString &message)
{
    messageLabel->setText(message);
    // An empty text hides the label, so clearing the message also frees its space.
    messageLabel->setVisible(!message.isEmpty());
}

void AccountStatementWindowController::showAccountStatement()
{
    // Spaces around a typed number are dropped, so " 1234 " is read as 1234.
    const QString typed = accountComboBox->currentText().trimmed();
    bool number = false;
    const int32_t accountId = typed.toInt(&number);
    StatementFacade &statement = SessionFacade::shared().statement();
    // Text that is not a whole number, such as "abc", is refused here before the facade is asked.
    // A false return from requestStatement is refused the same way.
    if (!number || !statement.requestStatement(accountId, fromDatePicker->dateTime(), toDatePicker->dateTime())) {
        // A refusal forgets the last account sent, and the message names the text that was typed.
        selectedAccountId_ = 0;
        showMessage(appText(QString::fromLatin1(LanguageIds::k31512), {typed}));
        return;
    }
    selectedAccountId_ = accountId;
    // Success clears any old message. The statement itself comes later through
    // accountStatementUpdate.
    showMessage(QString());
}

QString AccountStatementWindowController::currencyOf(int32_t accountId)
{
    const AccountDetailsPtr account = SessionFacade::shared().accounts().account(accountId);
    // Empty when the account is unknown or has no trade currency; showStatement then adds no
    // currency row.
    return account && account->tradeCurrency ? account->tradeCurrency->currencyCode : QString();
}

void AccountStatementWindowController::accountStatementUpdate()
{
    const AccountStatementStore *store = SessionFacade::shared().statement().store();
    // With no store, the window keeps what it shows and its message.
    if (!store)
        return;
    using Outcome = AccountStatementStore::Outcome;
    // The statement is shown before the message is set, because showStatement does not touch the
    // message line.
    showStatement(store->sharedStatement(), store->answeredRequest());
    switch (store->outcome()) {
    case Outcome::Empty: showMessage(text(LanguageIds::k31513)); break;
    case Outcome::Error: showMessage(text(LanguageIds::k31514)); break;
    case Outcome::Refused: showMessage(text(LanguageIds::k31515)); break;
    // No outcome and a received statement both clear the message line.
    case Outcome::None:
    case Outcome::Received: showMessage(QString()); break;
    }
}

void AccountStatementWindowController::showStatement(std::shared_ptr<const AccountStatementInfo> statement,
                                                     const std::optional<AccountStatementStore::Request> &request)
{
    // A missing statement becomes an empty one, so every model and formatter below always gets an
    // object to read.
    if (!statement)
        statement = std::make_shared<AccountStatementInfo>();
    // The statement and its request are kept as the ones on screen.
    shown_ = statement;
    shownRequest_ = request;
    // Without a request the account is 0, and the per-account lookups below get 0.
    const int32_t accountId = request ? request->accountId : 0;
    openPositionModel->reload(statement);
    openStatusLabel->setText(StatementSummaries::openStatusLine(*statement));
    pendingOrderModel->reload(statement);
    settledPositionModel->reload(statement);
    closedStatusLabel->setText(StatementSummaries::settledStatusLine(*statement));
    cancelledOrderModel->reload(statement);
    instrumentModel->reload(statement);
    StatementSummaries::Rows summary = StatementSummaries::accountSummary(*statement);
    // The figures are in the account's currency: the summary names it above them.
    if (const QString currency = currencyOf(accountId); !summary.isEmpty() && !currency.isEmpty())
        summary.prepend({text(LanguageIds::k0697), currency});
    accountSummaryModel->setRows(summary);
    addressLabel->setText(statement->getClientAddressForAccountId(accountId));
    companyAddressLabel->setText(statement->getCompanyAddressForAccountId(accountId));
    marginSummaryModel->setRows(StatementSummaries::marginSummary(*statement, accountId));
    orderSummaryModel->setRows(StatementSummaries::orderSummary(*statement));
    // The pies' values come from these figures; the two lambdas capture them by reference, which
    // holds only because loadChart runs before this scope ends.
    const StatementFigures figures(*statement);
    settledPLPie->loadChart(exactPie(statement->getSettledPLForItems(),
                                     [&](const QString &code) { return figures.settledPLFor(code); }));
    unrealisedPLPie->loadChart(exactPie(statement->getOpendPLForItems(),
                                        [&](const QString &code) { return figures.openPLFor(code); }));
    // Account, period and leverage are set only for a real request; without one these labels keep
    // what they last showed.
    if (request) {
        const AccountDetailsPtr account = SessionFacade::shared().accounts().account(request->accountId);
        accountLabel->setText(QString::number(request->accountId));
        statementPeriodLabel->setText(leftToRightRun(Formatter::formatDate(request->from) + QStringLiteral(" - ")
                                                     + Formatter::formatDate(request->to)));
        // An account the session does not know shows 0.00 leverage; 100 shows as "100.00".
        leverageLabel->setText(leftToRightRun(QString::number(account ? account->Leverage : 0.0, 'f', 2)));
    }
    // Summary tables grow to 25 rows before they stop growing.
    for (QTableView *t : {accountSummaryTable, orderSummaryTable, marginSummaryTable})
        fitRows(t, 25);
    for (QTableView *t : std::as_const(historyTables_)) {
        // Columns are fitted before rows: fitRows adds the horizontal scroll bar's height when
        // that bar is visible, and the widths decide whether it is.
        fitColumnsToContents(t);
        fitRows(t, 12);
    }
}

void AccountStatementWindowController::summaryButtonClicked()
{
    // Index 0 is the summary tab, as added in buildLayout.
    accountSummaryTabView->setCurrentIndex(0);
    // Both checks are set outright, because clicking an already checked button would otherwise
    // leave it unchecked.
    summaryButton->setChecked(true);
    detailsButton->setChecked(false);
}

void AccountStatementWindowController::detailsButtonClicked()
{
    // Index 1 is the details tab.
    accountSummaryTabView->setCurrentIndex(1);
    summaryButton->setChecked(false);
    detailsButton->setChecked(true);
}
