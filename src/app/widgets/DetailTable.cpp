/*
 * Holds a two-column label/value table and lends its model to a view that a host window owns. The
 * model keeps references to this object's two lists, so the lists must live as long as the model
 * does; that is why they are declared before it. Callers hand over new rows through replaceRows or
 * replaceRowsWithLines, and reload then makes every attached view read all the rows again.
 */
#include "widgets/DetailTable.h"

#include "support/MessageConstants.h"
#include "widgets/DetailTableModel.h"

#include <QHeaderView>
#include <QTableView>

DetailTable::DetailTable(QObject *parent)
    : QObject(parent), model_(std::make_unique<DetailTableModel>(labels_, values_))
{
}

DetailTable::~DetailTable()
{
    // The model is destroyed together with this object, but the view may live on. It is detached
    // only while it still shows this model, so a model the host set afterwards is left alone.
    if (view_ && view_->model() == model_.get())
        view_->setModel(nullptr);
}

void DetailTable::setView(QTableView *table)
{
    view_ = table;
    if (!table)
        return;
    // The settings below apply to whatever view is passed in. A view that is set again simply gets
    // the same settings a second time.
    table->setModel(model_.get());
    table->setWordWrap(true);
    table->setTextElideMode(Qt::ElideNone);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus);
    table->setShowGrid(false);
    table->setAlternatingRowColors(true);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    // A value of several lines (a day's trading sessions) makes its row tall enough for all.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The label column is as wide as its longest label, and the value column stretches into the
    // rest.
    table->horizontalHeader()->setSectionResizeMode(DetailTableModel::EntityColumn, QHeaderView::ResizeToContents);
    table->horizontalHeader()->setStretchLastSection(true);
}

void DetailTable::replaceRows(QStringList labels, QStringList values)
{
    // The lists are evened out to the labels' count. With 3 labels and ["v"], values becomes ["v",
    // "", ""]; with 2 labels and 4 values, only the first 2 values are kept.
    while (values.size() < labels.size())
        values.append(QString(""));
    values = values.mid(0, labels.size());
    labels_ = std::move(labels);
    values_ = std::move(values);
    model_->reload();
}

void DetailTable::replaceRowsWithLines(const QStringList &lines)
{
    QStringList labels, values;
    for (const QString &line : lines) {
        // Text after a second separator is dropped: only the first two parts make the row.
        const QStringList parts = line.split(QChar(MessageTagSeperator));
        if (parts.size() < 2)
            continue; // a line without a label and a value adds no row
        labels.append(parts.at(0));
        values.append(parts.at(1));
    }
    replaceRows(labels, values);
}
