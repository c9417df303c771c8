#pragma once
// The broker's notices, one row each, newest keys first as texts ("95", "7", "120"): subject,
// latest text and its time; an unread notice is bold in every column. The rows follow the chat
// store's rooms one by one, and follow the store of each new login.
#include "widgets/RowTableModel.h"

#include <QString>
#include <vector>

class NoticeTableModel : public RowTableModel {
    Q_OBJECT
public:
    static constexpr char SUBJECT_MSG[] = "0452";
    static constexpr char MESSAGE_MSG[] = "0157";
    static constexpr char TIME_MSG[] = "0153";
    static constexpr int kFontSize = 12;

    explicit NoticeTableModel(QObject *parent = nullptr);
    // Reads the notices again and shows the difference row by row.
    void reload();
    // The room key of the notice at the row; empty past the end.
    QString keyAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // What a row shows, copied, so that a change of the room shows as a change of the row.
    struct Row {
        QString key;
        QString subject;
        QString message;
        QString time;
        bool unread = false;
    };
    std::vector<Row> snapshot() const;

    std::vector<Row> rows_;
};
