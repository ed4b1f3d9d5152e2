// The ring of 56-byte navigation records of one navigation value, with interpolation in time.
#pragma once

#include "obs/records/NavObsRecord.h"
#include "obs/ringbuffers/CRingBuffer.h"

class CNavRingBuffer : public CRingBuffer
{
    DECLARE_DYNCREATE(CNavRingBuffer)

public:
    static constexpr int kRingBlockType = 86;

    CNavRingBuffer();
    CNavRingBuffer(int capacity, const sObsDef* definition, double timeout, double extrapolation,
                   const sPoint3D* offsets);

    bool Add(const sNavObsRecord& record);
    // Finds the sensor's current record among the buffer's blocks of the type and adds it.
    bool AddLatestFromIpcBuffer(int sensorId, CIpcBufferClient& buffer, int blockType = 11);

    // The value at the time, wrapped into the angle range, calibrated and scaled by the definition, and
    // with lever mode >= 0 carried to the reference by the lever arm at the given attitude.
    bool Interpolate(const CVEKTime& time, const sObsDef* definition, double& value, double pitch,
                     double roll, int leverMode) const;

    bool GetRecord(sNavObsRecord& record, int timeIndex) const { return CopyRecord(record, timeIndex); }
    bool GetNewest(sNavObsRecord& record) const { return CopyRecord(record, m_count - 1); }
    bool GetOldest(sNavObsRecord& record) const { return CopyRecord(record, 0); }
    // The newest record at or before the time, else the oldest; the time becomes that record's.
    // The record at the slot, or null at the end of the walk.
    const sNavObsRecord* NextRecord(int& slot) const
    {
        return reinterpret_cast<const sNavObsRecord*>(NextSlotRecord(slot));
    }
    bool GetRecordAtOrBefore(sNavObsRecord& record, CVEKTime& time) const
    {
        return CopyRecordAtOrBefore(record, time);
    }

protected:
    bool IsValueValid(const std::byte* record) const override;
};
