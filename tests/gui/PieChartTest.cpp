// The pie chart control on its own: slices sized by magnitude, signed legend lines, colours in
// turn, the completion of the first load only, and the slice under a point.
#include "chart/PieChartController.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

QVariantMap pieData(const QVariantList &values, const QStringList &titles)
{
    return {{"PieChartData", values}, {"PieChartTitle", titles}};
}

} // namespace

TEST(PieChart, SlicesTakeTheMagnitudeAndTheLegendTheSignedValue)
{
    PieChartController pie;
    pie.loadChart(pieData({12.345, "-30", "not a number", QVariant()}, {"GOLD", "EURUSD", "OIL"}));
    EXPECT_EQ(pie.plotData(), (QStringList{"12.35", "30.00", "0.00", "0.00"}));
    EXPECT_EQ(pie.plotDataValue(), (QStringList{"12.35", "-30.00", "0.00", "0.00"}));
    EXPECT_EQ(pie.legendTitle(1), "EURUSD: -30.00");
    // A value without a title shows its value alone; nothing past the values.
    EXPECT_EQ(pie.legendTitle(3), "0.00");
    EXPECT_EQ(pie.legendTitle(4), "");
}

TEST(PieChart, ColoursComeInTurnOfFive)
{
    const QColor expected[] = {{246, 155, 0}, {129, 195, 29}, {62, 173, 219}, {229, 66, 115}, {148, 141, 139}};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(PieChartController::sliceColor(i), expected[i % 5]) << i;
}

TEST(PieChart, TheFirstLoadBuildsAndCompletesOnceAndAnEmptyPieFillsLater)
{
    PieChartController pie;
    pie.resize(300, 200);
    int completions = 0;
    const auto completion = [&](bool built) { completions += built ? 1 : 100; };
    pie.loadChart({}, completion);
    EXPECT_TRUE(pie.isGraphConstructed());
    EXPECT_TRUE(pie.plotData().isEmpty());
    EXPECT_EQ(pie.sliceAt(QPointF(80, 100)), -1);
    pie.loadChart(pieData({1, 1}, {"A", "B"}), completion);
    pie.loadChart(pieData({1, 1}, {"A", "B"}));
    EXPECT_EQ(completions, 1);

    // Two equal slices from 45 degrees counter-clockwise: the first holds the top of the pie,
    // the second the bottom; each is drawn in its own colour.
    const QImage image = pie.grab().toImage();
    // The pie's left and right edges on its middle row give its centre.
    QPointF centre;
    for (int x = 0; x < 300 && centre.isNull(); ++x)
        if (pie.sliceAt(QPointF(x, 100)) >= 0)
            centre = QPointF(x, 100);
    ASSERT_FALSE(centre.isNull());
    // Walk right to the far edge of the pie to find its centre.
    double right = centre.x();
    while (pie.sliceAt(QPointF(right + 1, 100)) >= 0)
        ++right;
    centre.setX((centre.x() + right) / 2);
    EXPECT_EQ(pie.sliceAt(centre + QPointF(0, -20)), 0);
    EXPECT_EQ(pie.sliceAt(centre + QPointF(0, 20)), 1);
    EXPECT_EQ(image.pixelColor((centre + QPointF(0, -20)).toPoint()), PieChartController::sliceColor(0));
    EXPECT_EQ(image.pixelColor((centre + QPointF(0, 20)).toPoint()), PieChartController::sliceColor(1));
}
