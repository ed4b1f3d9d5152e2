/*
 * Keeps a time-ordered ring of pitch, roll and heave records and answers queries for the motion at
 * a given time. Each stored record moves a sliding window of running sums on, and the resulting
 * means are written into the newest record, so older records keep the means of their own moment.
 * Queries mix the two records around the time, raw values and stored means alike, and calibrate
 * afterwards. The window is a cache of the ring: operations that replace or drop records mark it
 * stale, and the next add rebuilds it.
 */
#include "obs/ringbuffers/CVRURingBuffer.h"

#include "database/lists/ObsDef.h"
#include "navmath/LeverArm.h"

#include <cmath>

IMPLEMENT_DYNCREATE(CVRURingBuffer, CRingBuffer)

namespace
{
// Weights of one bracketing pair and its two records.
struct Pair
{
    sVruObsRecord r0;
    sVruObsRecord r1;
    // These defaults suit an exact match, where both records are the same and no weights are
    // computed: 0 * r0 + 1 * r1 gives the record itself.
    double w0 = 0.0;
    double w1 = 1.0;

    double Mix(double sVruObsRecord::*field) const { return r0.*field * w0 + r1.*field * w1; }
    double MixStdDev(float sVruObsRecord::*field) const { return r0.*field * w0 + r1.*field * w1; }
};

void Set(double* out, double value)
{
    if (out)
        *out = value;
}
} // namespace

CVRURingBuffer::CVRURingBuffer() : CRingBuffer(sizeof(sVruObsRecord), kRingBlockType) {}

// Init and Configure are virtual, but called from here they run this class's versions, not those
// of a derived class.
CVRURingBuffer::CVRURingBuffer(int capacity, const sObsDef* definition, double timeout, double extrapolation,
                               const sPoint3D* offsets)
    : CVRURingBuffer()
{
    Init(capacity);
    Configure(definition, timeout, extrapolation, offsets);
}

// One valid component is enough, so a stored record may still lack the others; Interpolate
// therefore checks each component again.
bool CVRURingBuffer::IsValueValid(const std::byte* record) const
{
    sVruObsRecord motion;
    std::memcpy(&motion, record, sizeof motion);
    return Vek::obs::IsPitchValid(motion) || Vek::obs::IsRollValid(motion) || Vek::obs::IsHeaveValid(motion);
}

bool CVRURingBuffer::Add(sVruObsRecord& record)
{
    bool stored = false;
    const bool result = AddRecord(&record, stored);
    // AddRecord's result is also false for an invalid value, so the stored flag, not the result,
    // tells whether the ring changed.
    if (stored)
    {
        // Must come before the copy below, since it writes the means into the stored record, from
        // which the caller's record receives them.
        AdvanceWindow();
        sVruObsRecord newest;
        CopyRecord(newest, m_count - 1);
        record.meanPitch = newest.meanPitch;
        record.meanRoll = newest.meanRoll;
        record.meanHeave = newest.meanHeave;
        record.window = newest.window;
    }
    return result;
}

bool CVRURingBuffer::AddLatestFromIpcBuffer(int sensorId, CIpcBufferClient& buffer)
{
    sVruObsRecord record;
    // The record is uninitialised until the search succeeds; the short circuit keeps it out of Add
    // otherwise.
    return FindMotionRecordInIpcBuffer(sensorId, buffer, &record, sizeof record) && Add(record);
}

void CVRURingBuffer::Clear()
{
    CRingBuffer::Clear();
    // Marking the window stale is enough: the old entries and sums stay until RebuildWindow
    // discards them.
    m_windowCurrent = false;
}

void CVRURingBuffer::Empty()
{
    CRingBuffer::Empty();
    m_windowCurrent = false;
}

void CVRURingBuffer::FindOldest()
{
    CRingBuffer::FindOldest();
    m_windowCurrent = false;
}

void CVRURingBuffer::UpdateAverages()
{
    RebuildWindow();
    WriteMeans();
}

// Updates the sums for one added record without rereading the ring. This holds only if the last
// window entry is the record just before the new one, hence the comparison with time index m_count
// - 2. Without a window length there are no entries, so each add takes the rebuild path, which
// then just zeroes the means.
void CVRURingBuffer::AdvanceWindow()
{
    // The window follows the ring only from one add to the next; records the ring took in any other way
    // are read again.
    if (!m_windowCurrent || m_summedWindow != m_window || m_count < 2 || m_windowEntries.empty() ||
        m_windowEntries.back().time != TimeAt(m_count - 2))
    {
        UpdateAverages();
        return;
    }
    if (m_window > 0)
    {
        sVruObsRecord newest;
        CopyRecord(newest, m_count - 1);
        m_windowEntries.push_back({TimeAt(m_count - 1), newest.pitch, newest.roll, newest.heave});
        m_pitchSum += newest.pitch;
        m_rollSum += newest.roll;
        m_heaveSum += newest.heave;
        const CVEKTime start = TimeAt(m_count - 1) - m_window;
        // Entries leave when the ring has overwritten their record or when they are older than the
        // window. With a 10 s window and the newest at 100 s, an entry at 90 s stays and one at
        // 89.9 s goes. The newest entry itself always remains, so the count is never zero.
        while (m_windowEntries.size() > static_cast<std::size_t>(m_count) ||
               m_windowEntries.front().time < start)
        {
            const WindowEntry& gone = m_windowEntries.front();
            m_pitchSum -= gone.pitch;
            m_rollSum -= gone.roll;
            m_heaveSum -= gone.heave;
            m_windowEntries.pop_front();
        }
        // Repeated adding and subtracting gathers rounding error, so the sums are formed afresh
        // once there have been as many adds as entries. With 100 entries that is one pass of 100
        // per 100 adds, about one extra entry per add.
        if (++m_addsSinceResum >= m_windowEntries.size())
            Resum();
    }
    WriteMeans();
}

void CVRURingBuffer::RebuildWindow()
{
    m_windowEntries.clear();
    m_windowCurrent = m_count > 0;
    m_summedWindow = m_window;
    if (m_count == 0 || m_window <= 0)
        return;
    const CVEKTime start = TimeAt(m_count - 1) - m_window;
    // Walks back from the newest and stops at the first record before the window, which relies on
    // the ring's time order; push_front leaves the oldest entry at the front, where AdvanceWindow
    // removes it.
    for (int i = m_count - 1; i >= 0 && TimeAt(i) >= start; --i)
    {
        sVruObsRecord record;
        CopyRecord(record, i);
        m_windowEntries.push_front({TimeAt(i), record.pitch, record.roll, record.heave});
    }
    Resum();
}

void CVRURingBuffer::Resum()
{
    m_pitchSum = m_rollSum = m_heaveSum = 0.0;
    // Newest to oldest, the same order after a rebuild and after an advance, so equal entries give
    // equal sums.
    for (auto entry = m_windowEntries.rbegin(); entry != m_windowEntries.rend(); ++entry)
    {
        m_pitchSum += entry->pitch;
        m_rollSum += entry->roll;
        m_heaveSum += entry->heave;
    }
    m_addsSinceResum = 0;
}

void CVRURingBuffer::WriteMeans()
{
    if (m_count == 0)
        return;
    sVruObsRecord newest;
    CopyRecord(newest, m_count - 1);
    // Clears whatever means the record arrived with, so that they don't survive when no window is
    // set.
    newest.meanPitch = newest.meanRoll = newest.meanHeave = newest.window = 0.0;
    if (m_window > 0)
    {
        // At least 1, as the newest record is always inside its own window. For the heave factor
        // below, a capacity of 11 holding 6 records gives 1 - 5/10 = 0.5.
        const double k = static_cast<double>(m_windowEntries.size());
        newest.meanPitch = m_pitchSum / k;
        newest.meanRoll = m_rollSum / k;
        // The heave mean is faded in while the ring fills; a full ring (also a ring of one) gives 0.
        if (m_count < GetCapacity())
            newest.meanHeave =
                m_heaveSum / k *
                (1.0 - static_cast<double>(m_count - 1) / static_cast<double>(GetCapacity() - 1));
        newest.window = m_window;
    }
    // Only the mean fields and the window differ from the stored bytes, so the slot's separately
    // kept time remains right.
    std::memcpy(SlotData(StorageSlot(m_count - 1)), &newest, sizeof newest);
}

int CVRURingBuffer::GetLatestMeans(double& meanPitch, double& meanRoll, double& meanHeave,
                                   double& window) const
{
    sVruObsRecord newest{};
    // On an empty ring the index is -1 and nothing is copied; the outputs come from the
    // value-initialised record and the returned count is 0.
    CopyRecord(newest, m_count - 1);
    meanPitch = newest.meanPitch;
    meanRoll = newest.meanRoll;
    meanHeave = newest.meanHeave;
    window = newest.window;
    return m_count;
}

// Returns false, with all outputs untouched, when the time is invalid or no records bracket it.
// Otherwise true, even if no component could be given: a missing one reads 0, and only the
// presence flags tell it from a measured 0. Any output pointer may be null.
bool CVRURingBuffer::Interpolate(const CVEKTime& time, const sObsDef* pitchDefinition,
                                 const sObsDef* rollDefinition, const sObsDef* heaveDefinition, double* pitch,
                                 double* roll, double* heave, double* meanPitch, double* meanRoll,
                                 double* meanHeave, int* convention, int* flags, double* pitchStdDev,
                                 double* rollStdDev, double* heaveStdDev) const
{
    auto bracket = [this](const CVEKTime& t, Pair& pair)
    {
        CVEKTime t0;
        CVEKTime t1;
        int i0 = 0;
        int i1 = 0;
        const int found = t.IsValid() ? FindBracketingRecords(t, t0, t1, i0, i1) : 0;
        if (found == 0)
            return false;
        if (found != 1)
            InterpolationWeights(t, t0, t1, pair.w0, pair.w1);
        CopyRecord(pair.r0, i0);
        CopyRecord(pair.r1, i1);
        return true;
    };
    Pair first;
    if (!bracket(time, first))
        return false;
    for (double* out :
         {pitch, roll, heave, meanPitch, meanRoll, meanHeave, pitchStdDev, rollStdDev, heaveStdDev})
        Set(out, 0.0);
    int presence = 0;
    const bool windowed = m_window > 0;
    // Both records must hold the component, since mixing would otherwise blend an invalid value
    // into the result.
    const bool pitchValid = Vek::obs::IsPitchValid(first.r0) && Vek::obs::IsPitchValid(first.r1);
    const bool rollValid = Vek::obs::IsRollValid(first.r0) && Vek::obs::IsRollValid(first.r1);
    double p = 0.0;
    double r = 0.0;
    double mp = 0.0;
    double mr = 0.0;
    if (pitchDefinition && pitchValid)
    {
        p = ApplyObsCalibration(first.Mix(&sVruObsRecord::pitch), pitchDefinition);
        if (windowed)
            mp = ApplyObsCalibration(first.Mix(&sVruObsRecord::meanPitch), pitchDefinition);
        // A spread scales with the size of the factor only: a scale of -2 turns 0.1 into 0.2, not
        // -0.2.
        Set(pitchStdDev, std::fabs(pitchDefinition->scale) * first.MixStdDev(&sVruObsRecord::pitchStdDev));
        presence = kVruPitch;
    }
    if (rollDefinition && rollValid)
    {
        r = ApplyObsCalibration(first.Mix(&sVruObsRecord::roll), rollDefinition);
        if (windowed)
            mr = ApplyObsCalibration(first.Mix(&sVruObsRecord::meanRoll), rollDefinition);
        Set(rollStdDev, std::fabs(rollDefinition->scale) * first.MixStdDev(&sVruObsRecord::rollStdDev));
        presence |= kVruRoll;
    }
    if (heaveDefinition && Vek::obs::IsHeaveValid(first.r0) && Vek::obs::IsHeaveValid(first.r1))
    {
        // A heave sensor that lags reports at the time minus its latency.
        Pair delayed;
        // The undelayed pair is the fallback when the earlier time has no bracket or no valid
        // heave. With a latency of 0.2 s, a query for 10.0 s takes its heave from 9.8 s, while
        // pitch and roll stay at 10.0 s.
        const Pair* source = &first;
        if (GetLatency() != 0 && bracket(time - GetLatency(), delayed) &&
            Vek::obs::IsHeaveValid(delayed.r0) && Vek::obs::IsHeaveValid(delayed.r1))
            source = &delayed;
        double h = ApplyObsCalibration(source->Mix(&sVruObsRecord::heave), heaveDefinition);
        double mh = 0.0;
        if (windowed)
            mh = ApplyObsCalibration(source->Mix(&sVruObsRecord::meanHeave), heaveDefinition);
        Set(heaveStdDev, std::fabs(heaveDefinition->scale) * source->MixStdDev(&sVruObsRecord::heaveStdDev));
        presence |= kVruHeave;
        // The lever arm needs both angles, so without either one the heave stays as calibrated.
        // The mean heave is passed in but returned uncorrected.
        if (GetLeverArm() && pitchDefinition && rollDefinition && pitchValid && rollValid)
            h = windowed ? ::LeverArmHeaveAtReference(*GetLeverArm(), p, r, h, mp, mr, mh, -1)
                         : ::LeverArmHeaveAtReference(*GetLeverArm(), p, r, h, 0.0, 0.0, 0.0, -1);
        Set(heave, h);
        Set(meanHeave, mh);
    }
    Set(pitch, p);
    Set(roll, r);
    Set(meanPitch, mp);
    Set(meanRoll, mr);
    if (convention)
        *convention = GetLeverArmConvention();
    if (flags)
        *flags = presence;
    return true;
}

bool CVRURingBuffer::InterpolateBasic(const CVEKTime& time, const sObsDef* pitchDefinition,
                                      const sObsDef* rollDefinition, const sObsDef* heaveDefinition,
                                      double* pitch, double* roll, double* heave, int* convention,
                                      int* flags) const
{
    return Interpolate(time, pitchDefinition, rollDefinition, heaveDefinition, pitch, roll, heave, nullptr,
                       nullptr, nullptr, convention, flags, nullptr, nullptr, nullptr);
}
