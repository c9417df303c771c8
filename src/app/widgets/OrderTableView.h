#pragma once
// The table view of one positions-panel table: rows selected whole, one at a time, the keyboard
// as in any list (arrows, Page Up/Down, Home/End, the menu key or Shift+F10 for the row menu),
// columns sorted by a click on their header when the model allows it, and a header menu that
// hides and shows columns. Hidden columns belong to the view, so they stay hidden across reloads.
// Cells use the "PositionsFontSize" preference (setCellFontSize).
//
// Row actions. The view knows rows by their record id (OrderTableModel::RecordIdRole), never by
// index, so an action stays with its record while the rows re-sort or move under an open menu:
//  - rowMenu() is the row menu. Its owner adds its actions once; before every opening the
//    preparer set by setRowMenuPreparer() is called with the menu and the clicked record's id
//    ("" when the click was outside the rows) to show, hide, title or enable the items.
//  - contextMenuRequestedForRecord(id, globalPos) is emitted before the menu opens.
//  - clickedRecordId() is the record of the menu opened last, for the menu's actions.
//  - selectedRecordId() is the record of the current (selected) row.
//  - recordClicked(id, columnKey) and recordActivated(id) (double click, Enter) report the record
//    under a click, e.g. a click on the open positions' closing-price cell.
#include <QString>
#include <QTableView>
#include <functional>

class QMenu;
class OrderTableModel;

class OrderTableView : public QTableView {
    Q_OBJECT
public:
    using RowMenuPreparer = std::function<void(QMenu *menu, const QString &recordId)>;

    explicit OrderTableView(QWidget *parent = nullptr);

    // Takes the model (not owned) and builds the header menu from its columns. Columns sort by
    // a header click when the model is sortable (an OrderTableModel that allows it).
    void setTableModel(QAbstractItemModel *model);

    QMenu *rowMenu() const { return rowMenu_; }
    QMenu *headerMenu() const { return headerMenu_; }
    void setRowMenuPreparer(RowMenuPreparer preparer) { preparer_ = std::move(preparer); }
    QString clickedRecordId() const { return clickedRecordId_; }
    QString selectedRecordId() const;
    // Selects the record's row and makes it current; false when it is not shown.
    bool selectRecord(const QString &id);

    // Hides or shows the column with this identifier (language key), as its header menu item does.
    void hideandShowTableColumns(const QString &identifier, bool hide);
    // Leaves the column out of the header menu (it can then not be shown by the user).
    void removeHeaderMenuItem(const QString &identifier);

    void setCellFontSize(int points);
    // Sizes the columns to their titles and contents once, when the first rows arrive, and again
    // when the cells take another font size; the user's widths are kept in between.
    void fitColumnsOnce();

signals:
    void contextMenuRequestedForRecord(const QString &id, const QPoint &globalPos);
    void recordClicked(const QString &id, const QString &columnKey);
    void recordActivated(const QString &id);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildHeaderMenu();
    void openRowMenu(int row, const QPoint &globalPos);
    QString idOfRow(int row) const;

    OrderTableModel *orderModel_ = nullptr;
    QMenu *rowMenu_;
    QMenu *headerMenu_;
    RowMenuPreparer preparer_;
    QString clickedRecordId_;
    bool fitted_ = false;
    bool selectedRowGoes_ = false;
};
