#include "obs/records/NavObsRecord.h"
#include "obs/records/UsblObsRecord.h"
#include "obs/records/VruObsRecord.h"

#include <cstring>

void InitNavRecord(sNavObsRecord* record, int32_t id, int32_t secondId)
{
    if (!record)
        return;
    std::memset(record, 0, sizeof *record);
    record->id = id;
    record->secondId = secondId;
    record->stdDev = -1.0f;
}

void ResetNavRecord(sNavObsRecord* record)
{
    if (record)
        InitNavRecord(record, record->id, record->secondId);
}

namespace Vek::obs
{
void InitVruRecord(sVruObsRecord& record)
{
    std::memset(&record, 0, sizeof record);
    record.pitchId = record.rollId = record.heaveId = -1;
    record.pitchStdDev = record.rollStdDev = record.heaveStdDev = -1.0f;
}

bool IsPitchValid(const sVruObsRecord& record)
{
    return (record.flags & kVruPitch) && record.pitchStdDev >= 0;
}

bool IsRollValid(const sVruObsRecord& record)
{
    return (record.flags & kVruRoll) && record.rollStdDev >= 0;
}

bool IsHeaveValid(const sVruObsRecord& record)
{
    return (record.flags & kVruHeave) && record.heaveStdDev >= 0;
}

void InitUsblRecord(sUsblObsRecord& record)
{
    std::memset(&record, 0, sizeof record);
    record.xId = record.yId = record.zId = -1;
    record.accuracy = -1.0f;
}
} // namespace Vek::obs
