#pragma once
// The sheet in which the user chooses the watched instruments: the instrument types on the left
// under "Item Type", the chosen type's instruments on the right by code and description, each
// marked when it is watched, and a search over the instruments of every type. Add and Remove
// (and a double click or Enter on a row, which flips the mark) change the marks of the selected
// rows; every change is saved at once: the watchlist is stored, the price stream follows, and
// the watchlist and the trade ticket reload. Closing the sheet changes nothing more.
#include "watchlist/SymbolChooserModel.h"

#include <QDialog>
#include <QList>
#include <QPair>

class QLineEdit;
class QPushButton;
class QTableView;
class QTreeWidget;

class AddRemoveWindowController : public QDialog {
    Q_OBJECT
public:
    static constexpr char ITEM_TYPE[] = "Item Type";
    static constexpr int AddTag = 100;
    static constexpr int RemoveTag = 200;

    explicit AddRemoveWindowController(QWidget *parent = nullptr);

    // Each opening: texts, theme, no selection, the search emptied, the type chosen last shown.
    void showWindow();
    void updateLanguageStrings();
    void applyTheme();
    void closeModal();

    // Adds (AddTag), removes (RemoveTag) or flips (any other tag) the marks of the selected rows,
    // then saves, also when no row is selected.
    void ShowandHideSymbolsinWatchlist(int tag);
    // Saves the marked instruments, in the session's order of instruments, as the watchlist.
    void SaveAddRemoveItems();
    // Filters the instruments of every type by the text (any case); an empty text shows the
    // chosen type again.
    void SearchSymbols(const QString &text);
    void LoadBackupSymbols();
    // Shows the instruments of the type with this name (as choosing it on the left does).
    bool selectType(const QString &typeName);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void windowDidLoad();
    void outlineViewSelectionDidChange();

    QTreeWidget *ItemCategoryOutlineView = nullptr;
    QTableView *ItemTableView = nullptr;
    QLineEdit *symbolSearchField = nullptr;
    QPushButton *addButton = nullptr;
    QPushButton *removeButton = nullptr;
    QPushButton *closeButton = nullptr;
    SymbolChooserModel *model = nullptr;

    // The types as the window found them at its first load, each with its instruments.
    QList<QPair<QString, QList<SymbolEntry>>> listOfItems;
    QList<SymbolEntry> symbolList;
    QList<SymbolEntry> backupSymbolList;
};
