#include "obs/ringbuffers/CRingBuffer.h"

#include "core/time/TimeConversions.h"
#include "database/DefinitionTypeCatalogue.h"
#include "database/lists/ObsDef.h"
#include "database/lists/TypePredicates.h"
#include "ipc/IpcBufferClient.h"
#include "navmath/LeverArm.h"
#include "obs/records/NavObsRecord.h"
#include "obs/records/PosObsRecord.h"
#include "obs/records/SbeObsRecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>

IMPLEMENT_DYNAMIC(CRingBuffer, CObject)

namespace
{
constexpr double kMaxLatency = 2.0;
constexpr double kMinLatency = -0.2;
constexpr double kMaxWindow = 60.0;
constexpr int kFlagStartAtOrAfter = 1;
constexpr int kFlagEndAtOrBefore = 2;
constexpr int kFlagStartStrict = 4;
constexpr int kFlagEndStrict = 8;
constexpr int kFlagNoFallback = 16;

CVEKTime TimeOfRecord(const void* record)
{
    SYSTEMTIME time;
    std::memcpy(&time, record, sizeof time);
    return CVEKTime(SystemTimeToMjdTime(time));
}

// Releases the buffer's lock however the reading ends.
struct LockHold
{
    CIpcBufferClient& buffer;
    ~LockHold() { buffer.Unlock(); }
};

int32_t IdAt(const char* record, std::size_t offset)
{
    int32_t id;
    std::memcpy(&id, record + offset, sizeof id);
    return id;
}
} // namespace

CRingBuffer::CRingBuffer(std::size_t recordSize, int ringBlockType)
    : m_recordSize(recordSize), m_ringBlockType(ringBlockType)
{
}

CRingBuffer::~CRingBuffer()
{
    CRingBuffer::Clear();
}

void CRingBuffer::Init(int capacity)
{
    Clear();
    m_capacity = std::max(capacity, 0);
    m_extrapolation = m_timeout = 0.0;
    m_angleMin = m_angleMax = m_angleWidth = 0.0;
    m_addCheck = kCheckValue | kCheckNewer;
    m_storage.assign(static_cast<std::size_t>(m_capacity) * m_recordSize, std::byte{0});
    m_slotTimes.assign(static_cast<std::size_t>(m_capacity), CVEKTime());
}

void CRingBuffer::Clear()
{
    m_capacity = m_count = m_writePosition = m_convention = 0;
    m_latency = m_window = 0.0;
    m_first = m_last = CVEKTime();
    m_offset.reset();
    m_storage.clear();
    m_slotTimes.clear();
}

void CRingBuffer::Empty()
{
    m_count = m_writePosition = 0;
    m_first = m_last = CVEKTime();
    std::fill(m_storage.begin(), m_storage.end(), std::byte{0});
    std::fill(m_slotTimes.begin(), m_slotTimes.end(), CVEKTime());
}

void CRingBuffer::Configure(const sObsDef* definition, double timeout, double extrapolation,
                            const sPoint3D* offsets)
{
    if (definition)
    {
        SetTimeout(timeout < 0 ? GetDefaultObsTimeout(definition->type) : timeout);
        SetExtrapolationLimit(extrapolation < 0 ? GetDefaultObsExtrapolation(definition->type)
                                                : extrapolation);
        if (IsPitchRollHeaveObs(definition))
        {
            // The window sits at byte 112 and the latency at byte 104 of the definition.
            SetBufferLength(definition->ratioDenominator);
            SetLatency(definition->parameter);
        }
        m_convention = definition->typeParameter[1];
        ConfigureAngleRange(definition);
    }
    if (offsets)
        SetLeverArm(offsets->x, offsets->y, offsets->z, definition);
}

void CRingBuffer::SetTimeout(double seconds)
{
    m_timeout = seconds > 0 ? seconds : 0.0;
}

void CRingBuffer::SetExtrapolationLimit(double seconds)
{
    m_extrapolation = seconds > 0 ? seconds : 0.0;
}

void CRingBuffer::SetBufferLength(double seconds)
{
    m_window = seconds > kMaxWindow ? kMaxWindow : (seconds > 0 ? seconds : 0.0);
}

void CRingBuffer::SetLatency(double seconds)
{
    m_latency = seconds > kMaxLatency ? kMaxLatency : (seconds > kMinLatency ? seconds : kMinLatency);
}

void CRingBuffer::SetLeverArmConvention(int convention)
{
    m_convention = convention;
}

void CRingBuffer::SetAngleRange(double a, double b)
{
    if (a == b)
        return;
    m_angleMin = std::min(a, b);
    m_angleMax = std::max(a, b);
    m_angleWidth = m_angleMax - m_angleMin;
}

void CRingBuffer::SetAngleRangeCentred(double a, double b, double centre)
{
    m_angleWidth = std::fabs(a - b);
    m_angleMin = centre - m_angleWidth / 2;
    m_angleMax = centre + m_angleWidth / 2;
}

void CRingBuffer::ConfigureAngleRange(const sObsDef* definition)
{
    m_angleMin = m_angleMax = m_angleWidth = 0.0;
    if (!definition)
        return;
    const double u = definition->scale == 0 ? 1.0 : 1.0 / definition->scale;
    if (IsAzimuthObs(definition))
    {
        const double w = 360.0 * u;
        m_angleMin = std::min(0.0, w);
        m_angleMax = std::max(0.0, w);
    }
    else if (IsSignedAngleObs(definition))
    {
        m_angleMin = std::min(-180.0 * u, 180.0 * u);
        m_angleMax = std::max(-180.0 * u, 180.0 * u);
    }
    m_angleWidth = m_angleMax - m_angleMin;
}

void CRingBuffer::ConfigureAngleRangeCentred(const sObsDef* definition, double centre)
{
    ConfigureAngleRange(definition);
    if (m_angleWidth != 0)
        SetAngleRangeCentred(m_angleMin, m_angleMax, centre);
}

void CRingBuffer::SetLeverArm(double x, double y, double z, const sObsDef* definition)
{
    m_offset.reset();
    if (GetHeightObsSign(definition) != 0 && (x != 0 || y != 0 || z != 0))
        m_offset = sPoint3D{x, y, z};
}

bool CRingBuffer::AddRecord(const void* record, bool& stored)
{
    stored = false;
    if (m_capacity < 1)
        return false;
    bool result = true;
    const CVEKTime time = TimeOfRecord(record);
    if ((m_addCheck & kCheckValue) && !IsValueValid(static_cast<const std::byte*>(record)))
        result = false;
    if ((m_addCheck & kCheckNewer) && (!time.IsValid() || (m_count > 0 && time <= m_last)))
        return false;
    if ((m_addCheck & kCheckNotOlder) && (!time.IsValid() || (m_count > 0 && time < m_last)))
        return false;
    if (m_count > 0)
    {
        // An older record means the source started again: the ring starts again with it.
        if (time < m_first)
            Empty();
        else if (m_writePosition == m_capacity)
            m_writePosition = 0;
    }
    std::memcpy(SlotData(m_writePosition), record, m_recordSize);
    m_slotTimes[static_cast<std::size_t>(m_writePosition)] = time;
    ++m_writePosition;
    if (m_count < m_capacity)
        ++m_count;
    RebuildIndex();
    stored = true;
    return result;
}

void CRingBuffer::RebuildIndex()
{
    if (m_count > 0)
    {
        m_first = TimeAt(0);
        m_last = TimeAt(m_count - 1);
    }
    else
        m_first = m_last = CVEKTime();
}

void CRingBuffer::ReadSlotTimes()
{
    for (int slot = 0; slot < m_count; ++slot)
        m_slotTimes[static_cast<std::size_t>(slot)] = TimeOfRecord(SlotData(slot));
}

void CRingBuffer::FindOldest()
{
    ReadSlotTimes();
    m_writePosition = m_count == m_capacity ? 0 : m_count;
    if (m_count > 0)
    {
        const CVEKTime t0 = m_slotTimes[0];
        for (int slot = 1; slot < m_count; ++slot)
        {
            if (m_slotTimes[static_cast<std::size_t>(slot)] < t0)
            {
                m_writePosition = slot;
                break;
            }
        }
    }
    RebuildIndex();
}

bool CRingBuffer::CopyFrom(const CRingBuffer* other)
{
    if (!other || other == this || other->GetRuntimeClass() != GetRuntimeClass() ||
        other->m_capacity != m_capacity)
        return false;
    m_count = other->m_count;
    m_storage = other->m_storage;
    FindOldest();
    return true;
}

int CRingBuffer::PickIndex(const CVEKTime& time, const CVEKTime& lowerTime, const CVEKTime& upperTime,
                           int lower, int upper, int mode) const
{
    switch (mode)
    {
    case 0:
        return time == upperTime && time != lowerTime ? upper : lower;
    case 1:
        return time == lowerTime && time != upperTime ? lower : upper;
    case 2:
        return time != lowerTime ? lower : lower - 1;
    case 3:
        if (time != upperTime)
            return upper;
        return upper == m_count - 1 ? -1 : upper + 1;
    default:
        return -1;
    }
}

int CRingBuffer::FindIndex(const CVEKTime& time, int& index, int mode) const
{
    if (m_count == 0)
        return 0;
    if (time > m_last)
    {
        index = m_count - 1;
        return mode == 0 || mode == 2 ? 3 : 0;
    }
    if (time < m_first)
    {
        index = 0;
        return mode == 1 || mode == 3 ? 3 : 0;
    }
    int lo = 0;
    int hi = m_count - 1;
    while (hi - lo >= 2)
    {
        const int mid = lo + (hi - lo) / 2;
        if (time > TimeAt(mid))
            lo = mid;
        else if (time < TimeAt(mid))
            hi = mid;
        else
            lo = hi = mid;
    }
    index = PickIndex(time, TimeAt(lo), TimeAt(hi), lo, hi, mode);
    return index == -1 ? 0 : 2;
}

bool CRingBuffer::FindIndexRange(const CVEKTime& start, const CVEKTime& end, int& first, int& last,
                                 int flags) const
{
    if (end < start)
        return false;
    first = last = 0;
    int found;
    if ((flags & kFlagStartAtOrAfter) && (flags & kFlagStartStrict))
    {
        found = FindIndex(start, first, 2);
        if (found == 0)
        {
            if (flags & kFlagNoFallback)
                return false;
            found = FindIndex(start, first, 1);
        }
    }
    else
        found = FindIndex(start, first, (flags & kFlagStartAtOrAfter) ? 1 : 3);
    if (found == 0)
        return false;
    if ((flags & kFlagEndAtOrBefore) && (flags & kFlagEndStrict))
    {
        found = FindIndex(end, last, 3);
        if (found == 0)
        {
            if (flags & kFlagNoFallback)
                return false;
            found = FindIndex(end, last, 0);
        }
    }
    else
        found = FindIndex(end, last, (flags & kFlagEndAtOrBefore) ? 0 : 2);
    if (found == 0)
        return false;
    return last >= first;
}

int CRingBuffer::CollectIndexRange(std::vector<int>& indices, const CVEKTime& start, const CVEKTime& end,
                                   int flags) const
{
    indices.clear();
    int first = 0;
    int last = 0;
    if (!FindIndexRange(start, end, first, last, flags))
        return 0;
    for (int i = first; i <= last; ++i)
        indices.push_back(StorageSlot(i));
    return static_cast<int>(indices.size());
}

int CRingBuffer::CollectAll(std::vector<int>& indices) const
{
    indices.clear();
    for (int i = 0; i < m_count; ++i)
        indices.push_back(StorageSlot(i));
    return m_count;
}

bool CRingBuffer::IsTimeCovered(const CVEKTime& time) const
{
    return m_count > 0 && m_first <= time && time <= m_last;
}

bool CRingBuffer::IsTimeCovered(const CVEKTime& time, int margin) const
{
    if (!IsTimeCovered(time))
        return false;
    if (margin < 1 || m_count < margin)
        return true;
    return TimeAt(margin - 1) <= time && time <= TimeAt(m_count - margin);
}

int CRingBuffer::IndexAtOrBefore(const CVEKTime& time) const
{
    if (m_count == 0)
        return -1;
    int index = 0;
    return FindIndex(time, index, 0) == 0 ? 0 : index;
}

int CRingBuffer::IndexOfRecord(const void* record) const
{
    const auto* address = static_cast<const std::byte*>(record);
    if (m_count == 0 || address < m_storage.data() || address >= m_storage.data() + m_storage.size())
        return -1;
    return static_cast<int>(static_cast<std::size_t>(address - m_storage.data()) / m_recordSize);
}

const std::byte* CRingBuffer::NextSlotRecord(int& slot) const
{
    if (slot < 0 || slot >= m_count)
    {
        slot = -1;
        return nullptr;
    }
    const std::byte* record = m_storage.data() + SlotOffset(slot);
    const int end = m_writePosition == 0 || m_writePosition == m_capacity ? m_count : m_writePosition;
    const int next = slot + 1;
    slot = next == end ? -1 : next % m_capacity;
    return record;
}

namespace
{
int ConventionFor(int requested, int own)
{
    return requested >= 0 ? own : requested;
}
} // namespace

double CRingBuffer::LeverArmInducedHeight(double pitch, double roll, int convention) const
{
    return m_offset ? ::LeverArmInducedHeight(*m_offset, pitch, roll, ConventionFor(convention, m_convention))
                    : 0.0;
}

double CRingBuffer::LeverArmInducedHeightChange(double pitch1, double roll1, double pitch2, double roll2,
                                                int convention) const
{
    return m_offset ? ::LeverArmInducedHeightChange(*m_offset, pitch1, roll1, pitch2, roll2,
                                                    ConventionFor(convention, m_convention))
                    : 0.0;
}

double CRingBuffer::LeverArmHeaveAtReference(double pitch, double roll, double heave, double meanPitch,
                                             double meanRoll, double meanHeave, int convention) const
{
    return m_offset ? ::LeverArmHeaveAtReference(*m_offset, pitch, roll, heave, meanPitch, meanRoll,
                                                 meanHeave, ConventionFor(convention, m_convention))
                    : heave;
}

double CRingBuffer::LeverArmHeaveAtOffset(double pitch, double roll, double heave, double refPitch,
                                          double refRoll, int convention) const
{
    return m_offset ? ::LeverArmHeaveAtOffset(*m_offset, pitch, roll, heave, refPitch, refRoll, 0.0,
                                              ConventionFor(convention, m_convention))
                    : heave;
}

double CRingBuffer::LeverArmToReference(double value, const sObsDef* definition, double pitch, double roll,
                                        int convention) const
{
    const int sign = GetHeightObsSign(definition);
    if (!m_offset || sign == 0)
        return value;
    return ::LeverArmToReference(*m_offset, value, sign >= 0, pitch, roll,
                                 ConventionFor(convention, m_convention));
}

double CRingBuffer::LeverArmFromReference(double value, const sObsDef* definition, double pitch, double roll,
                                          int convention) const
{
    const int sign = GetHeightObsSign(definition);
    if (!m_offset || sign == 0)
        return value;
    return ::LeverArmFromReference(*m_offset, value, sign >= 0, pitch, roll,
                                   ConventionFor(convention, m_convention));
}

int CRingBuffer::GetTimeSpan(CVEKTime& first, CVEKTime& last) const
{
    first = m_first;
    last = m_last;
    return m_count;
}

void CRingBuffer::GetTimeExtent(CVEKTime& earliest, CVEKTime& latest) const
{
    earliest = latest = CVEKTime();
    for (int slot = 0; slot < m_count; ++slot)
    {
        const CVEKTime& time = m_slotTimes[static_cast<std::size_t>(slot)];
        if (slot == 0 || time < earliest)
            earliest = time;
        if (slot == 0 || time > latest)
            latest = time;
    }
}

int CRingBuffer::FindBracketingRecords(const CVEKTime& time, CVEKTime& earlierTime, CVEKTime& laterTime,
                                       int& earlier, int& later) const
{
    earlierTime = laterTime = CVEKTime();
    if (!time.IsValid() || m_count == 0)
        return 0;
    const int n = m_count;
    const double timeout = m_timeout;
    auto pair = [&](int a, int b, int result)
    {
        earlier = a;
        later = b;
        earlierTime = TimeAt(a);
        laterTime = TimeAt(b);
        return result;
    };
    if (time == m_last)
        return pair(n - 1, n - 1, 1);
    if (time > m_last)
    {
        if (timeout > 0 && time - m_last > timeout)
            return 0;
        return n == 1 ? pair(0, 0, 1) : pair(n - 2, n - 1, 3);
    }
    if (time == m_first)
        return pair(0, 0, 1);
    if (time < m_first)
    {
        if (timeout > 0 && m_first - time > timeout)
            return 0;
        return n == 1 ? pair(0, 0, 1) : pair(0, 1, 3);
    }
    int lo = 0;
    int hi = n - 1;
    while (hi - lo > 1)
    {
        const int mid = lo + (hi - lo) / 2;
        if (time > TimeAt(mid))
            lo = mid;
        else if (time < TimeAt(mid))
            hi = mid;
        else
            return pair(mid, mid, 1);
    }
    if (time == TimeAt(hi))
        return pair(hi, hi, 1);
    if (time == TimeAt(lo))
        return pair(lo, lo, 1);
    int result = 2;
    if (timeout > 0)
    {
        if (TimeAt(hi) - time > timeout)
        {
            if (time - TimeAt(lo) > timeout)
                return 0;
            hi = lo;
            lo = lo == 0 ? 0 : lo - 1;
            result = 3;
        }
        if (time - TimeAt(lo) > timeout)
        {
            if (lo + 1 > n - 1)
                return 0;
            if (hi == n - 1)
                lo = hi;
            else
            {
                ++lo;
                ++hi;
            }
            result = 3;
        }
    }
    return pair(lo, hi, result);
}

void CRingBuffer::InterpolationWeights(const CVEKTime& time, const CVEKTime& earlierTime,
                                       const CVEKTime& laterTime, double& earlierWeight,
                                       double& laterWeight) const
{
    const double a = time - earlierTime;
    const double b = laterTime - earlierTime;
    const double limit = m_extrapolation;
    if (b <= 0 || (a >= b && limit == 0))
    {
        earlierWeight = 0.0;
        laterWeight = 1.0;
        return;
    }
    double c;
    if (a <= 0)
        c = limit != 0 ? std::max(-limit, a) / b : 0.0;
    else if (a >= b)
        c = std::min(limit, a - b) / b + 1.0;
    else
        c = a / b;
    laterWeight = c;
    earlierWeight = 1.0 - c;
}

bool CRingBuffer::LoadFromIpcBuffer(int sensorId, CIpcBufferClient& buffer)
{
    if (!buffer.Lock())
        return false;
    LockHold hold{buffer};
    const Vek::MultiIPCBuffer& ipc = buffer.GetBuffer();
    for (uint32_t block = 0; block < ipc.block_count(); ++block)
    {
        // Blocks of another record size are not ours to read, whatever their type says.
        if (ipc.block_type(block) != m_ringBlockType || ipc.record_count(block) == 0 ||
            ipc.record_size(block) != m_recordSize || IdAt(ipc.record_data(block, 0), 16) != sensorId)
            continue;
        Empty();
        const uint32_t records = std::min(ipc.record_count(block), ipc.capacity(block));
        int copied = 0;
        for (uint32_t r = 0; r < records && copied < m_capacity; ++r)
        {
            const auto* data = reinterpret_cast<const std::byte*>(ipc.record_data(block, r));
            if ((m_addCheck & kCheckValue) && !IsValueValid(data))
                continue;
            std::memcpy(SlotData(copied++), data, m_recordSize);
        }
        m_count = copied;
        FindOldest();
        return true;
    }
    return false;
}

void CRingBuffer::SoundingToNavRecord(const sSbeObsRecord& sounding, sNavObsRecord& record)
{
    std::memset(&record, 0, sizeof record);
    record.time = sounding.time;
    record.id = sounding.id;
    record.value = sounding.depth;
    record.stdDev = static_cast<float>(sounding.secondValue);
}

void CRingBuffer::PositionHeightToNavRecord(const sPosObsRecord& position, sNavObsRecord& record)
{
    std::memset(&record, 0, sizeof record);
    record.time = position.time;
    record.id = position.heightId;
    record.value = position.height;
    record.stdDev = position.heightStdDev;
    record.gpsTime = position.gpsTime;
}

namespace
{
// Visits the records of every block of the type, within the block's capacity, until visit says stop.
template <class Visit>
bool VisitRecords(CIpcBufferClient& buffer, int blockType, std::size_t minimumSize, Visit visit)
{
    if (!buffer.Lock())
        return false;
    LockHold hold{buffer};
    const Vek::MultiIPCBuffer& ipc = buffer.GetBuffer();
    for (uint32_t block = 0; block < ipc.block_count(); ++block)
    {
        if (ipc.block_type(block) != blockType || ipc.record_size(block) < minimumSize)
            continue;
        const uint32_t records = std::min(ipc.record_count(block), ipc.capacity(block));
        for (uint32_t r = 0; r < records; ++r)
        {
            if (visit(ipc.record_data(block, r), ipc.record_size(block)))
                return true;
        }
    }
    return false;
}
} // namespace

bool CRingBuffer::FindLatestInIpcBuffer(int obsId, CIpcBufferClient& buffer, sNavObsRecord& record,
                                        int blockType)
{
    switch (blockType)
    {
    case 11:
        return VisitRecords(buffer, blockType, sizeof(sNavObsRecord),
                            [&](const char* data, uint32_t)
                            {
                                if (IdAt(data, offsetof(sNavObsRecord, id)) != obsId)
                                    return false;
                                std::memcpy(&record, data, sizeof record);
                                return true;
                            });
    case 35:
    {
        sPosObsRecord position;
        if (!FindPositionRecordInIpcBuffer(obsId, buffer, position))
            return false;
        PositionHeightToNavRecord(position, record);
        return true;
    }
    case 48:
        return VisitRecords(buffer, blockType, 0,
                            [&](const char* data, uint32_t size)
                            {
                                sSbeObsRecord sounding;
                                InitSoundingRecord(&sounding);
                                std::memcpy(&sounding, data, std::min<std::size_t>(size, sizeof sounding));
                                if (sounding.id != obsId)
                                    return false;
                                SoundingToNavRecord(sounding, record);
                                return true;
                            });
    default:
        return false;
    }
}

bool CRingBuffer::FindPositionRecordInIpcBuffer(int obsId, CIpcBufferClient& buffer, sPosObsRecord& record)
{
    return VisitRecords(buffer, 35, sizeof(sPosObsRecord),
                        [&](const char* data, uint32_t)
                        {
                            sPosObsRecord position;
                            std::memcpy(&position, data, sizeof position);
                            if (position.latitudeId != obsId && position.longitudeId != obsId &&
                                position.heightId != obsId)
                                return false;
                            record = position;
                            return true;
                        });
}

bool CRingBuffer::FindMotionRecordInIpcBuffer(int pitchId, CIpcBufferClient& buffer, void* record,
                                              std::size_t size)
{
    return VisitRecords(buffer, 40, size,
                        [&](const char* data, uint32_t)
                        {
                            if (IdAt(data, 16) != pitchId)
                                return false;
                            std::memcpy(record, data, size);
                            return true;
                        });
}
