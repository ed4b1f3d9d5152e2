// The ring of 120-byte motion records of one motion sensor, with window means and interpolation in time.
#pragma once

#include "obs/records/VruObsRecord.h"
#include "obs/ringbuffers/CRingBuffer.h"

#include <deque>

class CVRURingBuffer : public CRingBuffer
{
    DECLARE_DYNCREATE(CVRURingBuffer)

public:
    static constexpr int kRingBlockType = 49;

    CVRURingBuffer();
    CVRURingBuffer(int capacity, const sObsDef* definition, double timeout, double extrapolation,
                   const sPoint3D* offsets);

    // A stored record gets the window means of the ring's newest record written back into it.
    bool Add(sVruObsRecord& record);
    bool AddLatestFromIpcBuffer(int sensorId, CIpcBufferClient& buffer);
    // Window means and window length into the newest record, summed afresh over the window.
    void UpdateAverages();
    void Clear() override;
    void Empty() override;
    void FindOldest() override;

    // Outputs may be null. False when no record pair serves the time.
    bool Interpolate(const CVEKTime& time, const sObsDef* pitchDefinition, const sObsDef* rollDefinition,
                     const sObsDef* heaveDefinition, double* pitch, double* roll, double* heave,
                     double* meanPitch, double* meanRoll, double* meanHeave, int* convention, int* flags,
                     double* pitchStdDev, double* rollStdDev, double* heaveStdDev) const;
    bool InterpolateBasic(const CVEKTime& time, const sObsDef* pitchDefinition, const sObsDef* rollDefinition,
                          const sObsDef* heaveDefinition, double* pitch, double* roll, double* heave,
                          int* convention, int* flags) const;

    // The window means and window length of the newest record; returns the count.
    int GetLatestMeans(double& meanPitch, double& meanRoll, double& meanHeave, double& window) const;
    bool GetRecord(sVruObsRecord& record, int timeIndex) const { return CopyRecord(record, timeIndex); }
    bool GetNewest(sVruObsRecord& record) const { return CopyRecord(record, m_count - 1); }
    bool GetOldest(sVruObsRecord& record) const { return CopyRecord(record, 0); }
    // The record at the slot, or null at the end of the walk.
    const sVruObsRecord* NextRecord(int& slot) const
    {
        return reinterpret_cast<const sVruObsRecord*>(NextSlotRecord(slot));
    }
    bool GetRecordAtOrBefore(sVruObsRecord& record, CVEKTime& time) const
    {
        return CopyRecordAtOrBefore(record, time);
    }

protected:
    bool IsValueValid(const std::byte* record) const override;

private:
    struct WindowEntry
    {
        CVEKTime time;
        double pitch;
        double roll;
        double heave;
    };

    // Takes the newest record into the window sums and drops what left the window or the ring.
    void AdvanceWindow();
    void RebuildWindow();
    // The sums over the window from its newest entry to its oldest, the order they were always taken in.
    void Resum();
    void WriteMeans();

    // The values of the records inside the averaging window, oldest first, with their running sums; an
    // add costs one push and the pops of the records that left, instead of a walk over the window.
    std::deque<WindowEntry> m_windowEntries;
    double m_pitchSum = 0.0;
    double m_rollSum = 0.0;
    double m_heaveSum = 0.0;
    // Adds since the sums were last taken afresh: running sums that subtract drift, so once per window's
    // length of adds they are summed again, which keeps the cost per add constant.
    std::size_t m_addsSinceResum = 0;
    // The window length the entries were gathered for.
    double m_summedWindow = 0.0;
    bool m_windowCurrent = false;
};
