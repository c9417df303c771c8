#include "widgets/AppTheme.h"

#include "support/DefaultsKeys.h"
#include "support/ThemeManager.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

namespace {
const char *const kFieldBorderDark = "rgb(77, 77, 77)";  // white level 0.3
const char *const kFieldBorderLight = "lightgray";
const char *const kGridDark = "rgba(51, 51, 51, 128)";   // white level 0.2 at half opacity
const char *const kScrollHandleDark = "rgb(96, 96, 96)";
const char *const kScrollHandleHoverDark = "rgb(128, 128, 128)";

QPalette standardPalette() { return QApplication::style()->standardPalette(); }
} // namespace

QPalette AppTheme::darkPalette()
{
    QPalette p;
    const QColor text(230, 230, 230);
    p.setColor(QPalette::Window, Qt::black);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, QColor(28, 28, 28));
    p.setColor(QPalette::AlternateBase, QColor(38, 38, 38));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(48, 48, 48));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(42, 110, 180));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::PlaceholderText, QColor(130, 130, 130));
    p.setColor(QPalette::ToolTipBase, QColor(48, 48, 48));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(110, 110, 110));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(110, 110, 110));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(110, 110, 110));
    return p;
}

int AppTheme::storedTheme()
{
    return int(ThemeManager::getThemeForKey(QString::fromLatin1(DefaultsKeys::kTheme)));
}

void AppTheme::applyTheme(const ThemeRequest &request, int theme)
{
    for (QWidget *w : request.windows)
        if (w) styleWindow(w, theme);
    for (QWidget *w : request.textFields)
        if (w) styleTextField(w, theme);
    for (QWidget *w : request.tableViews)
        if (w) styleTable(w, theme);
    for (QTableView *table : request.fittedTables) {
        if (!table)
            continue;
        styleTable(table, theme);
        table->resizeColumnsToContents();
    }
    for (QWidget *w : request.scrollAreas)
        if (w) styleScrollArea(w, theme);
    for (QWidget *w : request.drawers)
        if (w) styleDrawer(w, theme);
    for (QWidget *w : request.valueCombos)
        if (w) styleValueCombo(w, theme);
}

void AppTheme::applyToOwnWindow(QWidget *window)
{
    if (window)
        styleWindow(window, storedTheme());
}

void AppTheme::styleWindow(QWidget *window, int theme)
{
    if (theme == Dark)
        window->setPalette(darkPalette());
    else if (theme == Light)
        window->setPalette(standardPalette());
    else
        return;
    window->setAutoFillBackground(true);
    stylePopups(theme);
}

void AppTheme::stylePopups(int theme)
{
    // Context menus and the lists that drop down from combo boxes are windows of their own, so
    // they never take their window's palette: they wear the theme through the application's
    // palette for their classes (a combo box's list takes a menu's palette in some styles).
    // Every window of a theme asks; the application's palettes change only with the theme.
    static int dressedFor = -1;
    if (dressedFor == theme)
        return;
    dressedFor = theme;
    const QPalette palette = theme == Dark ? darkPalette() : standardPalette();
    for (const char *popup : {"QMenu", "QComboBoxPrivateContainer"})
        QApplication::setPalette(palette, popup);
}

void AppTheme::styleTextField(QWidget *field, int theme)
{
    // A style sheet cuts the field off from its window's palette, so it names its colours.
    QString sheet = QStringLiteral("border: 1px solid %1; padding: 2px;");
    // A date picker's calendar takes the sheet too: its weekday row stands on the alternate
    // base, which would stay the platform's white under the light text.
    if (theme == Dark)
        sheet = sheet.arg(QString::fromLatin1(kFieldBorderDark))
                + QStringLiteral(" background-color: rgb(28, 28, 28); color: rgb(230, 230, 230);"
                                 " alternate-background-color: rgb(38, 38, 38);");
    else if (theme == Light)
        sheet = sheet.arg(QString::fromLatin1(kFieldBorderLight))
                + QStringLiteral(" background-color: white; color: black;");
    else
        sheet = sheet.arg(QStringLiteral("gray"));
    // A border of its own replaces the style's focus frame: the focused field shows it in the
    // highlight colour instead, as the style's frame would.
    field->setStyleSheet(QStringLiteral("* { %1 } *:focus { border-color: palette(highlight); }").arg(sheet));
}

void AppTheme::styleTable(QWidget *table, int theme)
{
    // As with the text fields, a style sheet cuts the table off from its window's palette: it
    // would paint the platform's white base inside a dark window unless it names its colours.
    // The header past its last section, the scroll bars and the corner between them are the
    // table's too; the style paints them light unless the sheet dresses them.
    if (theme == Dark)
        table->setStyleSheet(darkTableSheet());
    else if (theme == Light)
        table->setStyleSheet(QString());
}

QString AppTheme::darkTableSheet()
{
    const QPalette p = darkPalette();
    const auto rgb = [&p](QPalette::ColorRole role) { return p.color(role).name(QColor::HexRgb); };
    const QString header = rgb(QPalette::Button);
    const QString text = rgb(QPalette::Text);
    // Trees and lists dressed as tables take the same cells; the grid colour is a table's only.
    return QStringLiteral("QAbstractItemView { gridline-color: %1; background-color: %2; alternate-background-color: %3;"
                          " color: %4; }"
                          " QHeaderView { background-color: %5; border: 0px; }"
                          " QHeaderView::section { background-color: %5; color: %4; border: 0px; padding: 2px 6px; }")
               .arg(QString::fromLatin1(kGridDark), rgb(QPalette::Base), rgb(QPalette::AlternateBase), text, header)
           + darkScrollBarSheet();
}

QString AppTheme::darkScrollBarSheet()
{
    const QString groove = darkPalette().color(QPalette::AlternateBase).name(QColor::HexRgb);
    // Whole bars, as a dark desktop draws them: a flat groove, a rounded handle that lights up
    // under the pointer, no arrow buttons.
    return QStringLiteral(" QScrollBar { background-color: %1; border: 0px; margin: 0px; }"
                          " QScrollBar:horizontal { height: 12px; }"
                          " QScrollBar:vertical { width: 12px; }"
                          " QScrollBar::handle { background-color: %2; border-radius: 3px; margin: 3px; }"
                          " QScrollBar::handle:horizontal { min-width: 24px; }"
                          " QScrollBar::handle:vertical { min-height: 24px; }"
                          " QScrollBar::handle:hover { background-color: %3; }"
                          " QScrollBar::handle:disabled { background-color: %1; }"
                          " QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: 0px;"
                          " background: none; }"
                          " QScrollBar::add-page, QScrollBar::sub-page { background: none; }"
                          " QAbstractScrollArea::corner { background-color: %1; border: 0px; }")
        .arg(groove, QString::fromLatin1(kScrollHandleDark), QString::fromLatin1(kScrollHandleHoverDark));
}

void AppTheme::styleScrollArea(QWidget *area, int theme)
{
    // The bars only: a style sheet on the area would cut the page inside off from its window's
    // palette and paint it the platform's light colours.
    auto *scrolled = qobject_cast<QAbstractScrollArea *>(area);
    if (!scrolled || (theme != Dark && theme != Light))
        return;
    for (QScrollBar *bar : {scrolled->horizontalScrollBar(), scrolled->verticalScrollBar()})
        bar->setStyleSheet(theme == Dark ? darkScrollBarSheet() : QString());
}

void AppTheme::styleDrawer(QWidget *drawer, int theme)
{
    if (theme != Dark && theme != Light)
        return;
    drawer->setAutoFillBackground(theme == Dark);
    drawer->setPalette(theme == Dark ? darkPalette() : standardPalette());
}

void AppTheme::styleValueCombo(QWidget *combo, int theme)
{
    if (theme != Dark && theme != Light)
        return;
    // Only this role is the combo's own; the rest still follows its window.
    QPalette palette;
    palette.setColor(QPalette::PlaceholderText,
                     (theme == Dark ? darkPalette() : standardPalette()).color(QPalette::Text));
    combo->setPalette(palette);
}
