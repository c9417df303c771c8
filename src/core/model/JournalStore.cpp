/*
 * Keeps journal lines in a list and maps each row to a sequence number offset by firstSequence_.
 * Every removal or clear advances that offset, so an id never moves to another line.
 */
#include "model/JournalStore.h"

QString JournalStore::find(const QString &id) const
{
    bool ok = false;
    const int64_t sequence = id.toLongLong(&ok);
    // Example: with firstSequence_ 4 and 3 lines, the ids "4" to "6" are kept; "7", "3" or "abc"
    // give a null text.
    if (!ok || sequence < firstSequence_ || sequence >= firstSequence_ + lines_.size())
        return QString();
    return lines_.at(qsizetype(sequence - firstSequence_));
}

void JournalStore::append(const QString &line)
{
    lines_.append(line);
    emit rowsInserted({idAt(size() - 1)});
}

void JournalStore::removeOldest(int count)
{
    count = qMin(count, size());
    if (count <= 0)
        return;
    // The ids are collected before the removal, because idAt reads firstSequence_, which changes
    // right after.
    QStringList ids;
    for (int row = 0; row < count; ++row)
        ids.append(idAt(row));
    lines_.remove(0, count);
    firstSequence_ += count;
    emit rowsRemoved(ids);
}

void JournalStore::clear()
{
    firstSequence_ += lines_.size();
    lines_.clear();
    emit storeReset();
}
