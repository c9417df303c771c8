#pragma once
// The chart answers of a login, shared by every chart: chart key ("CODE^interval") to the bars
// of the newest usable answer for that key, or to how the last request for it ended. A loaded
// key serves every later load of it while it is younger than the load's age limit (the chart
// asks again past it, and the new bars replace the held ones); a key that failed (refused,
// empty, cut short, no answer in time) is asked again by its next load, and a failure never
// replaces bars.
//
// Answers are matched to their request by the request's own id, and only an answer to a request
// still waiting is filed: under the key its header names, else under the key its request asked
// for. Only the bars read from an answer are kept, never its text, and the store keeps within
// a count of answers and a byte budget, the oldest keys going first. Everything here runs on
// the main thread, where answers are dispatched and charts draw; a data-server answer's text was
// read into its bars on the channel's thread before (protocol/DataServerAnswer).
#include "model/ChartBars.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class ChartDataStore : public QObject {
    Q_OBJECT
public:
    struct Entry {
        ChartAnswerStatus status = ChartAnswerStatus::Empty;
        std::shared_ptr<const ChartBars> bars; // set when Loaded
        std::chrono::steady_clock::time_point filedAt;
    };
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // Loaded answers kept, and the bytes their bars may take in all; the oldest keys go first.
    static constexpr qsizetype kKeptAnswers = 32;
    static constexpr qint64 kByteBudget = qint64(64) * 1024 * 1024;

    explicit ChartDataStore(QObject *parent = nullptr);

    static QString chartKey(const QString &itemCode, const QString &interval);

    bool contains(const QString &key) const { return entries_.contains(key); }
    const Entry *entry(const QString &key) const;
    qsizetype size() const { return entries_.size(); }
    // What the bars of every entry take, about.
    qint64 bytes() const { return bytes_; }
    // Whether a request for the key is on its way and not yet timed out.
    bool isPending(const QString &key) const;
    // Whether the key's bars were filed longer than `age` ago (false when it holds no bars).
    bool isOlderThan(const QString &key, std::chrono::seconds age) const;
    // The clock the answers' age is read from; tests set their own.
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // The id for the next request: past the session's last request id and past every id given
    // out here before. An answer carries its request's id and moves the session's id back to it,
    // so counting from the session's id alone would hand a new request the id of one still
    // waiting. After the largest 32-bit id it starts again at 1, past ids still waiting.
    int32_t nextRequestId(int32_t lastRequestId);
    // A request for the key went out under its own id. A failed entry of the key is dropped,
    // so that this request's answer is filed whatever it is.
    void requestSent(uint64_t requestId, const QString &key);
    // An answer (message 1041's text) to the request with this id; false when it answers no
    // request waiting here or names no key, so it was not filed.
    bool fileAnswer(uint64_t requestId, const QString &text);
    // The same, for an answer read already (parseChartAnswer).
    bool fileAnswer(uint64_t requestId, ChartAnswer answer);
    // The request with this id will get no answer (the channel gave up, or it ran out of time).
    void requestFailed(uint64_t requestId);
    // How long a request may wait for its answer before its key counts as timed out.
    void setRequestTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }
    void clear();

signals:
    // The entry of the key changed (filed, failed or timed out); `requestId` is the request it
    // answers, 0 when none is known.
    void chartDataChanged(const QString &key, uint64_t requestId);

private:
    void file(const QString &key, Entry entry, uint64_t requestId);
    void keepNewest();

    static qint64 bytesOf(const Entry &entry);

    QHash<QString, Entry> entries_;
    qint64 bytes_ = 0;
    QStringList order_;                 // keys of entries_, oldest first
    QHash<uint64_t, QString> requests_; // pending request id to its key
    // Requests past their time-out whose answer may still come until the channel gives up on
    // them: their bars still serve the key. A few at most; the oldest are forgotten past a cap.
    QHash<uint64_t, QString> late_;
    static constexpr qsizetype kMaxLate = 256;
    void timedOut(uint64_t requestId);
    int32_t lastGivenId_ = 0;           // kept through clear(): answers to earlier ids may still come
    std::chrono::milliseconds timeout_{20000};
    Clock clock_ = [] { return std::chrono::steady_clock::now(); };
};
