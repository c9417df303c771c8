/*
 * Builds a mini chart pane: a tool bar of menu buttons, a crosshair switch and a jump to the
 * newest bars above a ChartController. The record from setValue and the user's menu picks set the
 * item code, interval index and chart type, and loadChart sends them to the chart as
 * "interval#type". Button texts come from language ids in retranslate and updateButtons, and the
 * tool bar's buttons are hidden or shown by width.
 */
#include "chart/ChartViewController.h"

#include "AppTexts.h"
#include "chart/ChartToolButton.h"
#include "support/LanguageIds.h"
#include "widgets/ObjectNames.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

namespace {

// The record's values are numbers or their decimal texts; anything else reads as 0.
uint64_t unsignedValue(const QVariant &value)
{
    bool ok = false;
    // "12" and " 12 " both give 12; "abc" gives 0.
    const qulonglong n = value.toString().trimmed().toULongLong(&ok);
    return ok ? uint64_t(n) : 0;
}

// Indexed by a type menu tag 0 to 2, or by chart type minus one.
const char *const kTypeIds[] = {LanguageIds::k30600, LanguageIds::k30601, LanguageIds::k30602};
const char *const kThemeIds[] = {LanguageIds::k30614, LanguageIds::k30615};

QString text(const char *id)
{
    return appText(QString::fromLatin1(id));
}

// Shows only the tool bar's buttons that fit whole, the least needed left out first, rather
// than squeezing them over each other in a narrow pane. Runs when the bar is resized and when a
// button's text changes its width (the bar is then asked to lay out again).
class ToolBarFitter : public QObject {
public:
    ToolBarFitter(QWidget *bar, std::vector<QToolButton *> byNeed)
        : QObject(bar), bar_(bar), byNeed_(std::move(byNeed))
    {
        // Parented to the bar, so the fitter is deleted with it.
        bar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == bar_ && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
            fit();
        // The bar still handles every event itself.
        return false;
    }

private:
    void fit()
    {
        const QMargins margins = bar_->layout()->contentsMargins();
        // Row spacing is 0, so only the margins are taken off. Example: a bar 200 wide with
        // margins 2 and 2 leaves 196; widths 60, 70, 50, 40, 60 keep the first three (16 left) and
        // hide the last two.
        int room = bar_->width() - margins.left() - margins.right();
        // A button that does not fit does not stop the walk, so a narrower, less needed button
        // after it can still be shown.
        for (QToolButton *button : byNeed_) {
            const int width = button->sizeHint().width();
            const bool fits = width <= room;
            if (fits)
                room -= width;
            // Only a change: an unchanged button asks for no new layout.
            if (button->isVisibleTo(bar_) != fits)
                button->setVisible(fits);
        }
    }

    QWidget *bar_;
    std::vector<QToolButton *> byNeed_;
};

QToolButton *toolButton(QToolButton *b, const QString &name)
{
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}

} // namespace

ChartViewController::ChartViewController(QWidget *parent, ChartSource &source)
    : QWidget(parent), chart_(new ChartController(nullptr, source))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("chartToolBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(0);

    chartTypeButton = toolButton(new ChartToolButton(bar), QStringLiteral("chartTypeButton"));
    chartIntervalButton = toolButton(new ChartToolButton(bar), QStringLiteral("chartIntervalButton"));
    chartThemeButton = toolButton(new ChartToolButton(bar), QStringLiteral("chartThemeButton"));
    crosshairButton = toolButton(new QToolButton(bar), QStringLiteral("crosshairButton"));
    scrollToEndButton = toolButton(new QToolButton(bar), QStringLiteral("scrollToEndButton"));
    crosshairButton->setCheckable(true);

    chartTypeMenu = new QMenu(this);
    for (int tag = 0; tag < 3; ++tag)
        chartTypeMenu->addAction(QString(), this, [this, tag] { chartTypeSelected(tag); })->setData(tag);
    chartIntervalMenu = new QMenu(this);
    // Nine tags, for interval indexes 1 to 9.
    for (int tag = 0; tag < 9; ++tag)
        chartIntervalMenu->addAction(QString(), this, [this, tag] { intervalSelected(tag); })->setData(tag);
    chartThemeMenu = new QMenu(this);
    for (int tag = 0; tag < 2; ++tag)
        chartThemeMenu->addAction(QString(), this, [this, tag] { chartThemeMenuClicked(tag); })->setData(tag);
    nameObjects({{chart_, "chartController"}, {chartTypeMenu, "chartTypeMenu"}, {chartIntervalMenu, "chartIntervalMenu"},
                 {chartThemeMenu, "chartThemeMenu"}});
    const std::pair<QToolButton *, QMenu *> menus[] = {
        {chartTypeButton, chartTypeMenu}, {chartIntervalButton, chartIntervalMenu}, {chartThemeButton, chartThemeMenu}};
    for (const auto &[button, menu] : menus) {
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        // Opening a menu puts a shown crosshair away.
        connect(menu, &QMenu::aboutToShow, this, [this] {
            chart_->state().resetCrosshairToggle();
            resetCrosshairButton();
        });
    }
    connect(crosshairButton, &QToolButton::clicked, this, [this] { chart_->state().crosshairToggleSelection(); });
    connect(scrollToEndButton, &QToolButton::clicked, this, [this] { chart_->state().scrollToEnd(); });
    connect(&chart_->state(), &ChartState::changed, this, [this] {
        // Sets the check only on a difference, keeping the button in step when the state changes
        // the crosshair itself.
        if (crosshairButton->isChecked() != chart_->state().crosshairToggle())
            crosshairButton->setChecked(chart_->state().crosshairToggle());
    });

    for (QToolButton *b : {chartTypeButton, chartIntervalButton, chartThemeButton})
        row->addWidget(b);
    row->addStretch(1);
    row->addWidget(crosshairButton);
    row->addWidget(scrollToEndButton);
    // A narrow pane leaves buttons out rather than widening the main window.
    bar->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Order of need: the theme button is hidden first, the type button last.
    new ToolBarFitter(bar, {chartTypeButton, chartIntervalButton, crosshairButton, scrollToEndButton, chartThemeButton});
    layout->addWidget(bar);
    layout->addWidget(chart_, 1);
    // The texts are set before the pane is first shown.
    retranslate();
}

void ChartViewController::retranslate()
{
    for (QAction *a : chartTypeMenu->actions())
        a->setText(text(kTypeIds[a->data().toInt()]));
    for (QAction *a : chartIntervalMenu->actions())
        a->setText(text(ChartState::intervalNameId(a->data().toInt() + 1)));
    for (QAction *a : chartThemeMenu->actions())
        a->setText(text(kThemeIds[a->data().toInt()]));
    chartThemeButton->setText(text(LanguageIds::k30623));
    crosshairButton->setText(text(LanguageIds::k30616));
    scrollToEndButton->setText(text(LanguageIds::k30617));
    updateButtons();
}

void ChartViewController::updateButtons()
{
    // A type of 0 (before any record) or one outside the menu, such as 4, leaves the button blank.
    chartTypeButton->setText(chartType_ >= 1 && chartType_ <= 3 ? text(kTypeIds[chartType_ - 1]) : QString());
    const char *interval = ChartState::intervalNameId(int64_t(currentInterval_));
    // With a null id for the index, the button is left blank.
    chartIntervalButton->setText(interval ? text(interval) : QString());
}

void ChartViewController::setValue(const QVariantMap &record, const QString &)
{
    itemCode_ = record.value(QStringLiteral("ItemDetails")).toString();
    currentInterval_ = unsignedValue(record.value(QStringLiteral("ChartIntervalType")));
    chartType_ = unsignedValue(record.value(QStringLiteral("ChartType")));
    loadChart();
}

void ChartViewController::loadChart()
{
    chart_->state().resetCrosshairToggle();
    resetCrosshairButton();
    updateButtons();
    // Interval 2 and type 3 give the key "2#3".
    chart_->setValue(itemCode_, QStringLiteral("%1#%2").arg(currentInterval_).arg(chartType_));
}

void ChartViewController::resetCrosshairButton()
{
    if (crosshairButton->isChecked())
        crosshairButton->setChecked(false);
}

void ChartViewController::chartTypeSelected(int tag)
{
    // Tag 1 selects type 2 (bars); the type changes without a new load.
    chartType_ = uint64_t(tag + 1);
    chart_->state().typeSegmentChanged(uint64_t(tag));
    updateButtons();
}

void ChartViewController::intervalSelected(int tag)
{
    // Tag 0 is interval index 1.
    setCurrentInterval(uint64_t(tag + 1));
}

void ChartViewController::setCurrentInterval(uint64_t interval)
{
    currentInterval_ = interval;
    loadChart();
}

void ChartViewController::chartThemeMenuClicked(int tag)
{
    // The state reloads the chart; the button texts do not depend on the theme.
    chart_->state().applyChartTheme(tag);
}
