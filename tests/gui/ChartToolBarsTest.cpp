// The chart window's and the mini charts' tool bars as a trader sees them, with no session: a
// button's menu arrow stands clear of its text, in either direction, and the crosshair button
// looks pressed while it is on, in both themes.
#include "chart/ChartViewController.h"
#include "chart/ChartWindowController.h"
#include "widgets/AppTheme.h"
#include "NamedChild.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <gtest/gtest.h>
#include <utility>

namespace {

// The first and last columns in which two pictures of a button differ; (-1, -1) when none.
std::pair<int, int> columnsThatDiffer(const QImage &a, const QImage &b)
{
    int first = -1, last = -1;
    for (int x = 0; x < a.width(); ++x)
        for (int y = 0; y < a.height(); ++y)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
    return {first, last};
}

// The columns a menu button draws its text in and those it draws its arrow in: the button drawn
// as it is, without its text, and then without its menu too, always at its own size.
struct TextAndArrow {
    std::pair<int, int> text, arrow;
};

TextAndArrow textAndArrow(QToolButton *button)
{
    const QSize size = button->size();
    const QString text = button->text();
    QMenu *menu = button->menu();
    const QImage whole = button->grab().toImage();
    button->setText(QString());
    button->resize(size);
    const QImage arrowOnly = button->grab().toImage();
    button->setMenu(nullptr);
    button->resize(size);
    const QImage bare = button->grab().toImage();
    button->setMenu(menu);
    button->setText(text);
    button->resize(size);
    return {columnsThatDiffer(whole, arrowOnly), columnsThatDiffer(arrowOnly, bare)};
}

// The mean colour inside a button's frame (three pixels in from each edge), text and all: how
// its face reads at a glance.
QRgb face(const QImage &image)
{
    double red = 0, green = 0, blue = 0;
    int n = 0;
    for (int y = 3; y < image.height() - 3; ++y)
        for (int x = 3; x < image.width() - 3; ++x, ++n) {
            const QRgb c = image.pixel(x, y);
            red += qRed(c);
            green += qGreen(c);
            blue += qBlue(c);
        }
    return n == 0 ? 0 : qRgb(int(red / n), int(green / n), int(blue / n));
}

double distance(QRgb a, QRgb b)
{
    return std::hypot(qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b));
}

struct ChartToolBars : ::testing::Test {
    ChartToolBars()
    {
        window.show();
        // Candlesticks of one minute: the type and interval buttons name them.
        mini.setValue({{"ItemDetails", "EURUSD"}, {"ChartIntervalType", "1"}, {"ChartType", "3"}}, QString());
        mini.resize(700, 300);
        mini.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&mini));
    }

    ChartWindowController window{nullptr};
    ChartViewController mini;
};

TEST_F(ChartToolBars, EveryMenuButtonsArrowStandsClearOfItsTextInEitherDirection)
{
    const std::pair<QWidget *, const char *> buttons[] = {{&window, "chartThemeButton"},
                                                         {&mini, "chartTypeButton"},
                                                         {&mini, "chartIntervalButton"},
                                                         {&mini, "chartThemeButton"}};
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        for (const auto &[bar, name] : buttons) {
            bar->setLayoutDirection(direction);
            QApplication::processEvents(); // the bars laid out again
            QToolButton *button = tt::test::namedChild<QToolButton>(bar, name);
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(button->isVisible()) << name;
            const TextAndArrow drawn = textAndArrow(button);
            const std::string where = std::string(name) + (direction == Qt::LeftToRight ? ", left to right" : ", right to left");
            ASSERT_GE(drawn.text.first, 0) << where << ": no text drawn";
            ASSERT_GE(drawn.arrow.first, 0) << where << ": no arrow drawn";
            // At least a pixel's gap between the text and the arrow.
            if (direction == Qt::LeftToRight)
                EXPECT_LT(drawn.text.second + 1, drawn.arrow.first) << where;
            else
                EXPECT_LT(drawn.arrow.second + 1, drawn.text.first) << where;
        }
    }
}

TEST_F(ChartToolBars, TheChartWindowsCrosshairButtonLooksPressedWhileItIsOn)
{
    auto *crosshair = tt::test::namedChild<QToolButton>(&window, "crosshairButton");
    ASSERT_NE(crosshair, nullptr);
    for (const int theme : {AppTheme::Dark, AppTheme::Light}) {
        ThemeRequest request;
        request.windows = {&window};
        AppTheme::applyTheme(request, theme);
        crosshair->setChecked(false);
        const QRgb off = face(crosshair->grab().toImage());
        crosshair->setChecked(true);
        const QRgb on = face(crosshair->grab().toImage());
        // Far enough apart to tell at a glance, not a shade or two.
        EXPECT_GT(distance(on, off), 60) << "theme " << theme << ": " << QColor(off).name().toStdString() << " off, "
                                         << QColor(on).name().toStdString() << " on";
    }
    crosshair->setChecked(false);
}

} // namespace
