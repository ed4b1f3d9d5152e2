// What a decoder offers of the scalar navigation values it decoded, per slot.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

// What a channel copies of one slot, taken in one call.
struct NavObsValues
{
    SYSTEMTIME time{};
    double value = 0.0;
    double stdDev = 0.0;
};

namespace Vek::obs
{
// A channel's one-call reads answered through the getters: the interface's own answer, and that of a
// final decoder class, whose getters then inline rather than cost a virtual call each.
// The first slot from index on that holds a value from the last decode, -1 when none.
template <class Decoder> int NextUpdatedNav(Decoder& decoder, int index)
{
    const int count = decoder.GetNavObsCount();
    for (index = index < 0 ? 0 : index; index < count; ++index)
        if (decoder.IsNavObsUpdated(index))
            return index;
    return -1;
}

template <class Decoder> void NavValues(Decoder& decoder, int index, NavObsValues& values)
{
    values.time = decoder.GetNavObsTime(index);
    values.value = decoder.GetNavObsValue(index);
    values.stdDev = decoder.GetNavObsStdDev(index);
}
} // namespace Vek::obs

class INavObsDecoder
{
public:
    virtual ~INavObsDecoder() = default;

    // Below 1: nothing to copy.
    virtual int GetNavObsCount() = 0;
    virtual CString GetNavObsName(int index) = 0;
    virtual double GetNavObsValue(int index) = 0;
    virtual double GetNavObsStdDev(int index) = 0;
    virtual SYSTEMTIME GetNavObsTime(int index) = 0;
    virtual bool IsNavObsUpdated(int index) = 0;

    virtual bool NeedsGridConvergence(int) { return false; }
    // The value corrected by the grid convergence (degrees) at the last converted position.
    virtual double GetNavObsValueCorrected(int index, double, double) { return GetNavObsValue(index); }
    virtual bool UsesNameLookup() { return false; }
    virtual bool FindNavObs(const char*, int&) { return false; }

    // The first slot from index on that holds a value from the last decode, -1 when none: a channel walks
    // the updated slots without a call for each of the others.
    virtual int NextUpdatedNavObs(int index) { return Vek::obs::NextUpdatedNav(*this, index); }
    // Every value of a slot at once, as the getters give them one by one.
    virtual void GetNavObsValues(int index, NavObsValues& values)
    {
        Vek::obs::NavValues(*this, index, values);
    }
};
