#pragma once
// Dresses windows and controls in the dark (0) or light (1) theme. A request names the
// widgets by kind; a kind may be missing or empty. Any other theme number changes only what
// every theme shares (the one-point border of text fields).
#include <QList>
#include <QPointer>
#include <QWidget>

class QTableView;

struct ThemeRequest {
    QList<QWidget *> windows;
    QList<QWidget *> textFields;
    // Table, tree and list views: cells, header, scroll bars.
    QList<QWidget *> tableViews;
    // Tables dressed as tableViews are, whose columns then take their contents' widths: measured
    // before the theme, a column misses the padding the theme gives the header and cuts its title.
    QList<QTableView *> fittedTables;
    // Scrolled pages that are no item view: their scroll bars only (QAbstractScrollArea).
    QList<QWidget *> scrollAreas;
    QList<QWidget *> drawers;
    // Combo boxes whose shown text, with no item chosen, is a stored value: drawn in the text
    // colour rather than the grey of a hint.
    QList<QWidget *> valueCombos;
};

class AppTheme {
public:
    static constexpr int Dark = 0;
    static constexpr int Light = 1;

    static void applyTheme(const ThemeRequest &request, int theme);
    // Dresses a window of its own (an alert, a message box, a dialog) in the stored theme: a
    // top-level window never takes its parent's palette, so it must wear the theme itself.
    static void applyToOwnWindow(QWidget *window);
    // The theme the user chose ("Theme"), dark when none is stored.
    static int storedTheme();
    static QPalette darkPalette();

private:
    static void styleWindow(QWidget *window, int theme);
    static void stylePopups(int theme);
    static void styleTextField(QWidget *field, int theme);
    static void styleTable(QWidget *table, int theme);
    // The dark theme's style sheet of a table: its cells, its header (the part past the last
    // column too), its scroll bars and the corner between them.
    static QString darkTableSheet();
    // The dark theme's scroll bars and the corner between them, for tables and scrolled pages.
    static QString darkScrollBarSheet();
    static void styleScrollArea(QWidget *area, int theme);
    static void styleDrawer(QWidget *drawer, int theme);
    static void styleValueCombo(QWidget *combo, int theme);
};
