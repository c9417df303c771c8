/*
 * Lets at most linesPerPeriod warnings through in each fixed window of period and counts the rest.
 * The next line let through reports how many were left out before it. One mutex guards the window
 * and the counts, so warning may be called from several threads.
 */
#include "support/RateLimitedLog.h"

#include <QDebug>

RateLimitedLog::RateLimitedLog(int linesPerPeriod, std::chrono::milliseconds period)
    : linesPerPeriod_(linesPerPeriod), period_(period)
{
}

bool RateLimitedLog::admit(int64_t &leftOut)
{
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    // The window restarts once a whole period has passed since it began; it does not slide. A
    // limit of zero or less drops every line.
    if (!started_ || now - periodStart_ >= period_) {
        started_ = true;
        periodStart_ = now;
        linesThisPeriod_ = 0;
    }
    if (linesThisPeriod_ >= linesPerPeriod_) {
        ++leftOutSinceLastLine_;
        ++suppressedTotal_;
        return false;
    }
    ++linesThisPeriod_;
    leftOut = leftOutSinceLastLine_;
    leftOutSinceLastLine_ = 0;
    return true;
}

void RateLimitedLog::warning(const QLoggingCategory &category, const QString &line)
{
    // A disabled category returns before admit, so its lines are neither counted nor suppressed.
    if (!category.isWarningEnabled())
        return;
    int64_t leftOut = 0;
    if (!admit(leftOut))
        return;
    QDebug out = QMessageLogger().warning(category).noquote();
    out << line;
    if (leftOut > 0)
        out << QStringLiteral("(%1 similar lines left out before this one)").arg(leftOut);
}

void RateLimitedLog::warning(const QString &line)
{
    warning(*QLoggingCategory::defaultCategory(), line);
}

int64_t RateLimitedLog::suppressedTotal() const
{
    std::lock_guard lock(mutex_);
    return suppressedTotal_;
}
