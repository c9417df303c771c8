/*
 * Runs the separate chart window: combo boxes for symbol, interval and chart type, an indicator
 * pop-up, a crosshair switch, a theme menu and a jump to the newest bars, above a splitter holding
 * the chart and an indicator pane. windowDidAppear fills the combos from the watchlist and loads
 * the first symbol as M1 candlesticks; every later pick passes through LoadChart, which hands the
 * chart an "interval#type" key and names the window. Symbol and interval picks first clear the
 * crosshair and all indicators, since their figures belong to the old bars. indicatorOn and
 * indicatorOff, called by the analysis panel, show or hide the pane and pause or resume the
 * chart's live readings.
 */
#include "chart/ChartWindowController.h"

#include "AppTexts.h"
#include "chart/ChartController.h"
#include "chart/ChartToolButton.h"
#include "chart/IndicatorPane.h"
#include "facade/MarketDataFacade.h"
#include "facade/SessionFacade.h"
#include "facade/ShellFacade.h"
#include "support/LanguageIds.h"
#include "widgets/WatchlistFormat.h"
#include "widgets/AppTheme.h"
#include "widgets/BidiText.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const char *const kTypeIds[] = {LanguageIds::k30600, LanguageIds::k30601, LanguageIds::k30602};
const char *const kThemeIds[] = {LanguageIds::k30614, LanguageIds::k30615};

QString text(const char *id)
{
    return appText(QString::fromLatin1(id));
}

} // namespace

const QStringList &ChartWindowController::intervalArray()
{
    // Eight titles by combo position: index i is interval index i + 1 and is shown in the window's
    // title.
    static const QStringList titles{QStringLiteral("M1"),  QStringLiteral("M5"), QStringLiteral("M10"),
                                    QStringLiteral("M15"), QStringLiteral("M30"), QStringLiteral("H1"),
                                    QStringLiteral("D1"),  QStringLiteral("W1")};
    return titles;
}

ChartWindowController::ChartWindowController(QWidget *mainWindow, ChartSource &source)
    : QWidget(mainWindow, Qt::Window), chart_(new ChartController(nullptr, source)), pane_(new IndicatorPane(chart_->state())),
      panel_(new ChartAnalysisViewController), indicators_(chart_->state(), *pane_)
{
    setObjectName(QStringLiteral("chartWindow"));
    chart_->setObjectName(QStringLiteral("chartController"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(820, 560);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);
    auto *bar = new QHBoxLayout;
    bar->setSpacing(4);
    symbolPopButton = new QComboBox;
    symbolPopButton->setObjectName(QStringLiteral("symbolPopButton"));
    symbolPopButton->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    intervalPopUpButton = new QComboBox;
    intervalPopUpButton->setObjectName(QStringLiteral("intervalPopUpButton"));
    chartTypePopButton = new QComboBox;
    chartTypePopButton->setObjectName(QStringLiteral("chartTypePopButton"));
    chartTypePopButton->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    analysisButton = new QToolButton;
    analysisButton->setObjectName(QStringLiteral("analysisButton"));
    crosshairButton = new ChartToolButton;
    crosshairButton->setObjectName(QStringLiteral("crosshairButton"));
    crosshairButton->setCheckable(true);
    chartThemeButton = new ChartToolButton;
    chartThemeButton->setObjectName(QStringLiteral("chartThemeButton"));
    chartThemeButton->setPopupMode(QToolButton::InstantPopup);
    scrollToEndButton = new QToolButton;
    scrollToEndButton->setObjectName(QStringLiteral("scrollToEndButton"));
    chartThemeMenu = new QMenu(this);
    chartThemeMenu->setObjectName(QStringLiteral("chartThemeMenu"));
    for (int tag = 0; tag < 2; ++tag)
        chartThemeMenu->addAction(QString(), this, [this, tag] { chartThemeMenuClicked(tag); })->setData(tag);
    chartThemeButton->setMenu(chartThemeMenu);
    connect(chartThemeMenu, &QMenu::aboutToShow, this, &ChartWindowController::resetCrosshair);
    for (QWidget *w : std::initializer_list<QWidget *>{symbolPopButton, intervalPopUpButton, chartTypePopButton,
                                                       analysisButton, crosshairButton, chartThemeButton})
        bar->addWidget(w);
    bar->addStretch(1);
    bar->addWidget(scrollToEndButton);
    column->addLayout(bar);

    chartSplitView = new QSplitter(Qt::Vertical);
    chartSplitView->setObjectName(QStringLiteral("chartSplitView"));
    chartSplitView->addWidget(chart_);
    chartSplitView->addWidget(pane_);
    // The chart takes three parts of the height to the pane's one and cannot be collapsed away.
    chartSplitView->setStretchFactor(0, 3);
    chartSplitView->setStretchFactor(1, 1);
    chartSplitView->setCollapsible(0, false);
    chartSplitView->setHandleWidth(1);
    column->addWidget(chartSplitView, 1);

    // The panel shows in a pop-up that closes when the user clicks elsewhere, and keeps its
    // boxes between openings.
    popover_ = new QFrame(this, Qt::Popup);
    popover_->setObjectName(QStringLiteral("analysisPopover"));
    popover_->setFrameShape(QFrame::StyledPanel);
    auto *popoverLayout = new QVBoxLayout(popover_);
    popoverLayout->setContentsMargins(0, 0, 0, 0);
    popoverLayout->addWidget(panel_);
    popover_->resize(560, 420);

    connect(symbolPopButton, &QComboBox::activated, this, &ChartWindowController::SymbolPopUpItemSelected);
    connect(intervalPopUpButton, &QComboBox::activated, this, &ChartWindowController::IntervalItemSelected);
    connect(chartTypePopButton, &QComboBox::activated, this, &ChartWindowController::ChartTypeControlSelected);
    connect(analysisButton, &QToolButton::clicked, this, &ChartWindowController::analysisButtonClicked);
    connect(crosshairButton, &QToolButton::clicked, this, &ChartWindowController::crosshairButtonClicked);
    connect(scrollToEndButton, &QToolButton::clicked, this, &ChartWindowController::chartScrollToEnd);
    // Sets the check only on a difference, keeping the button in step when the state changes the
    // crosshair itself.
    connect(&chart_->state(), &ChartState::changed, this, [this] {
        if (crosshairButton->isChecked() != chart_->state().crosshairToggle())
            crosshairButton->setChecked(chart_->state().crosshairToggle());
    });
    connect(&SessionFacade::shared().shell(), &ShellFacade::themeChanged, this, &ChartWindowController::applyTheme);

    updateLanguageStrings();
    // Fills the combos and loads the first chart.
    windowDidAppear();
    panel_->setChartAnalysisDelegate(this);
    // The pane starts hidden until a pane indicator is turned on.
    toggleBottomViewSelectedIndex(0);
}

void ChartWindowController::updateLanguageStrings()
{
    analysisButton->setText(text(LanguageIds::k33100));
    crosshairButton->setText(text(LanguageIds::k30616));
    chartThemeButton->setText(text(LanguageIds::k30623));
    scrollToEndButton->setText(text(LanguageIds::k30617));
    for (QAction *a : chartThemeMenu->actions())
        a->setText(text(kThemeIds[a->data().toInt()]));
}

void ChartWindowController::applyTheme()
{
    // The indicator panel's pop-up is a window of its own, which takes no palette from this one.
    ThemeRequest request;
    request.windows = {this, popover_};
    const int theme = AppTheme::storedTheme();
    AppTheme::applyTheme(request, theme);
    panel_->applyTheme(theme);
}

void ChartWindowController::windowDidAppear()
{
    // Cleared first, because NeedReload runs this again when the watchlist changes.
    intervalPopUpButton->clear();
    chartTypePopButton->clear();
    symbolPopButton->clear();
    // The intervals read as words; each keeps its title, which the window's title shows.
    static const char *const intervalTexts[] = {LanguageIds::k30605, LanguageIds::k30606, LanguageIds::k30607,
                                                LanguageIds::k30608, LanguageIds::k30609, LanguageIds::k30610,
                                                LanguageIds::k30611, LanguageIds::k30612};
    // The eight texts pair by position with the eight titles, which go in as item data.
    for (int i = 0; i < intervalArray().size(); ++i)
        intervalPopUpButton->addItem(text(intervalTexts[i]), intervalArray()[i]);
    for (const char *id : kTypeIds)
        chartTypePopButton->addItem(text(id));
    const MarketDataFacade &market = SessionFacade::shared().market();
    backupSymbolsArray_ = market.watchlist();
    for (const QString &code : backupSymbolsArray_) {
        // Only the application's own pictures, by a fixed map of type names.
        const ItemDetailsPtr item = market.instrument(code);
        symbolPopButton->addItem(QIcon(WatchlistFormat::typeImage(item ? WatchlistFormat::typeName(*item) : QString())), code);
    }
    // The first watchlist code; an empty watchlist leaves it empty.
    itemCode_ = symbolPopButton->currentText();
    intervalPopUpButton->setCurrentIndex(0);
    intervalIndex_ = 1;
    intervalTitle_ = intervalPopUpButton->currentData().toString();
    // Position 2 is chart type 3, candlesticks.
    chartTypePopButton->setCurrentIndex(2);
    chartTypeIndex_ = 3;
    LoadChart();
}

void ChartWindowController::LoadChart()
{
    // Interval index 1 with type 3 gives "1#3".
    chart_->setValue(itemCode_, QStringLiteral("%1#%2").arg(intervalIndex_).arg(chartTypeIndex_));
    // One left-to-right run, so that read from the right the code still comes before its interval.
    setWindowTitle(leftToRightRun(QStringLiteral("%1, %2").arg(itemCode_, intervalTitle_)));
}

void ChartWindowController::NeedReload()
{
    applyTheme();
    updateLanguageStrings();
    // The watchlist is checked against the copy taken when the combos were filled; a change
    // rebuilds them and reloads at the defaults, so the user's symbol, interval and type picks are
    // lost.
    if (SessionFacade::shared().market().watchlist() != backupSymbolsArray_) {
        resetIndicators();
        windowDidAppear();
    }
}

void ChartWindowController::resetCrosshair()
{
    chart_->state().resetCrosshairToggle();
    // Unchecked only when checked, so no second change goes out.
    if (crosshairButton->isChecked())
        crosshairButton->setChecked(false);
}

void ChartWindowController::resetIndicators()
{
    // The new bars have no indicator figures: nothing computed for the old ones stays drawn or
    // checked.
    panel_->resetCheckBoxSelection(nullptr);
    panel_->resetOverlayCheckBoxes();
    chart_->state().clearOverlays();
    pane_->indicatorViewOff();
    toggleBottomViewSelectedIndex(0);
    // Readings resume, because no indicator is left showing.
    chart_->state().setChartAnalysisState(false);
}

void ChartWindowController::SymbolPopUpItemSelected(int index)
{
    resetCrosshair();
    resetIndicators();
    // Loads even when the same symbol is picked again.
    itemCode_ = symbolPopButton->itemText(index);
    LoadChart();
}

void ChartWindowController::IntervalItemSelected(int index)
{
    // Position 0 gives interval index 1 and title "M1".
    if (index < 0 || index >= intervalArray().size())
        return;
    resetCrosshair();
    resetIndicators();
    intervalTitle_ = intervalArray()[index];
    intervalIndex_ = index + 1;
    LoadChart();
}

void ChartWindowController::ChartTypeControlSelected(int index)
{
    // Only the three combo entries; the bars and indicators stay, because the type change makes no
    // new load.
    if (index < 0 || index > 2)
        return;
    resetCrosshair();
    chartTypeIndex_ = uint64_t(index) + 1;
    chart_->state().typeSegmentChanged(uint64_t(index));
}

void ChartWindowController::analysisButtonClicked()
{
    resetCrosshair();
    // The button's lower left corner in screen terms, so the pop-up opens just below it.
    const QPoint below = analysisButton->mapToGlobal(QPoint(0, analysisButton->height()));
    popover_->move(below);
    // As wide as the panel's longest row, so no parameter field is cut at the right.
    const int content = panel_->widthShowingWholeRows() + 2 * popover_->frameWidth();
    // The pop-up only grows, never shrinks below a width it already had.
    popover_->resize(std::max(popover_->width(), content), popover_->height());
    popover_->show();
}

void ChartWindowController::crosshairButtonClicked()
{
    chart_->state().crosshairToggleSelection();
}

void ChartWindowController::chartScrollToEnd()
{
    chart_->state().scrollToEnd();
}

void ChartWindowController::chartThemeMenuClicked(int tag)
{
    chart_->state().applyChartTheme(tag);
}

bool ChartWindowController::isBottomViewCollapsed() const
{
    return pane_->isHidden();
}

void ChartWindowController::toggleBottomViewSelectedIndex(int n)
{
    // 0 hides a shown pane, 1 shows a hidden one; any other number or a repeated call does
    // nothing.
    if (n == 0 && !isBottomViewCollapsed()) {
        pane_->hide();
    } else if (n == 1 && isBottomViewCollapsed()) {
        pane_->show();
        const int total = chartSplitView->height();
        // A 400 pixel splitter gives 300 and 100; 401 gives 300 and 101, so the parts always add
        // up to the whole.
        chartSplitView->setSizes({total * 3 / 4, total - total * 3 / 4});
    }
}

void ChartWindowController::indicatorOn(ChartIndicator indicator, const QVariantMap *parameters)
{
    const bool overlay = ChartIndicators::isOverlay(indicator);
    // An overlay draws on the price graph itself and needs no pane.
    if (!overlay)
        toggleBottomViewSelectedIndex(1);
    indicators_.load(indicator, parameters ? *parameters : QVariantMap());
    // Pauses the live readings, so the bars under the indicator hold still.
    chart_->state().setChartAnalysisState(true);
}

void ChartWindowController::indicatorOff(ChartIndicator indicator)
{
    if (!ChartIndicators::isOverlay(indicator))
        toggleBottomViewSelectedIndex(0);
    indicators_.remove(indicator);
    // The live readings start again.
    chart_->state().setChartAnalysisState(false);
}
