/*
 * A modal dialog for choosing which instruments are watched. The constructor builds the widgets,
 * wires them up and calls windowDidLoad once, which fixes the list of instrument types for the
 * dialog's lifetime. Picking a type on the left fills symbolList and its copy backupSymbolList. A
 * search replaces symbolList with matches from every type, and an empty search restores the copy.
 * Add, Remove, double click and Enter all change the isWatchlistSymbolTemp flag on the shared
 * instrument objects, then save at once through the market facade, in the instrument store's
 * order.
 */
#include "watchlist/AddRemoveWindowController.h"

#include "AppTexts.h"
#include "facade/MarketDataFacade.h"
#include "facade/SessionFacade.h"
#include "model/InstrumentStore.h"
#include "support/LanguageIds.h"
#include "widgets/WatchlistFormat.h"
#include "widgets/AppTheme.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

// Widgets are created without parents and are reparented to the dialog when the final layout is
// set on it.
AddRemoveWindowController::AddRemoveWindowController(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AddRemoveWindowController"));
    setWindowModality(Qt::WindowModal);
    resize(640, 460);

    ItemCategoryOutlineView = new QTreeWidget;
    ItemCategoryOutlineView->setObjectName(QStringLiteral("ItemCategoryOutlineView"));
    ItemCategoryOutlineView->setHeaderHidden(true);
    ItemCategoryOutlineView->setIconSize(QSize(18, 18));
    ItemCategoryOutlineView->setRootIsDecorated(false);
    ItemCategoryOutlineView->setMaximumWidth(200);

    symbolSearchField = new QLineEdit;
    symbolSearchField->setObjectName(QStringLiteral("symbolSearchField"));
    symbolSearchField->setClearButtonEnabled(true);

    model = new SymbolChooserModel(this);
    model->setObjectName(QStringLiteral("model"));
    ItemTableView = new QTableView;
    ItemTableView->setObjectName(QStringLiteral("ItemTableView"));
    ItemTableView->setModel(model);
    ItemTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ItemTableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ItemTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ItemTableView->setTabKeyNavigation(false);
    ItemTableView->setAlternatingRowColors(true);
    ItemTableView->setShowGrid(false);
    ItemTableView->setWordWrap(false);
    ItemTableView->verticalHeader()->hide();
    ItemTableView->horizontalHeader()->setStretchLastSection(true);
    ItemTableView->horizontalHeader()->setHighlightSections(false);
    ItemTableView->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ItemTableView->setColumnWidth(0, 140);
    // The dialog filters the table's key presses so that Return and Enter flip marks instead of
    // reaching the table's default handling.
    ItemTableView->installEventFilter(this);

    addButton = new QPushButton;
    addButton->setObjectName(QStringLiteral("addButton"));
    // The tag property records on each button the same value its click handler passes, so the two
    // can be matched.
    addButton->setProperty("tag", AddTag);
    removeButton = new QPushButton;
    removeButton->setObjectName(QStringLiteral("removeButton"));
    removeButton->setProperty("tag", RemoveTag);
    closeButton = new QPushButton;
    closeButton->setObjectName(QStringLiteral("closeButton"));
    // Enter belongs to the table (it flips the current row's mark), not to a default button.
    for (QPushButton *b : {addButton, removeButton, closeButton})
        b->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(addButton);
    buttons->addWidget(removeButton);
    buttons->addStretch(1);
    buttons->addWidget(closeButton);
    auto *right = new QVBoxLayout;
    right->addWidget(symbolSearchField);
    right->addWidget(ItemTableView, 1);
    auto *panes = new QHBoxLayout;
    panes->addWidget(ItemCategoryOutlineView);
    panes->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(panes, 1);
    layout->addLayout(buttons);
    setTabOrder(symbolSearchField, ItemCategoryOutlineView);
    setTabOrder(ItemCategoryOutlineView, ItemTableView);
    setTabOrder(ItemTableView, addButton);
    setTabOrder(addButton, removeButton);
    setTabOrder(removeButton, closeButton);

    connect(addButton, &QPushButton::clicked, this, [this] { ShowandHideSymbolsinWatchlist(AddTag); });
    connect(removeButton, &QPushButton::clicked, this, [this] { ShowandHideSymbolsinWatchlist(RemoveTag); });
    connect(closeButton, &QPushButton::clicked, this, &AddRemoveWindowController::closeModal);
    // A tag of 0 is neither AddTag nor RemoveTag, so a double click flips the mark on each
    // selected row.
    connect(ItemTableView, &QAbstractItemView::doubleClicked, this, [this] { ShowandHideSymbolsinWatchlist(0); });
    connect(symbolSearchField, &QLineEdit::textChanged, this, &AddRemoveWindowController::SearchSymbols);
    connect(ItemCategoryOutlineView, &QTreeWidget::itemSelectionChanged, this,
            &AddRemoveWindowController::outlineViewSelectionDidChange);
    // This runs only here, so types that appear in the session later never show in the dialog.
    windowDidLoad();
}

// The outline's child rows are created in the same order as listOfItems.
// outlineViewSelectionDidChange depends on that order to turn a child's index into a list
// position.
void AddRemoveWindowController::windowDidLoad()
{
    // The types known now are the ones the sheet offers for the rest of the run.
    if (WatchlistFormat::hasSession())
        for (const auto &[type, texts] : SessionFacade::shared().market().symbolTypes()) {
            // Empty texts are skipped, so a type whose texts are all empty still gets a row, but
            // its list is empty.
            QList<SymbolEntry> entries;
            for (const QString &text : texts)
                if (!text.isEmpty())
                    entries.append(SymbolChooserModel::entryFromText(text));
            listOfItems.append({type, entries});
        }
    auto *group = new QTreeWidgetItem(ItemCategoryOutlineView, QStringList{appText(LanguageIds::k30824)});
    QFont bold = group->font(0);
    bold.setBold(true);
    group->setFont(0, bold);
    // The group row is enabled but not selectable, so only type rows can become selected.
    group->setFlags(Qt::ItemIsEnabled);
    for (const auto &type : std::as_const(listOfItems)) {
        auto *child = new QTreeWidgetItem(group, QStringList{type.first});
        child->setIcon(0, WatchlistFormat::typeImage(type.first));
    }
    ItemCategoryOutlineView->expandAll();
}

// The field is cleared with its signals blocked, so SearchSymbols does not run. LoadBackupSymbols
// then restores the last chosen type in a single step, and this must happen after the clear.
void AddRemoveWindowController::showWindow()
{
    updateLanguageStrings();
    applyTheme();
    ItemTableView->clearSelection();
    {
        const QSignalBlocker quiet(symbolSearchField);
        symbolSearchField->clear();
    }
    LoadBackupSymbols();
    ItemTableView->setFocus();
}

void AddRemoveWindowController::updateLanguageStrings()
{
    // Called as the command that opens it.
    setWindowTitle(appText(QString::fromLatin1(LanguageIds::k30522)));
    addButton->setText(appTextForTag(AddTag));
    removeButton->setText(appTextForTag(RemoveTag));
    closeButton->setText(appText(QString::fromLatin1(LanguageIds::k0167)));
    symbolSearchField->setPlaceholderText(appText(QString::fromLatin1(LanguageIds::k0471)));
}

// The outline is styled by hand after the shared theme is applied. Any theme value other than Dark
// or Light leaves its current style sheet in place.
void AddRemoveWindowController::applyTheme()
{
    ThemeRequest request;
    request.windows = {this};
    request.tableViews = {ItemTableView};
    request.textFields = {symbolSearchField};
    const int theme = AppTheme::storedTheme();
    AppTheme::applyTheme(request, theme);
    // The outline names its colours as the tables do: a style sheet of its own would otherwise
    // cut it off from the window's dark palette.
    if (theme == AppTheme::Dark)
        ItemCategoryOutlineView->setStyleSheet(
            QStringLiteral("QTreeView { background-color: rgb(28, 28, 28); color: rgb(230, 230, 230); border: 0px; }"));
    else if (theme == AppTheme::Light)
        ItemCategoryOutlineView->setStyleSheet(QString());
}

void AddRemoveWindowController::closeModal()
{
    accept();
}

// A change in selection also arrives from selectType through setCurrentItem. Selecting a type
// resets the table and the search backup to that type, but it leaves the search field's text as it
// is.
void AddRemoveWindowController::outlineViewSelectionDidChange()
{
    const QList<QTreeWidgetItem *> selected = ItemCategoryOutlineView->selectedItems();
    if (selected.isEmpty() || !selected.first()->parent())
        return; // the group row itself changes nothing
    const QTreeWidgetItem *type = selected.first();
    // For example, the third child row gives position 2, which selects listOfItems[2]. The range
    // check protects against an outline with more children than the list has entries.
    const int position = type->parent()->indexOfChild(const_cast<QTreeWidgetItem *>(type));
    if (position < 0 || position >= listOfItems.size())
        return;
    ItemTableView->clearSelection();
    symbolList = listOfItems.at(position).second;
    // The copy is what LoadBackupSymbols restores once the search field is emptied.
    backupSymbolList = symbolList;
    model->setEntries(symbolList);
}

// Only the children of the first top-level item are searched, and names are compared exactly. The
// function returns false when no type has that name.
bool AddRemoveWindowController::selectType(const QString &typeName)
{
    QTreeWidgetItem *group = ItemCategoryOutlineView->topLevelItem(0);
    for (int i = 0; group && i < group->childCount(); ++i)
        if (group->child(i)->text(0) == typeName) {
            ItemCategoryOutlineView->setCurrentItem(group->child(i));
            return true;
        }
    return false;
}

// Rows are read from the current symbolList, so during a search they refer to matches from any
// type. Rows whose code has no instrument are skipped.
void AddRemoveWindowController::ShowandHideSymbolsinWatchlist(int tag)
{
    QList<int> rows;
    for (const QModelIndex &index : ItemTableView->selectionModel()->selectedRows())
        rows.append(index.row());
    // For example, selected rows {5, 1, 3} are processed in the order 1, 3, 5.
    std::sort(rows.begin(), rows.end());
    for (int row : rows) {
        const ItemDetailsPtr item = WatchlistFormat::instrument(symbolList.value(row).code);
        if (!item)
            continue;
        if (tag == AddTag)
            item->isWatchlistSymbolTemp = true;
        else if (tag == RemoveTag)
            item->isWatchlistSymbolTemp = false;
        else
            item->isWatchlistSymbolTemp = !item->isWatchlistSymbolTemp;
    }
    // The model is told to redraw the marks before saving, since the marks live on the instruments
    // and not in the model's entries.
    model->marksChanged();
    SaveAddRemoveItems();
}

// This rebuilds the whole watchlist from the flags rather than applying the single change, so it
// always reflects every mark. If there is no instrument store, nothing is saved, but the flags
// stay changed.
void AddRemoveWindowController::SaveAddRemoveItems()
{
    MarketDataFacade &market = SessionFacade::shared().market();
    const InstrumentStore *instruments = market.instrumentStore();
    if (!instruments)
        return;
    // The session's order of instruments, not the order of choice.
    QStringList codes;
    for (auto it = instruments->map().cbegin(); it != instruments->map().cend(); ++it)
        if (it.value() && it.value()->isWatchlistSymbolTemp)
            codes.append(it.key());
    market.saveWatchlist(codes);
    market.announceWatchlistEdited();
}

// The search covers every type and not only the chosen one. For example, "eur" matches any entry
// whose searchText contains "EUR" in any case. An entry that appears under two types is listed
// twice.
void AddRemoveWindowController::SearchSymbols(const QString &text)
{
    if (text.isEmpty()) {
        LoadBackupSymbols();
        return;
    }
    QList<SymbolEntry> found;
    for (const auto &type : std::as_const(listOfItems))
        for (const SymbolEntry &entry : type.second)
            if (entry.searchText().contains(text, Qt::CaseInsensitive))
                found.append(entry);
    // backupSymbolList is left alone, so the chosen type's list survives the search.
    symbolList = found;
    model->setEntries(symbolList);
}

void AddRemoveWindowController::LoadBackupSymbols()
{
    symbolList = backupSymbolList;
    model->setEntries(symbolList);
}

bool AddRemoveWindowController::eventFilter(QObject *watched, QEvent *event)
{
    // Only Return and Enter are consumed. Every other key and every other watched object goes to
    // QDialog.
    if (watched == ItemTableView && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            ShowandHideSymbolsinWatchlist(0);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
