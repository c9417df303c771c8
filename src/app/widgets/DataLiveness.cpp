/*
 * One shared liveness flag; liveChanged fires only when the value actually changes.
 */
#include "widgets/DataLiveness.h"

DataLiveness &DataLiveness::shared()
{
    static DataLiveness liveness;
    return liveness;
}

void DataLiveness::setLive(bool live)
{
    if (live_ == live)
        return;
    live_ = live;
    emit liveChanged(live);
}
