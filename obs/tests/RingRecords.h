// Navigation and motion records at given seconds after a fixed day, for the ring buffer tests.
#pragma once

#include "core/time/TimeConversions.h"
#include "database/lists/ObsDef.h"
#include "obs/records/NavObsRecord.h"
#include "obs/records/VruObsRecord.h"

namespace RingTest
{
inline const CVEKTime kBase(2026, 3, 14, 10, 0, 0.0);

inline CVEKTime At(double seconds)
{
    return kBase + seconds;
}

inline sNavObsRecord Nav(double seconds, double value, float stdDev = 0.1f, int id = 7)
{
    sNavObsRecord record;
    InitNavRecord(&record, id, 0);
    record.time = TimeToSystemTime(At(seconds));
    record.value = value;
    record.stdDev = stdDev;
    return record;
}

inline sVruObsRecord Vru(double seconds, double pitch, double roll, double heave, int flags = 7, int id = 3)
{
    sVruObsRecord record;
    Vek::obs::InitVruRecord(record);
    record.time = TimeToSystemTime(At(seconds));
    record.pitchId = id;
    record.pitch = pitch;
    record.roll = roll;
    record.heave = heave;
    record.flags = flags;
    record.pitchStdDev = record.rollStdDev = record.heaveStdDev = 0.05f;
    return record;
}

inline sObsDef Def(int type, double scale = 0.0)
{
    sObsDef definition{};
    definition.id = 7;
    definition.type = type;
    definition.scale = scale;
    return definition;
}
} // namespace RingTest
