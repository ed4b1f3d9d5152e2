// What a decoder offers of the motion samples it decoded, per sensor.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

// What a channel copies of one sensor, taken in one call: a value the sensor does not give is 0.0 with
// standard deviation -1.0, and the time is read only when it gives one of the three.
struct VruObsValues
{
    SYSTEMTIME time{};
    bool hasRoll = false;
    bool hasPitch = false;
    bool hasHeave = false;
    double roll = 0.0;
    double rollStdDev = -1.0;
    double pitch = 0.0;
    double pitchStdDev = -1.0;
    double heave = 0.0;
    double heaveStdDev = -1.0;
};

namespace Vek::obs
{
// A channel's one-call reads answered through the getters: the interface's own answer, and that of a
// final decoder class, whose getters then inline rather than cost a virtual call each.
// The first sensor from index on that holds a sample from the last decode, -1 when none.
template <class Decoder> int NextUpdatedVru(Decoder& decoder, int index)
{
    const int count = decoder.GetVruObsCount();
    for (index = index < 0 ? 0 : index; index < count; ++index)
        if (decoder.IsVruObsUpdated(index))
            return index;
    return -1;
}

template <class Decoder> void VruValues(Decoder& decoder, int index, VruObsValues& values)
{
    values = VruObsValues{};
    if ((values.hasRoll = decoder.HasRoll(index)))
    {
        values.roll = decoder.GetRoll(index);
        values.rollStdDev = decoder.GetRollStdDev(index);
    }
    if ((values.hasPitch = decoder.HasPitch(index)))
    {
        values.pitch = decoder.GetPitch(index);
        values.pitchStdDev = decoder.GetPitchStdDev(index);
    }
    if ((values.hasHeave = decoder.HasHeave(index)))
    {
        values.heave = decoder.GetHeave(index);
        values.heaveStdDev = decoder.GetHeaveStdDev(index);
    }
    if (values.hasRoll || values.hasPitch || values.hasHeave)
        values.time = decoder.GetVruObsTime(index);
}
} // namespace Vek::obs

// Angles in degrees; standard deviations -1 when not known.
class IVruObsDecoder
{
public:
    virtual ~IVruObsDecoder() = default;

    virtual int GetVruObsCount() = 0;
    virtual CString GetVruObsName(int index) = 0;
    virtual bool HasRoll(int index) = 0;
    virtual double GetRoll(int index) = 0;
    virtual double GetRollStdDev(int index) = 0;
    virtual bool HasPitch(int index) = 0;
    virtual double GetPitch(int index) = 0;
    virtual double GetPitchStdDev(int index) = 0;
    virtual bool HasHeave(int index) = 0;
    virtual double GetHeave(int index) = 0;
    virtual double GetHeaveStdDev(int index) = 0;
    virtual SYSTEMTIME GetVruObsTime(int index) = 0;
    virtual bool IsVruObsUpdated(int) { return true; }

    // The first sensor from index on that holds a sample from the last decode, -1 when none.
    virtual int NextUpdatedVruObs(int index) { return Vek::obs::NextUpdatedVru(*this, index); }
    // Every value of a sensor at once, as the getters give them one by one.
    virtual void GetVruObsValues(int index, VruObsValues& values)
    {
        Vek::obs::VruValues(*this, index, values);
    }
};
