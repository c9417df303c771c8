#pragma once
// One line of a market's weekly timetable: which session setting applies on which weekday
// between which times.
#include <QString>
#include <cstdint>
#include <memory>

class SessionScheduleInfo {
public:
    uint64_t scheduleID = 0;
    uint64_t marketID = 0;
    uint64_t tradeSessionSettingID = 0;
    uint64_t dayOfTheWeekID = 0;
    QString startTime;  // as the server sends it
    QString stopTime;
};

using SessionScheduleInfoPtr = std::shared_ptr<SessionScheduleInfo>;
