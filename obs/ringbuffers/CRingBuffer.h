// A fixed-capacity ring of time-stamped observation records of one sensor value, indexed in time order.
#pragma once

#include "core/time/VEKTime.h"
#include "navmath/Point3D.h"
#include "platform/mfc/CObject.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

class CIpcBufferClient;
struct sObsDef;
struct sNavObsRecord;
struct sPosObsRecord;
struct sSbeObsRecord;

// The records live in one array allocated by Init; each record begins with its time as a SYSTEMTIME.
// Storage slots are where records sit, time indices count from the oldest (0) to the newest (count - 1).
class CRingBuffer : public CObject
{
    DECLARE_DYNAMIC(CRingBuffer)

public:
    // Add-check bits: a record counts only with a valid value; a record must be newer than the newest; a
    // record must not be older than the newest (messages that share a millisecond each keep their record).
    static constexpr int kCheckValue = 1;
    static constexpr int kCheckNewer = 2;
    static constexpr int kCheckNotOlder = 4;

    ~CRingBuffer() override;
    CRingBuffer(const CRingBuffer&) = delete;
    CRingBuffer& operator=(const CRingBuffer&) = delete;

    // A negative time-out or extrapolation limit takes the default of the definition's type.
    virtual void Configure(const sObsDef* definition, double timeout, double extrapolation,
                           const sPoint3D* offsets);
    virtual void Init(int capacity);
    // Drops storage and configuration.
    virtual void Clear();
    // Drops the records, keeping storage and configuration.
    virtual void Empty();
    // After records were copied in as a block: finds the write position from the slots' times.
    virtual void FindOldest();
    // Takes the times of the oldest and newest records again after records were changed in place.
    virtual void RebuildIndex();
    // Replaces the contents with the sensor's ring block of the buffer.
    virtual bool LoadFromIpcBuffer(int sensorId, CIpcBufferClient& buffer);
    // 0 none, 2 found, 3 outside the covered time but allowed by the mode (0 at or before, 1 at or
    // after, 2 strictly before, 3 strictly after).
    virtual int FindIndex(const CVEKTime& time, int& index, int mode) const;
    virtual bool IsTimeCovered(const CVEKTime& time) const;
    // Also false when the time lies within margin records of either end.
    bool IsTimeCovered(const CVEKTime& time, int margin) const;

    void SetTimeout(double seconds);
    void SetExtrapolationLimit(double seconds);
    void SetBufferLength(double seconds);
    void SetLatency(double seconds);
    void SetLeverArmConvention(int convention);
    void SetAngleRange(double a, double b);
    void SetAngleRangeCentred(double a, double b, double centre);
    void ConfigureAngleRange(const sObsDef* definition);
    void ConfigureAngleRangeCentred(const sObsDef* definition, double centre);
    void SetLeverArm(double x, double y, double z, const sObsDef* definition);
    void SetAddCheckFlags(int flags) { m_addCheck = flags; }

    // Takes the other buffer's count and whole storage; false for a null source or another shape.
    bool CopyFrom(const CRingBuffer* other);

    // -1 when the mode finds no index (mode 3 past the newest entry).
    int PickIndex(const CVEKTime& time, const CVEKTime& lowerTime, const CVEKTime& upperTime, int lower,
                  int upper, int mode) const;
    // Flag bits 0 to 4 choose the search modes of both ends; see the source.
    bool FindIndexRange(const CVEKTime& start, const CVEKTime& end, int& first, int& last, int flags) const;
    // The time indices of the range; the array is emptied first.
    int CollectIndexRange(std::vector<int>& indices, const CVEKTime& start, const CVEKTime& end,
                          int flags) const;
    int CollectAll(std::vector<int>& indices) const;
    int GetTimeSpan(CVEKTime& first, CVEKTime& last) const;
    void GetTimeExtent(CVEKTime& earliest, CVEKTime& latest) const;

    // 0 none, 1 exact (both indices the same record), 2 bracket, 3 extrapolation from a pair outside.
    int FindBracketingRecords(const CVEKTime& time, CVEKTime& earlierTime, CVEKTime& laterTime, int& earlier,
                              int& later) const;
    void InterpolationWeights(const CVEKTime& time, const CVEKTime& earlierTime, const CVEKTime& laterTime,
                              double& earlierWeight, double& laterWeight) const;

    // The storage slot of a record address inside the storage, else -1.
    int IndexOfRecord(const void* record) const;

    // The lever-arm functions with the buffer's offset: 0 for the heights and the value unchanged for the
    // corrections when the buffer has none. A convention >= 0 means the buffer's own. The corrections
    // also leave values of definitions that are neither heights nor depths unchanged.
    double LeverArmInducedHeight(double pitch, double roll, int convention) const;
    double LeverArmInducedHeightChange(double pitch1, double roll1, double pitch2, double roll2,
                                       int convention) const;
    // Heave carried between the motion sensor and the offset point: the heave unchanged when the buffer
    // has no offset, as for the corrections.
    double LeverArmHeaveAtReference(double pitch, double roll, double heave, double meanPitch,
                                    double meanRoll, double meanHeave, int convention) const;
    double LeverArmHeaveAtOffset(double pitch, double roll, double heave, double refPitch, double refRoll,
                                 int convention) const;
    double LeverArmToReference(double value, const sObsDef* definition, double pitch, double roll,
                               int convention) const;
    double LeverArmFromReference(double value, const sObsDef* definition, double pitch, double roll,
                                 int convention) const;

    // Navigation records of the buffer's single-record blocks: type 11 navigation, 35 a position's
    // height, 48 a sounding.
    static bool FindLatestInIpcBuffer(int obsId, CIpcBufferClient& buffer, sNavObsRecord& record,
                                      int blockType = 11);
    static bool FindPositionRecordInIpcBuffer(int obsId, CIpcBufferClient& buffer, sPosObsRecord& record);
    static void SoundingToNavRecord(const sSbeObsRecord& sounding, sNavObsRecord& record);
    static void PositionHeightToNavRecord(const sPosObsRecord& position, sNavObsRecord& record);

    int GetCapacity() const { return m_capacity; }
    int GetCount() const { return m_count; }
    int GetWritePosition() const { return m_writePosition; }
    int GetLeverArmConvention() const { return m_convention; }
    double GetLatency() const { return m_latency; }
    double GetBufferLength() const { return m_window; }
    double GetTimeout() const { return m_timeout; }
    double GetExtrapolationLimit() const { return m_extrapolation; }
    double GetAngleMinimum() const { return m_angleMin; }
    double GetAngleMaximum() const { return m_angleMax; }
    double GetAngleWidth() const { return m_angleWidth; }
    const std::optional<sPoint3D>& GetLeverArm() const { return m_offset; }
    // The storage from slot 0: count records of RecordSize bytes, as the ring block holds them.
    const std::byte* GetStorage() const { return m_storage.data(); }
    std::size_t RecordSize() const { return m_recordSize; }

protected:
    CRingBuffer(std::size_t recordSize, int ringBlockType);

    // Validity of a stored record's value.
    virtual bool IsValueValid(const std::byte* record) const = 0;

    // Stores the record per the add checks; false when it was refused or its value is not valid.
    bool AddRecord(const void* record, bool& stored);
    // The first record of the motion blocks (type 40) whose pitch id is the id.
    static bool FindMotionRecordInIpcBuffer(int pitchId, CIpcBufferClient& buffer, void* record,
                                            std::size_t size);
    // The newest time index at or before the time, else the oldest; -1 when empty.
    int IndexAtOrBefore(const CVEKTime& time) const;
    // The record at the slot, moving the slot on in storage order, wrapping at the capacity; the walk
    // ends (slot -1) at the write position, or at the count when the write position is 0 or the capacity.
    const std::byte* NextSlotRecord(int& slot) const;
    template <class Record> bool CopyRecordAtOrBefore(Record& record, CVEKTime& time) const
    {
        const int index = IndexAtOrBefore(time);
        if (!CopyRecord(record, index))
            return false;
        time = TimeAt(index);
        return true;
    }
    template <class Record> bool CopyRecord(Record& record, int timeIndex) const
    {
        if (timeIndex < 0 || timeIndex >= m_count)
            return false;
        std::memcpy(&record, RecordAt(timeIndex), sizeof record);
        return true;
    }
    const std::byte* RecordAt(int timeIndex) const
    {
        return m_storage.data() + SlotOffset(StorageSlot(timeIndex));
    }
    std::byte* SlotData(int slot) { return m_storage.data() + SlotOffset(slot); }
    const CVEKTime& TimeAt(int timeIndex) const
    {
        return m_slotTimes[static_cast<std::size_t>(StorageSlot(timeIndex))];
    }
    // The oldest record sits at the write position when that lies inside the records, else at slot 0;
    // the rest follow it round the ring, so an add at capacity moves no record.
    int StorageSlot(int timeIndex) const
    {
        if (m_writePosition >= m_count)
            return timeIndex;
        const int slot = m_writePosition + timeIndex;
        return slot >= m_count ? slot - m_count : slot;
    }

    int m_count = 0;
    double m_window = 0.0;

private:
    std::size_t SlotOffset(int slot) const { return static_cast<std::size_t>(slot) * m_recordSize; }
    void ReadSlotTimes();

    std::size_t m_recordSize;
    int m_ringBlockType;
    int m_capacity = 0;
    int m_writePosition = 0;
    int m_convention = 0;
    double m_latency = 0.0;
    double m_timeout = 0.0;
    double m_extrapolation = 0.0;
    double m_angleMin = 0.0;
    double m_angleMax = 0.0;
    double m_angleWidth = 0.0;
    std::optional<sPoint3D> m_offset;
    int m_addCheck = kCheckValue | kCheckNewer;
    CVEKTime m_first;
    CVEKTime m_last;
    std::vector<std::byte> m_storage;
    // The time of each storage slot, read once when the record is stored.
    std::vector<CVEKTime> m_slotTimes;
};
