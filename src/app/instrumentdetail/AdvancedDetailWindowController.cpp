/*
 * Builds and drives the floating instrument detail window. The constructor lays out seven detail
 * tables, each in a titled box with its own DetailWindowController, followed by a description
 * label and a chart that span the full width. runModalWindowForItem opens the window for one item.
 * It retitles the boxes, reconnects the market-schedule signal, shows and themes the window,
 * re-enables schedule requests and loads every table, the description and the chart from the
 * item's code. Each schedule that arrives reloads only the trading-sessions table, and a hide made
 * by the program turns those requests off again.
 */
#include "instrumentdetail/AdvancedDetailWindowController.h"

#include "AppTexts.h"
#include "instrumentdetail/DetailWindowController.h"
#include "model/ItemDetails.h"
#include "support/LanguageIds.h"
#include "support/LanguageString.h"
#include "chart/ChartController.h"
#include "facade/MarketDataFacade.h"
#include "facade/SessionFacade.h"
#include "widgets/AppTheme.h"
#include "widgets/ObjectNames.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <utility>

namespace {

// Passed as the key alongside the instrument code to ChartController::setValue in loadDetails.
constexpr char kChartKey[] = "9#4"; // mini-tick interval, bid and ask lines

// The title is not set here. updateLanguageStrings sets it later from the object name, so the name
// must stay the bare language key.
QGroupBox *box(const char *key, QWidget *parent)
{
    auto *b = new QGroupBox(parent);
    // The box is titled with the text of its identifier, a language key.
    b->setObjectName(QString::fromLatin1(key));
    return b;
}

} // namespace

AdvancedDetailWindowController::AdvancedDetailWindowController(QWidget *parent)
    : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("AdvancedDetailWindowController"));
    // Closing this tool window must not end the application, even when it is the last visible
    // window.
    setAttribute(Qt::WA_QuitOnClose, false);

    // The boxes sit directly in the window: three columns of tables, then the description
    // and the chart across the whole width.
    auto *grid = new QGridLayout(this);
    // Arguments are box key, table type, grid row, column and row span. Contract specifications
    // and trading sessions each span rows 0 and 1 of their columns, so margin requirements alone
    // fills row 1 of column 0.
    symbolSpecificationsDetail = addTable(LanguageIds::k0740, DetailWindowController::SymbolSpecification, grid, 0, 0, 1);
    contractSpecificationsDetail = addTable(LanguageIds::k0741, DetailWindowController::ContractSpecification, grid, 0, 1, 2);
    marginRequirementDetail = addTable(LanguageIds::k0742, DetailWindowController::MarginRequirements, grid, 1, 0, 1);
    dailyPriceLimitDetail = addTable(LanguageIds::k0743, DetailWindowController::DailyPriceLimits, grid, 2, 0, 1);
    marketSessionDetail = addTable(LanguageIds::k0744, DetailWindowController::MarketSessions, grid, 0, 2, 2);
    storageDetail = addTable(LanguageIds::k0745, DetailWindowController::StorageRates, grid, 2, 1, 1);
    relatedDatesDetail = addTable(LanguageIds::k0746, DetailWindowController::RelatedDates, grid, 2, 2, 1);

    QGroupBox *description = box(LanguageIds::k0747, this);
    descriptionLabel = new QLabel(description);
    descriptionLabel->setObjectName(QStringLiteral("descriptionLabel"));
    descriptionLabel->setWordWrap(true);
    descriptionLabel->setTextFormat(Qt::PlainText);
    descriptionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    (new QVBoxLayout(description))->addWidget(descriptionLabel);
    // The description takes row 3 across all three columns.
    grid->addWidget(description, 3, 0, 1, 3);

    QGroupBox *chartBox = box(LanguageIds::k0748, this);
    chartController = new ChartController(chartBox);
    chartController->setMinimumHeight(170);
    (new QVBoxLayout(chartBox))->addWidget(chartController);
    grid->addWidget(chartBox, 4, 0, 1, 3);
    // Only the chart row stretches, so extra height goes to the chart while the tables keep their
    // fixed heights.
    grid->setRowStretch(4, 1);
    nameObjects({{symbolSpecificationsDetail, "symbolSpecificationsDetail"},
                 {contractSpecificationsDetail, "contractSpecificationsDetail"},
                 {marginRequirementDetail, "marginRequirementDetail"},
                 {dailyPriceLimitDetail, "dailyPriceLimitDetail"},
                 {marketSessionDetail, "marketSessionDetail"},
                 {storageDetail, "storageDetail"},
                 {relatedDatesDetail, "relatedDatesDetail"},
                 {chartController, "chartController"}});
    // Equal stretch splits the width evenly among the three table columns.
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    resize(980, 660);
}

AdvancedDetailWindowController::~AdvancedDetailWindowController()
{
    // Cuts the market-schedule connection that registerNotification made.
    unregisterNotification();
}

// Builds one box holding a frameless table with no scroll bars, places it top-aligned at the given
// row and column across rowSpan rows, and keeps the table in tables_ for theming. It returns a new
// controller of the given type bound to that table.
DetailWindowController *AdvancedDetailWindowController::addTable(const char *boxKey, int type, QGridLayout *grid,
                                                                 int row, int column, int rowSpan)
{
    QGroupBox *b = box(boxKey, this);
    auto *table = new QTableView(b);
    table->setObjectName(QString::fromLatin1(boxKey) + QStringLiteral("Table"));
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setFrameShape(QFrame::NoFrame);
    auto *layout = new QVBoxLayout(b);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(table);
    grid->addWidget(b, row, column, rowSpan, 1, Qt::AlignTop);

    tables_.append(table);
    auto *controller = new DetailWindowController(this);
    controller->setDetailViewType(type);
    controller->setDetailTableView(table);
    // The table is as tall as its rows, so no row is ever hidden behind a scroll bar.
    connect(table->model(), &QAbstractItemModel::modelReset, table, [this, table] { fitTable(table); });
    // Sizes the table once now, for whatever rows it holds before any load.
    fitTable(table);
    return controller;
}

// The height is twice the frame width plus the height of every row after fitting rows to their
// content, but never less than one default row. With no frame and three rows of 20, it is 60; an
// empty table gets the default section height.
void AdvancedDetailWindowController::fitTable(QTableView *table)
{
    table->resizeRowsToContents();
    int height = 2 * table->frameWidth();
    for (int row = 0; row < table->model()->rowCount(); ++row)
        height += table->rowHeight(row);
    table->setFixedHeight(qMax(height, table->verticalHeader()->defaultSectionSize()));
}

QList<DetailWindowController *> AdvancedDetailWindowController::detailControllers() const
{
    return {symbolSpecificationsDetail, contractSpecificationsDetail, marginRequirementDetail, dailyPriceLimitDetail,
            marketSessionDetail, storageDetail, relatedDatesDetail};
}

// A null item leaves the window as it was. The window is shown non-modally, so the call returns at
// once.
void AdvancedDetailWindowController::runModalWindowForItem(const std::shared_ptr<ItemDetails> &item)
{
    if (!item)
        return;
    updateLanguageStrings();
    // Disconnecting first keeps exactly one schedule connection however often the window is
    // reopened.
    unregisterNotification();
    registerNotification();
    show();
    raise();
    activateWindow();
    itemDetail = item;
    applyTheme();
    // A new opening may ask for a missing schedule again.
    marketSessionDetail->setScheduleRequestsEnabled(true);
    loadDetails();
}

void AdvancedDetailWindowController::updateLanguageStrings()
{
    // Only the boxes placed directly in the window are titled; nested ones keep their titles.
    for (QObject *child : children()) {
        auto *b = qobject_cast<QGroupBox *>(child);
        // Only boxes made by box carry a language key as their object name; unnamed children are
        // skipped.
        if (b && !b->objectName().isEmpty())
            b->setTitle(appText(LanguageString::setLanguageKey(b->objectName())));
    }
}

void AdvancedDetailWindowController::applyTheme()
{
    // Themes the window and every detail table in one request, using the stored theme; the chart
    // is not part of the request.
    ThemeRequest request;
    request.windows = {this};
    for (QTableView *table : std::as_const(tables_))
        request.tableViews.append(table);
    AppTheme::applyTheme(request, AppTheme::storedTheme());
}

// Each controller receives the item code and chooses its loader by its own type; setValue does not
// read the key text.
void AdvancedDetailWindowController::loadDetails()
{
    if (!itemDetail)
        return;
    setWindowTitle(itemDetail->Code);
    for (DetailWindowController *c : detailControllers())
        c->setValue(itemDetail->Code, QStringLiteral("ItemCode"));
    // A null description shows as empty text.
    descriptionLabel->setText(itemDetail->descriptions.isNull() ? QString("") : itemDetail->descriptions);
    chartController->setValue(itemDetail->Code, QString::fromLatin1(kChartKey));
}

// Resets the table's type before reloading, so setValue picks the trading-sessions loader.
void AdvancedDetailWindowController::loadMarketSessionSchedule()
{
    if (!itemDetail)
        return;
    marketSessionDetail->setDetailViewType(DetailWindowController::MarketSessions);
    marketSessionDetail->setValue(itemDetail->Code, QStringLiteral("ItemCode"));
}

// The connection is kept so that unregisterNotification can cut exactly this one.
void AdvancedDetailWindowController::registerNotification()
{
    scheduleEvents_ = connect(&SessionFacade::shared().market(), &MarketDataFacade::marketSessionSchedule, this,
                              &AdvancedDetailWindowController::loadMarketSessionSchedule);
}

void AdvancedDetailWindowController::unregisterNotification()
{
    // Disconnecting an empty or already-cut connection does nothing.
    disconnect(scheduleEvents_);
}

void AdvancedDetailWindowController::keyPressEvent(QKeyEvent *event)
{
    // Escape or the platform's close key closes the window, as in a dialog.
    if (event->key() == Qt::Key_Escape || event->matches(QKeySequence::Close)) {
        close();
        return;
    }
    // All other keys get the default handling.
    QWidget::keyPressEvent(event);
}

void AdvancedDetailWindowController::hideEvent(QHideEvent *event)
{
    // A closed window asks the data server for nothing more; its chart stops following the
    // price while it is hidden.
    if (!event->spontaneous())
        marketSessionDetail->setScheduleRequestsEnabled(false);
    QWidget::hideEvent(event);
}
