#pragma once
// Milliseconds of the machine's steady clock: never set, never stepped, the same in every part of
// the process. Moments taken by one part are measured against it by another.
#include <QtGlobal>
#include <chrono>

inline qint64 steadyMsecs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
