#pragma once
// A two-column table of labels and values in the look of the detail tables: no header, no grid,
// no selection, each row as tall as its value. Its owner replaces the rows as a whole.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>

class DetailTableModel;
class QTableView;

class DetailTable : public QObject {
public:
    explicit DetailTable(QObject *parent = nullptr);
    ~DetailTable() override;

    // The view that shows the rows; a host window's.
    QTableView *view() const { return view_; }
    void setView(QTableView *table);

    const QStringList &labels() const { return labels_; }
    const QStringList &values() const { return values_; }
    // Labels and values change together: a table never shows one without the other.
    void replaceRows(QStringList labels, QStringList values);
    // One row per "label<0x03>value" line of an answer; a line without both adds none.
    void replaceRowsWithLines(const QStringList &lines);

private:
    QStringList labels_;
    QStringList values_;
    std::unique_ptr<DetailTableModel> model_;
    QPointer<QTableView> view_;
};
