/*
 * Keeps, for each chart key, the outcome of its latest request and the bars of loaded answers,
 * matching answers to requests by id. requestSent records the pending id and arms a timer.
 * fileAnswer parses the answer and files it; a timeout moves the request into late_, where only a
 * later Loaded answer is still accepted. All filing goes through file, which inserts or replaces
 * the entry, keeps bytes_ and order_ in step, trims with keepNewest and emits chartDataChanged.
 */
#include "model/ChartDataStore.h"

#include <QTimer>
#include <algorithm>
#include <limits>

ChartDataStore::ChartDataStore(QObject *parent) : QObject(parent) {}

QString ChartDataStore::chartKey(const QString &itemCode, const QString &interval)
{
    // For example, "ES" and "5" make "ES^5".
    return itemCode + u'^' + interval;
}

const ChartDataStore::Entry *ChartDataStore::entry(const QString &key) const
{
    const auto it = entries_.constFind(key);
    return it == entries_.cend() ? nullptr : &*it;
}

qint64 ChartDataStore::bytesOf(const Entry &entry)
{
    // Seven arrays of eight-byte numbers per bar.
    return entry.bars ? qint64(entry.bars->size()) * 7 * 8 : 0;
}

bool ChartDataStore::isPending(const QString &key) const
{
    // Requests that have moved to late_ no longer count as pending.
    for (auto it = requests_.cbegin(); it != requests_.cend(); ++it)
        if (it.value() == key)
            return true;
    return false;
}

bool ChartDataStore::isOlderThan(const QString &key, std::chrono::seconds age) const
{
    const Entry *e = entry(key);
    // Failed entries and missing keys read false, so they never count as aged.
    return e && e->status == ChartAnswerStatus::Loaded && clock_() - e->filedAt > age;
}

int32_t ChartDataStore::nextRequestId(int32_t lastRequestId)
{
    // For example, with a last id of 7 and 9 given out here, the next id is 10, or the first one
    // after it that is not waiting.
    int32_t id = std::max(lastRequestId, lastGivenId_);
    do
        id = id < std::numeric_limits<int32_t>::max() ? id + 1 : 1;
    while (requests_.contains(uint64_t(id)));
    lastGivenId_ = id;
    return id;
}

void ChartDataStore::requestSent(uint64_t requestId, const QString &key)
{
    const auto it = entries_.find(key);
    // A loaded entry stays, so charts keep its bars while the request is out; file replaces them
    // if new bars arrive.
    if (it != entries_.end() && it->status != ChartAnswerStatus::Loaded) {
        bytes_ -= bytesOf(*it);
        entries_.erase(it);
        order_.removeOne(key);
    }
    requests_.insert(requestId, key);
    // With the store as its context, the timer does not fire once the store is destroyed. The
    // check skips requests already answered or failed.
    QTimer::singleShot(timeout_, this, [this, requestId] {
        if (requests_.contains(requestId))
            timedOut(requestId);
    });
}

bool ChartDataStore::fileAnswer(uint64_t requestId, const QString &text)
{
    // An answer to no request waiting here is not even read.
    if (!requests_.contains(requestId) && !late_.contains(requestId))
        return false;
    return fileAnswer(requestId, parseChartAnswer(text));
}

bool ChartDataStore::fileAnswer(uint64_t requestId, ChartAnswer answer)
{
    // take removes the request from the pending ones, so a second answer with the same id finds
    // nothing here. A missing id reads as an empty key and is then looked up among the late
    // requests.
    QString asked = requests_.take(requestId);
    const bool late = asked.isEmpty();
    if (late)
        asked = late_.value(requestId);
    if (asked.isEmpty())
        return false;
    // A late failure changes nothing the time-out did not; the request may still bring its bars.
    if (late && answer.status != ChartAnswerStatus::Loaded)
        return false;
    late_.remove(requestId);
    // A null key means the header named none, and the request's own key is used.
    const QString key = !answer.key.isNull() ? answer.key : asked;
    if (key.isEmpty())
        return false;
    Entry e;
    e.status = answer.status;
    e.filedAt = clock_();
    if (answer.status == ChartAnswerStatus::Loaded)
        e.bars = std::make_shared<const ChartBars>(std::move(answer.bars));
    file(key, std::move(e), requestId);
    // An answer filed under another key than its request's leaves that request's key waiting
    // for nothing: it counts as unanswered.
    if (!asked.isEmpty() && asked != key && !entries_.contains(asked)) {
        // For example, a request for "A^1" answered under "B^1" files the bars under "B^1" and
        // files "A^1" as Truncated, unless "A^1" already has an entry.
        Entry failed;
        failed.status = ChartAnswerStatus::Truncated;
        file(asked, std::move(failed), requestId);
    }
    return true;
}

void ChartDataStore::timedOut(uint64_t requestId)
{
    const QString key = requests_.value(requestId);
    // requestFailed drops the id from late_, so the id must be added to late_ only after that
    // call.
    requestFailed(requestId);
    // Past the cap, every late request is forgotten at once.
    if (late_.size() >= kMaxLate)
        late_.clear();
    late_.insert(requestId, key);
}

void ChartDataStore::requestFailed(uint64_t requestId)
{
    late_.remove(requestId);
    const QString key = requests_.take(requestId);
    if (key.isEmpty())
        return;
    Entry e;
    e.status = ChartAnswerStatus::TimedOut;
    file(key, std::move(e), requestId);
}

void ChartDataStore::clear()
{
    // The keys are copied before clearing, so each dropped key can still be signalled, with
    // request id 0.
    const QStringList keys = order_;
    entries_.clear();
    order_.clear();
    bytes_ = 0;
    requests_.clear();
    late_.clear();
    for (const QString &key : keys)
        emit chartDataChanged(key, 0);
}

void ChartDataStore::file(const QString &key, Entry entry, uint64_t requestId)
{
    const auto it = entries_.find(key);
    if (it != entries_.end()) {
        // Newer bars replace the held ones (a load asked again for an aged key); a failure
        // replaces nothing.
        if (entry.status != ChartAnswerStatus::Loaded) {
            // The signal still goes out, so whoever waits on the request learns it ended.
            emit chartDataChanged(key, requestId);
            return;
        }
        // Replacing in place keeps the key's place in order_, so a refreshed key is trimmed by
        // when it was first filed.
        bytes_ += bytesOf(entry) - bytesOf(*it);
        *it = std::move(entry);
        keepNewest();
    } else {
        bytes_ += bytesOf(entry);
        entries_.insert(key, std::move(entry));
        order_.append(key);
        keepNewest();
    }
    emit chartDataChanged(key, requestId);
}

void ChartDataStore::keepNewest()
{
    // The newest answer stays even alone over the budget: a chart asked for it.
    while (order_.size() > kKeptAnswers || (order_.size() > 1 && bytes_ > kByteBudget)) {
        const auto it = entries_.find(order_.takeFirst());
        if (it == entries_.end())
            continue;
        bytes_ -= bytesOf(*it);
        entries_.erase(it);
    }
}
