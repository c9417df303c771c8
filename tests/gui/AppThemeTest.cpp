// A table in the dark theme is dark all through: the header past its last column, the scroll
// bars and the corner between them wear the theme as its cells do, and the light theme gives
// them back to the platform.
#include "widgets/AppTheme.h"

#include <QBrush>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Dresses the window and the widgets the request names, and shows the window painted.
void dressAndShow(QWidget &window, ThemeRequest request, int theme)
{
    request.windows = {&window};
    AppTheme::applyTheme(request, theme);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
}

struct ThemedTable {
    ThemedTable()
    {
        window.resize(400, 200);
        table = new QTableView(&window);
        table->setGeometry(0, 0, 400, 200);
        table->setModel(&model);
        table->horizontalHeader()->setStretchLastSection(false);
        table->horizontalHeader()->setDefaultSectionSize(60);
        table->verticalHeader()->hide();
        for (int r = 0; r < model.rowCount(); ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                model.setItem(r, c, new QStandardItem(QString::number(r * 10 + c)));
    }

    void dress(int theme)
    {
        ThemeRequest request;
        request.tableViews = {table};
        dressAndShow(window, request, theme);
    }

    // The colour drawn at a point of one of the table's parts.
    QColor pixel(const QWidget *part, QPoint at) const
    {
        return table->grab().toImage().pixelColor(part->mapTo(table, at));
    }
    QColor headerPastColumns() const
    {
        const QHeaderView *h = table->horizontalHeader();
        const int end = h->sectionViewportPosition(model.columnCount() - 1) + h->sectionSize(model.columnCount() - 1);
        EXPECT_LT(end + 40, h->width()) << "the header must reach past its columns";
        return pixel(h, {end + 30, h->height() / 2});
    }
    // The far end of the horizontal bar's groove, away from its handle at the start.
    QColor horizontalGroove() const
    {
        const QScrollBar *bar = table->horizontalScrollBar();
        return pixel(bar, {bar->width() - 4, bar->height() / 2});
    }
    QColor corner() const
    {
        const QScrollBar *across = table->horizontalScrollBar();
        const QScrollBar *down = table->verticalScrollBar();
        return table->grab().toImage().pixelColor(down->mapTo(table, QPoint(down->width() / 2, 0)).x(),
                                                  across->mapTo(table, QPoint(0, across->height() / 2)).y());
    }

    QWidget window;
    QTableView *table = nullptr;
    QStandardItemModel model{30, 3};
};

} // namespace

TEST(ThemedTable, HeaderPastItsColumnsScrollBarsAndCornerWearTheDarkTheme)
{
    ThemedTable t;
    t.table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    t.dress(AppTheme::Dark);
    const QPalette dark = AppTheme::darkPalette();
    ASSERT_TRUE(t.table->verticalScrollBar()->isVisible());
    ASSERT_TRUE(t.table->horizontalScrollBar()->isVisible());

    const QString groove = dark.color(QPalette::AlternateBase).name();
    EXPECT_EQ(t.headerPastColumns().name(), dark.color(QPalette::Button).name()) << "as its sections";
    EXPECT_EQ(t.corner().name(), groove);

    // Columns wider than the table: the bar scrolls, its groove dark and its handle lighter.
    t.table->horizontalHeader()->setDefaultSectionSize(300);
    QTest::qWait(50);
    const QScrollBar *bar = t.table->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(t.horizontalGroove().name(), groove);
    const QColor handle = t.pixel(bar, {12, bar->height() / 2});
    EXPECT_GT(handle.lightness(), dark.color(QPalette::AlternateBase).lightness() + 30);
    EXPECT_LT(handle.lightness(), 160) << "a dark desktop's handle, not the platform's";

    // The light theme takes none of it with it.
    t.dress(AppTheme::Light);
    EXPECT_GT(t.horizontalGroove().lightness(), 150);
    t.table->horizontalHeader()->setDefaultSectionSize(60);
    QTest::qWait(50);
    EXPECT_GT(t.headerPastColumns().lightness(), 150);
}

TEST(ThemedScrollArea, APageScrollsOnDarkBarsAndGivesThemBackToTheLightTheme)
{
    QWidget window;
    window.resize(300, 200);
    auto *area = new QScrollArea(&window);
    area->setGeometry(0, 0, 300, 200);
    auto *page = new QLabel(QStringLiteral("statement"));
    page->setMinimumSize(600, 800);
    area->setWidget(page);
    ThemeRequest request;
    request.scrollAreas = {area};
    // The far end of the vertical bar's groove, away from its handle at the top.
    const auto groove = [&] {
        const QScrollBar *bar = area->verticalScrollBar();
        return area->grab().toImage().pixelColor(bar->mapTo(area, QPoint(bar->width() / 2, bar->height() - 4)));
    };

    dressAndShow(window, request, AppTheme::Dark);
    ASSERT_TRUE(area->verticalScrollBar()->isVisible());
    EXPECT_EQ(groove().name(), AppTheme::darkPalette().color(QPalette::AlternateBase).name());
    EXPECT_LT(area->grab().toImage().pixelColor(page->mapTo(area, QPoint(200, 400))).lightness(), 80)
        << "the page keeps its window's dark palette";
    dressAndShow(window, request, AppTheme::Light);
    EXPECT_GT(groove().lightness(), 150);
}

// A date picker's calendar in the dark theme: the weekday row is dark with light names, as the
// days below it are.
TEST(ThemedDatePicker, TheCalendarsWeekdayRowIsReadableInTheDarkTheme)
{
    QDateEdit picker;
    picker.setCalendarPopup(true);
    ThemeRequest request;
    request.textFields = {&picker};
    AppTheme::applyTheme(request, AppTheme::Dark);
    picker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
    QCalendarWidget *calendar = picker.calendarWidget();
    ASSERT_NE(calendar, nullptr);
    calendar->window()->show();
    QTest::qWait(50);
    auto *days = calendar->findChild<QTableView *>();
    ASSERT_NE(days, nullptr);
    days->ensurePolished();
    const QModelIndex weekday = days->model()->index(0, 1);
    const QColor background = weekday.data(Qt::BackgroundRole).value<QBrush>().color();
    const QColor names = weekday.data(Qt::ForegroundRole).value<QBrush>().color();
    EXPECT_LT(background.lightness(), 80) << background.name().toStdString();
    EXPECT_GT(names.lightness() - background.lightness(), 120) << names.name().toStdString();
    calendar->window()->hide();
}
