#include "obs/ringbuffers/CNavRingBuffer.h"

#include "database/lists/ObsDef.h"

#include <cmath>

IMPLEMENT_DYNCREATE(CNavRingBuffer, CRingBuffer)

CNavRingBuffer::CNavRingBuffer() : CRingBuffer(sizeof(sNavObsRecord), kRingBlockType) {}

CNavRingBuffer::CNavRingBuffer(int capacity, const sObsDef* definition, double timeout, double extrapolation,
                               const sPoint3D* offsets)
    : CNavRingBuffer()
{
    Init(capacity);
    Configure(definition, timeout, extrapolation, offsets);
}

bool CNavRingBuffer::IsValueValid(const std::byte* record) const
{
    float stdDev;
    std::memcpy(&stdDev, record + offsetof(sNavObsRecord, stdDev), sizeof stdDev);
    return stdDev >= 0;
}

bool CNavRingBuffer::Add(const sNavObsRecord& record)
{
    bool stored = false;
    return AddRecord(&record, stored);
}

bool CNavRingBuffer::AddLatestFromIpcBuffer(int sensorId, CIpcBufferClient& buffer, int blockType)
{
    sNavObsRecord record;
    return FindLatestInIpcBuffer(sensorId, buffer, record, blockType) && Add(record);
}

bool CNavRingBuffer::Interpolate(const CVEKTime& time, const sObsDef* definition, double& value, double pitch,
                                 double roll, int leverMode) const
{
    CVEKTime t0;
    CVEKTime t1;
    int i0 = 0;
    int i1 = 0;
    const int found = time.IsValid() ? FindBracketingRecords(time, t0, t1, i0, i1) : 0;
    if (found == 0)
        return false;
    double w0 = 0.0;
    double w1 = 1.0;
    if (found != 1)
        InterpolationWeights(time, t0, t1, w0, w1);
    sNavObsRecord r0;
    sNavObsRecord r1;
    CopyRecord(r0, i0);
    CopyRecord(r1, i1);
    const double width = GetAngleWidth();
    double y1 = r1.value;
    if (width > 0 && std::fabs(y1 - r0.value) > width / 2)
        y1 = y1 > r0.value ? y1 - width : y1 + width;
    double v = r0.value * w0 + y1 * w1;
    if (definition)
        v += definition->offset1 + definition->offset2;
    if (width > 0 && std::isfinite(v))
    {
        // Whole turns at once: the same result as stepping by one width while outside the range.
        if (v > GetAngleMaximum())
            v -= width * std::ceil((v - GetAngleMaximum()) / width);
        if (v < GetAngleMinimum())
            v += width * std::ceil((GetAngleMinimum() - v) / width);
    }
    if (definition)
        v *= definition->scale;
    if (leverMode >= 0 && definition)
        v = LeverArmToReference(v, definition, pitch, roll, 0);
    value = v;
    return true;
}
