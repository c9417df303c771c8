/*
 * Shows the positions whose close failed validation as a table, one row per entry of a list the
 * caller owns, together with a question and one or two buttons. ClosePositionStatusTableModel
 * keeps its own copy of every row's texts and colour, so that reload() can tell the view about
 * each added, removed or changed row. The dialog points the model at the caller's list through
 * setClosePositionStatusArray(). windowDidAppear() then picks the buttons from the count set by
 * setNoOfButtons(), reloads the rows and widens the table to fit them. The go-on button asks the
 * delegate to send the listed positions and then closes; the other button only closes.
 */
#include "sheets/ClosePositionStatusWindowController.h"

#include "AppTexts.h"
#include "model/ItemDetails.h"
#include "model/OrderEnums.h"
#include "sheets/BulkClosePositionDelegate.h"
#include "sheets/PositionSheet.h"
#include "support/AppIdentity.h"
#include "support/LanguageIds.h"
#include "widgets/AppTheme.h"
#include "widgets/ObjectNames.h"
#include "widgets/OrderTexts.h"
#include "widgets/RowChanges.h"

#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QtMath>
#include <QTableView>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {
// The header keys in column order; kStatusColumn and the centred side column (3) depend on these
// positions, so reordering them means updating both.
const char *const kColumns[] = {ClosePositionStatusTableModel::ACCOUNT_CA,  ClosePositionStatusTableModel::POSITIONID_CA,
                                ClosePositionStatusTableModel::SYMBOL_CA,   ClosePositionStatusTableModel::TYPE_CA,
                                ClosePositionStatusTableModel::QUANTITY_CA, ClosePositionStatusTableModel::ORDERPRICE_CA,
                                ClosePositionStatusTableModel::STATUS_CA};
// Seven columns, the same count as the entries of every row's texts.
constexpr int kColumnCount = int(std::size(kColumns));
// STATUS_CA is the seventh entry, so the reason is always the last column, the one the view
// stretches.
constexpr int kStatusColumn = 6;
constexpr int kLeastTableWidth = 620;
// Used for any row whose statusColor is empty.
const QColor kFailureColor(220, 48, 35);

// Qt's item views keep this margin on each side of a cell's text.
int cellTextMargin(const QWidget *view)
{
    return view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
}

} // namespace

void ClosePositionStatusTableModel::setRows(const QList<OrderInfoPtr> *rows)
{
    // Only the pointer is kept, and every reload reads the list again, so the list must live as
    // long as the model reads it; null gives an empty table.
    source_ = rows;
    reload();
}

std::vector<ClosePositionStatusTableModel::Row> ClosePositionStatusTableModel::snapshot() const
{
    std::vector<Row> rows;
    if (!source_)
        return rows;
    // Null entries are skipped below, so the result can hold fewer rows than reserved.
    rows.reserve(size_t(source_->size()));
    QHash<QString, int> seen; // a position listed twice keeps a row of its own
    for (const OrderInfoPtr &info : *source_) {
        if (!info)
            continue;
        const OrderInfo &row = *info;
        // The item only sets the price's decimal places; an unknown instrument falls back to 2.
        const auto item = PositionSheet::itemFor(row.itemCode);
        Row shown;
        shown.id = distinctRowId(seen, row.orderNo);
        shown.texts = {QString::number(row.accountNo),
                       row.orderNo,
                       row.itemCode,
                       OrderTexts::side(row.tradingMode),
                       PositionSheet::shortestText(PositionSheet::numberOf(row.quantity)),
                       PositionSheet::priceText(PositionSheet::numberOf(row.price), item ? item->DecimalPlaces : 2),
                       row.orderDetails};
        // A non-empty colour string is parsed by QColor, so a caller can mark a row as settled in
        // its own colour.
        shown.statusColor = row.statusColor.isEmpty() ? kFailureColor : QColor(row.statusColor);
        rows.push_back(std::move(shown));
    }
    return rows;
}

void ClosePositionStatusTableModel::reload()
{
    // Rows are matched by id: an id missing from the new snapshot is removed and a new id is
    // inserted. A kept id is reported as changed only when its texts or colour differ, so
    // untouched rows keep their selection.
    applyRowChanges(
        rows_, snapshot(), rowSignals(), [](const Row &row) -> const QString & { return row.id; },
        [](const Row &before, const Row &after) {
            return before.texts != after.texts || before.statusColor != after.statusColor;
        });
}

int ClosePositionStatusTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

int ClosePositionStatusTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant ClosePositionStatusTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const Row &row = rows_[size_t(index.row())];
    const int column = index.column();
    // The tooltip repeats the cell, so a reason cut short by the column can still be read; value()
    // gives an empty text for a column the row lacks.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return row.texts.value(column);
    if (role == Qt::TextAlignmentRole) {
        if (column == kStatusColumn)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        // The side column (3) is centred and the other figures are right-aligned; only the reason
        // is left-aligned.
        return column == 3 ? int(Qt::AlignCenter) : int(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Only the reason is coloured; the other cells keep the view's text colour.
    if (role == Qt::ForegroundRole && column == kStatusColumn)
        return row.statusColor;
    return {};
}

QVariant ClosePositionStatusTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return {};
    // The status column's key names an instrument's session elsewhere; its title is its own.
    if (role == Qt::DisplayRole)
        return appText(section == kStatusColumn ? QString::fromLatin1(LanguageIds::k1157) : QString::fromLatin1(kColumns[section]));
    if (role == Qt::TextAlignmentRole)
        return section == kStatusColumn ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

ClosePositionStatusWindowController::ClosePositionStatusWindowController(QWidget *parent)
    : QDialog(parent), statusTableView(new QTableView(this)), statusTextField(new QLabel(this)),
      button1(new QPushButton(this)), button2(new QPushButton(this)), model(new ClosePositionStatusTableModel(this))
{
    setObjectName(QStringLiteral("closePositionStatusSheet"));
    // Window-modal: it blocks only the window it is shown over.
    setWindowModality(Qt::WindowModal);
    // Titled as every alert is, by the application's name.
    setWindowTitle(AppIdentity::bundleName());
    statusTableView->setObjectName(QStringLiteral("statusTableView"));
    statusTextField->setObjectName(QStringLiteral("statusTextField"));
    statusTextField->setWordWrap(true);
    button1->setObjectName(QStringLiteral("button1"));
    button2->setObjectName(QStringLiteral("button2"));
    nameObjects({{model, "model"}});
    statusTableView->setModel(model);
    // Word wrap together with resizing rows to their contents lets a long reason take several
    // lines instead of being cut off.
    statusTableView->setWordWrap(true);
    statusTableView->verticalHeader()->hide();
    statusTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    statusTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The last section is the status column, so it takes whatever width the other columns leave.
    statusTableView->horizontalHeader()->setStretchLastSection(true);
    // Long reasons wrap onto more lines: rows grow to their contents.
    statusTableView->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    statusTableView->setMinimumSize(kLeastTableWidth, 160);
    auto *buttons = new QHBoxLayout;
    // The stretch pushes both buttons to the right, and button1 sits rightmost.
    buttons->addStretch(1);
    buttons->addWidget(button2);
    buttons->addWidget(button1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(statusTextField);
    layout->addWidget(statusTableView, 1);
    layout->addLayout(buttons);
    connect(button1, &QPushButton::clicked, this, &ClosePositionStatusWindowController::yesButtonClicked);
    connect(button2, &QPushButton::clicked, this, &ClosePositionStatusWindowController::closeWindow);
}

void ClosePositionStatusWindowController::setClosePositionStatusArray(const QList<OrderInfoPtr> *rows)
{
    closePositionStatusArray = rows;
    model->setRows(rows);
}

void ClosePositionStatusWindowController::windowDidAppear()
{
    setupUserInterface();
    ThemeRequest request;
    request.windows = {this};
    request.fittedTables = {statusTableView};
    AppTheme::applyTheme(request, AppTheme::storedTheme());
    // Widening comes last because it measures the reloaded rows and the question text that
    // setupUserInterface has just set.
    widenForOneLine();
}

void ClosePositionStatusWindowController::widenForOneLine()
{
    // The status column takes what the others leave and wraps a reason in it, and the text
    // above the table wraps in the table's width: the table asks for the width that shows the
    // text and every reason on one line, as far as the screen has room, so that only a text
    // longer than the screen allows wraps.
    const QHeaderView *header = statusTableView->horizontalHeader();
    const int margin = cellTextMargin(statusTableView);
    int reasons = header->sectionSizeHint(kStatusColumn);
    // Measured as the cell lays its text out, up to the next whole pixel, with the grid line the
    // cell gives up: a reason a fraction of a pixel wider than the room its cell draws text in
    // wraps, and the style sizes the row for one line all the same.
    const int grid = statusTableView->showGrid() ? 1 : 0;
    for (int r = 0; r < model->rowCount(); ++r) {
        QTextLayout reason(model->index(r, kStatusColumn).data().toString(), statusTableView->font(), statusTableView);
        QTextOption oneLine;
        oneLine.setWrapMode(QTextOption::NoWrap);
        reason.setTextOption(oneLine);
        reason.beginLayout();
        QTextLine line = reason.createLine();
        // A width of 2^20 pixels means the line never breaks, so naturalTextWidth is the reason's
        // full single-line width.
        line.setLineWidth(1 << 20);
        reason.endLayout();
        // For example, a reason 300.4 px wide with a margin of 3 and a grid line needs 301 + 6 + 1
        // = 308 px. The header's size hint is the starting value, so the column is never narrower
        // than its title.
        reasons = qMax(reasons, qCeil(line.naturalTextWidth()) + 2 * margin + grid);
    }
    // Room for the frame on both sides and for a vertical scroll bar is added, then the current
    // widths of the six columns before the reason.
    int wanted = reasons + 2 * statusTableView->frameWidth() + statusTableView->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < kStatusColumn; ++c)
        wanted += header->sectionSize(c);
    const QString &question = statusTextField->text();
    wanted = qMax(wanted, statusTextField->fontMetrics().size(Qt::TextSingleLine, question).width());
    if (const QScreen *shownOn = screen()) {
        const QMargins around = layout()->contentsMargins();
        // The screen cap leaves room for the layout's own margins. The 620 px floor applied
        // afterwards still wins on a narrower screen.
        wanted = qMin(wanted, shownOn->availableGeometry().width() - around.left() - around.right());
    }
    statusTableView->setMinimumWidth(qMax(kLeastTableWidth, wanted));
}

void ClosePositionStatusWindowController::setupUserInterface()
{
    statusTableView->clearSelection();
    model->reload();
    statusTextField->clear();
    // Both buttons start hidden. A button count other than 0 or 1 leaves them hidden and the
    // question empty.
    button1->hide();
    button2->hide();
    // No positions are left to close: a single closing button, which is the default.
    if (noOfButtons == 0) {
        button2->setText(appText(LanguageIds::k0167));
        button2->show();
        button2->setDefault(true);
        statusTextField->setText(appText(LanguageIds::k1154));
    } else if (noOfButtons == 1) {
        button1->setText(appText(LanguageIds::k1156));
        button2->setText(appText(LanguageIds::k0249));
        button1->show();
        button2->show();
        button1->setDefault(true);
        statusTextField->setText(appText(LanguageIds::k1155));
    }
}

void ClosePositionStatusWindowController::yesButtonClicked()
{
    // With no delegate set, the button only closes the dialog.
    if (bulkClosePositionDelegate)
        bulkClosePositionDelegate->createBulkClosePositions(BulkCloseKind::ListedPositions);
    closeWindow();
}

void ClosePositionStatusWindowController::closeWindow()
{
    // Both buttons end with result 0, so the outcome is known from the delegate call, not from the
    // dialog's result code.
    done(0);
}
