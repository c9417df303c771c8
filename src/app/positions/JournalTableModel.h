#pragma once
// The session's journal, newest line first, in two columns: time and message. A reload takes
// the journal list as it stands (a shared copy, no line is copied); a cell reads its line by
// direct index from the end of the list and splits it at the "#$#" separators then. Lines added
// at the end of the journal since the last reload come in as rows inserted at the top, so the
// selection stays on its line.
#include <QAbstractTableModel>
#include <QStringList>
#include <functional>

class JournalTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr char TIME_JO[] = "0153";
    static constexpr char MESSAGE_JO[] = "0157";

    using LineSource = std::function<QStringList()>;

    explicit JournalTableModel(QObject *parent = nullptr);

    void setLineSource(LineSource source) { source_ = std::move(source); }
    void reload();

    // The time and the message of one journal line: the part before the first separator and the
    // part up to the second one. A line without a separator is all message.
    static QString timeOf(QStringView line);
    static QString messageOf(QStringView line);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    LineSource source_;
    QStringList lines_; // oldest first, as the session keeps them
};
