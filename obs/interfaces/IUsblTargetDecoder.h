// What a decoder offers of the USBL beacon fixes it decoded, relative to the transceiver, per transponder.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

// What a channel copies of one transponder, taken in one call.
struct UsblTargetValues
{
    SYSTEMTIME time{};
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double accuracy = 0.0;
    double heading = 0.0;
    double roll = 0.0;
    double pitch = 0.0;
    double xStdDev = 0.0;
    double yStdDev = 0.0;
    double zStdDev = 0.0;
};

namespace Vek::obs
{
// A channel's one-call reads answered through the getters: the interface's own answer, and that of a
// final decoder class, whose getters then inline rather than cost a virtual call each.
// The first transponder from index on that holds a fix from the last decode, -1 when none.
template <class Decoder> int NextUpdatedUsbl(Decoder& decoder, int index)
{
    const int count = decoder.GetUsblTargetCount();
    for (index = index < 0 ? 0 : index; index < count; ++index)
        if (decoder.IsUsblTargetUpdated(index))
            return index;
    return -1;
}

template <class Decoder> void UsblValues(Decoder& decoder, int index, UsblTargetValues& values)
{
    values.time = decoder.GetUsblTargetTime(index);
    values.x = decoder.GetTargetX(index);
    values.y = decoder.GetTargetY(index);
    values.z = decoder.GetTargetZ(index);
    values.accuracy = decoder.GetTargetAccuracy(index);
    values.heading = decoder.GetTransceiverHeading(index);
    values.roll = decoder.GetTransceiverRoll(index);
    values.pitch = decoder.GetTransceiverPitch(index);
    values.xStdDev = decoder.GetTargetXStdDev(index);
    values.yStdDev = decoder.GetTargetYStdDev(index);
    values.zStdDev = decoder.GetTargetZStdDev(index);
}
} // namespace Vek::obs

class IUsblTargetDecoder
{
public:
    virtual ~IUsblTargetDecoder() = default;

    virtual int GetUsblTargetCount() = 0;
    virtual CString GetUsblTargetName(int index) = 0;
    // East and north offsets from the transceiver, and the depth.
    virtual double GetTargetX(int index) = 0;
    virtual double GetTargetY(int index) = 0;
    virtual double GetTargetZ(int index) = 0;
    // Negative when the fix is not valid.
    virtual double GetTargetAccuracy(int index) = 0;
    // Degrees.
    virtual double GetTransceiverHeading(int index) = 0;
    virtual double GetTransceiverRoll(int index) = 0;
    virtual double GetTransceiverPitch(int index) = 0;
    virtual SYSTEMTIME GetUsblTargetTime(int index) = 0;
    virtual double GetTargetXStdDev(int) { return 0.0; }
    virtual double GetTargetYStdDev(int) { return 0.0; }
    virtual double GetTargetZStdDev(int) { return 0.0; }
    virtual bool IsUsblTargetUpdated(int index) = 0;

    // The first transponder from index on that holds a fix from the last decode, -1 when none.
    virtual int NextUpdatedUsblTarget(int index) { return Vek::obs::NextUpdatedUsbl(*this, index); }
    // Every value of a transponder at once, as the getters give them one by one.
    virtual void GetUsblTargetValues(int index, UsblTargetValues& values)
    {
        Vek::obs::UsblValues(*this, index, values);
    }
};
