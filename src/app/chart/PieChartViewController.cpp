/*
 * Builds the main window's pie panel: a two-segment switch, a bold title and the pie, in one
 * column, and keeps the pie in step with the session's figures. A segment click only records the
 * view and sets switched_. The pie is reloaded on the next price-clock beat, which reloads when
 * switched_ is set or when the beat changed the selected account. The session's PieChart table
 * refresh reloads only once the first load has built the pie. Each reload asks the charts facade
 * for the chosen view's values and titles and packs them in the dictionary PieChartController
 * reads.
 */
#include "chart/PieChartViewController.h"

#include "AppTexts.h"
#include "chart/PieChartController.h"
#include "facade/AccountsFacade.h"
#include "facade/ChartsFacade.h"
#include "facade/OrdersFacade.h"
#include "facade/MarketDataFacade.h"
#include "facade/SessionFacade.h"
#include "support/LanguageIds.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PieChartViewController::PieChartViewController(QWidget *parent)
    : QWidget(parent), pie_(new PieChartController), segments_(new QButtonGroup(this)), title_(new QLabel)
{
    setObjectName(QStringLiteral("pieChartViewController"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);
    auto *row = new QHBoxLayout;
    row->setSpacing(0);
    segments_->setExclusive(true);
    // The button ids 0 and 1 are the segment numbers that idClicked passes and
    // pieSegementButtonClicked tests: 0 is the P/L view, 1 the margin view.
    for (int segment = 0; segment < 2; ++segment) {
        auto *button = new QPushButton;
        button->setCheckable(true);
        button->setObjectName(QStringLiteral("pieSegment%1").arg(segment));
        segments_->addButton(button, segment);
        row->addWidget(button);
    }
    row->addStretch(1);
    column->addLayout(row);
    title_->setObjectName(QStringLiteral("pieTitleLabel"));
    title_->setAlignment(Qt::AlignCenter);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    column->addWidget(title_);
    column->addWidget(pie_, 1);
    // The pie holds the label as its title label but never writes it; the title's text comes from
    // pieSegementButtonClicked here.
    pie_->setTitleLabel(title_);

    // Segment 0 starts checked to match the initial isProfitLossPieChart_ of true, and switched_
    // stays true, so the first clock beat loads the pie.
    segments_->button(0)->setChecked(true);
    updateLanguageStrings();
    pieSegementButtonClicked(segments_->checkedId());
    connect(segments_, &QButtonGroup::idClicked, this, &PieChartViewController::pieSegementButtonClicked);

    connect(&SessionFacade::shared().orders(), &OrdersFacade::tableRefresh, this, [this](OrderTable table) {
        if (table == OrderTable::PieChart)
            pieChartUpdate();
    });
    connect(&SessionFacade::shared().market(), &MarketDataFacade::priceClock, this, &PieChartViewController::refresh);
}

void PieChartViewController::refresh(const ClockBeat &beat)
{
    if (switched_ || beat.changed(SessionFacade::shared().accounts().selectedAccount()))
        reloadData();
}

void PieChartViewController::updateLanguageStrings()
{
    segments_->button(0)->setText(appText(QString::fromLatin1(LanguageIds::k0319)));
    segments_->button(1)->setText(appText(QString::fromLatin1(LanguageIds::k0128)));
    // Rewrites the title in the new language for the current view; this also sets switched_, so
    // the next beat reloads.
    pieSegementButtonClicked(isProfitLossPieChart_ ? 0 : 1);
}

void PieChartViewController::pieSegementButtonClicked(int segment)
{
    if (segment == 0) {
        title_->setText(appText(QString::fromLatin1(LanguageIds::k0168)));
        isProfitLossPieChart_ = true;
    } else if (segment == 1) {
        title_->setText(appText(QString::fromLatin1(LanguageIds::k0128)));
        isProfitLossPieChart_ = false;
    }
    // Set for any segment number, even one other than 0 or 1, which leaves the title and the view
    // as they were.
    switched_ = true;
}

QVariantMap PieChartViewController::generateData() const
{
    const PositionPie pie = SessionFacade::shared().charts().positionPie(
        isProfitLossPieChart_ ? PositionPie::View::ProfitLoss : PositionPie::View::Margin);
    QVariantList values;
    for (const QString &v : pie.values)
        values << v;
    return {{QString::fromLatin1(PieChartController::kPieChartData), values},
            {QString::fromLatin1(PieChartController::kPieChartTitle), pie.titles}};
}

void PieChartViewController::reloadData()
{
    // Cleared before the load, so later beats reload only when the account's figures change or the
    // view switches again.
    switched_ = false;
    // The completion is empty: the true that the first load reports is not used here.
    pie_->loadChart(generateData(), [](bool) {});
}

void PieChartViewController::pieChartUpdate()
{
    if (pie_->isGraphConstructed())
        reloadData();
}
