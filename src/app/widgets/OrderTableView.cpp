#include "widgets/OrderTableView.h"

#include "widgets/OrderTableModel.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>

namespace {
// Room on each side of a cell's text, so that a right-aligned number never runs into the
// left-aligned text of the next column.
constexpr int kCellPadding = 6;

class PaddedCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The cell's background and selection across its whole width, its text inside the padding.
        QStyleOptionViewItem whole(option);
        initStyleOption(&whole, index);
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &whole, painter, widget);
        QStyleOptionViewItem inner(option);
        inner.rect.adjust(kCellPadding, 0, -kCellPadding, 0);
        QStyledItemDelegate::paint(painter, inner, index);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(2 * kCellPadding, 0);
    }
};

// Room beside a column's widest text, and the least width of a time column, so that the full
// "MM/dd/yyyy HH:mm:ss" shows until the user narrows it.
constexpr int kColumnPadding = 18;
constexpr int kTimeColumnWidth = 150;
constexpr int kMaxFittedWidth = 260;
} // namespace

OrderTableView::OrderTableView(QWidget *parent)
    : QTableView(parent), rowMenu_(new QMenu(this)), headerMenu_(new QMenu(this))
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setShowGrid(false);
    setTabKeyNavigation(false); // Tab leaves the table, as in every other control
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new PaddedCellDelegate(this));
    verticalHeader()->hide();
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(horizontalHeader(), &QHeaderView::customContextMenuRequested, this,
            [this](const QPoint &pos) { headerMenu_->popup(horizontalHeader()->mapToGlobal(pos)); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (orderModel_)
            orderModel_->setColumnWidth(column, width);
    });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        emit recordClicked(idOfRow(index.row()), index.data(OrderTableModel::ColumnKeyRole).toString());
    });
    connect(this, &QAbstractItemView::activated, this,
            [this](const QModelIndex &index) { emit recordActivated(idOfRow(index.row())); });
    setCellFontSize(12);
}

void OrderTableView::setTableModel(QAbstractItemModel *model)
{
    orderModel_ = qobject_cast<OrderTableModel *>(model);
    // When the selected record goes, nothing is selected: a single-selection view would otherwise
    // select its neighbour, a record the user never chose. Connected before the view's own
    // handlers, which move the current row away first.
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex &, int first, int last) {
        const QModelIndex current = currentIndex();
        selectedRowGoes_ = current.isValid() && current.row() >= first && current.row() <= last;
    });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (selectedRowGoes_ && selectionModel())
            selectionModel()->clear();
        selectedRowGoes_ = false;
    });
    setModel(model);
    const bool sortable = orderModel_ && orderModel_->isSortable();
    // The session's order until a header click: no column is sorted when sorting is switched on.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    setSortingEnabled(sortable);
    horizontalHeader()->setSortIndicatorShown(sortable);
    for (int c = 0; c < model->columnCount(); ++c)
        if (orderModel_)
            orderModel_->setColumnWidth(c, columnWidth(c));
    buildHeaderMenu();
}

void OrderTableView::buildHeaderMenu()
{
    headerMenu_->clear();
    QAbstractItemModel *m = model();
    for (int c = 0; c < m->columnCount(); ++c) {
        QAction *item = headerMenu_->addAction(m->headerData(c, Qt::Horizontal).toString());
        item->setCheckable(true);
        item->setChecked(!isColumnHidden(c));
        item->setData(m->headerData(c, Qt::Horizontal, OrderTableModel::ColumnKeyRole));
        connect(item, &QAction::toggled, this,
                [this, item](bool shown) { hideandShowTableColumns(item->data().toString(), !shown); });
    }
}

void OrderTableView::hideandShowTableColumns(const QString &identifier, bool hide)
{
    QAbstractItemModel *m = model();
    for (int c = 0; m && c < m->columnCount(); ++c) {
        if (m->headerData(c, Qt::Horizontal, OrderTableModel::ColumnKeyRole).toString() != identifier)
            continue;
        setColumnHidden(c, hide);
        for (QAction *item : headerMenu_->actions())
            if (item->data().toString() == identifier && item->isChecked() == hide) {
                const QSignalBlocker quiet(item);
                item->setChecked(!hide);
            }
        return;
    }
}

void OrderTableView::removeHeaderMenuItem(const QString &identifier)
{
    for (QAction *item : headerMenu_->actions())
        if (item->data().toString() == identifier)
            headerMenu_->removeAction(item);
}

void OrderTableView::setCellFontSize(int points)
{
    if (points <= 0)
        return;
    // The preference counts the points of the platform it came from, where a point is one
    // logical pixel: as a pixel size it gives the same text size here at any screen density.
    QFont cells = font();
    if (cells.pixelSize() == points)
        return;
    // The header keeps the window's font: only the cells follow the preference.
    const QFont header = horizontalHeader()->font();
    cells.setPixelSize(points);
    setFont(cells);
    horizontalHeader()->setFont(header);
    verticalHeader()->setDefaultSectionSize(QFontMetrics(cells).height() + 8);
    // Widths fitted to the former size would cut the figures of a larger one: fit them again.
    if (fitted_) {
        fitted_ = false;
        fitColumnsOnce();
    }
}

void OrderTableView::fitColumnsOnce()
{
    if (fitted_ || !model() || model()->rowCount() == 0)
        return;
    fitted_ = true;
    QAbstractItemModel *m = model();
    const QFontMetrics cells(font());
    const QFontMetrics header(horizontalHeader()->font());
    const int sample = std::min(m->rowCount(), 200);
    for (int c = 0; c < m->columnCount(); ++c) {
        // The title, its sort arrow and the header's padding; the cells with theirs.
        int width = header.horizontalAdvance(m->headerData(c, Qt::Horizontal).toString()) + kColumnPadding + 16;
        for (int r = 0; r < sample; ++r)
            width = std::max(width, cells.horizontalAdvance(m->index(r, c).data(Qt::ToolTipRole).toString())
                                        + kColumnPadding + 2 * kCellPadding);
        const bool time = m->index(0, c).data(Qt::ToolTipRole).toString().size() == 19
            && m->index(0, c).data(Qt::ToolTipRole).toString().at(2) == u'/';
        if (time)
            width = std::max(width, kTimeColumnWidth);
        setColumnWidth(c, std::min(width, kMaxFittedWidth));
    }
}

QString OrderTableView::idOfRow(int row) const
{
    if (!model() || row < 0)
        return QString();
    return model()->index(row, 0).data(OrderTableModel::RecordIdRole).toString();
}

QString OrderTableView::selectedRecordId() const
{
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? QString() : idOfRow(rows.first().row());
}

bool OrderTableView::selectRecord(const QString &id)
{
    if (!model() || id.isEmpty())
        return false;
    for (int r = 0; r < model()->rowCount(); ++r)
        if (idOfRow(r) == id) {
            const QModelIndex index = model()->index(r, 0);
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            scrollTo(index);
            return true;
        }
    return false;
}

void OrderTableView::contextMenuEvent(QContextMenuEvent *event)
{
    if (event->reason() == QContextMenuEvent::Keyboard) {
        const QModelIndex current = currentIndex();
        const QRect cell = current.isValid() ? visualRect(current) : QRect();
        openRowMenu(current.isValid() ? current.row() : -1,
                    viewport()->mapToGlobal(cell.isValid() ? cell.center() : QPoint(0, 0)));
    } else {
        openRowMenu(rowAt(event->pos().y()), event->globalPos());
    }
    event->accept();
}

void OrderTableView::keyPressEvent(QKeyEvent *event)
{
    // Enter acts on the current record as a double click does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
        emit recordActivated(idOfRow(currentIndex().row()));
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void OrderTableView::openRowMenu(int row, const QPoint &globalPos)
{
    clickedRecordId_ = idOfRow(row);
    if (!clickedRecordId_.isEmpty())
        selectRecord(clickedRecordId_);
    emit contextMenuRequestedForRecord(clickedRecordId_, globalPos);
    if (preparer_)
        preparer_(rowMenu_, clickedRecordId_);
    bool anyVisible = false;
    for (QAction *item : rowMenu_->actions())
        anyVisible = anyVisible || item->isVisible();
    if (anyVisible)
        rowMenu_->popup(globalPos);
}
