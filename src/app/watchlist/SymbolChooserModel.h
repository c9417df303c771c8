#pragma once
// The instruments the symbol chooser lists: code and name kept apart, so that a name holding ","
// or ":" is shown and searched whole. The code column carries the watch mark of its instrument,
// read from the session's record each time it is drawn.
#include <QAbstractTableModel>
#include <QList>
#include <QString>

struct SymbolEntry {
    QString code;
    QString name;
    // What a search looks in: the code, a ":" and the name.
    QString searchText() const { return code + u':' + name; }
    bool operator==(const SymbolEntry &) const = default;
};

class SymbolChooserModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr char SYMBOL_MS[] = "0011";
    static constexpr char DESCRIPTION_MS[] = "0542";
    static constexpr int WatchedRole = Qt::UserRole + 1; // bool: the instrument is on the watchlist

    explicit SymbolChooserModel(QObject *parent = nullptr);

    void setEntries(QList<SymbolEntry> entries);
    const QList<SymbolEntry> &entries() const { return entries_; }
    // The marks may have changed: the code column is drawn again.
    void marksChanged();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // An entry as the session lists it ("CODE:Name"), split into code and name: the code is the
    // first run before a ":" that names one of the session's instruments, so a name holding ":"
    // stays whole; without such a run, the text before the first ":".
    static SymbolEntry entryFromText(const QString &text);
    // The check marks the chooser draws: a filled green dot for watched, an empty ring otherwise.
    static QPixmap markImage(bool watched);

private:
    QList<SymbolEntry> entries_;
};
