#pragma once
// Warnings about bad inbound data, a few lines per period for each place that writes them. A
// broken or hostile peer can send the same bad message a million times; the log keeps the first
// lines and then says how many like them were left out. Safe from any thread.
#include <QLoggingCategory>
#include <QString>
#include <chrono>
#include <cstdint>
#include <mutex>

class RateLimitedLog {
public:
    static constexpr int DefaultLinesPerPeriod = 5;
    static constexpr std::chrono::milliseconds DefaultPeriod{10000};

    explicit RateLimitedLog(int linesPerPeriod = DefaultLinesPerPeriod,
                            std::chrono::milliseconds period = DefaultPeriod);

    // Writes the line as a warning of the category unless this period's lines are used up. The
    // first line of a later period tells how many were left out before it.
    void warning(const QLoggingCategory &category, const QString &line);
    // The same, in the default category.
    void warning(const QString &line);

    // The count of lines left out so far (for tests and statistics).
    int64_t suppressedTotal() const;

private:
    // Whether a line may be written now, and how many were left out since the last one.
    bool admit(int64_t &leftOut);

    const int linesPerPeriod_;
    const std::chrono::milliseconds period_;
    mutable std::mutex mutex_;
    std::chrono::steady_clock::time_point periodStart_{};
    bool started_ = false;
    int linesThisPeriod_ = 0;
    int64_t leftOutSinceLastLine_ = 0;
    int64_t suppressedTotal_ = 0;
};
