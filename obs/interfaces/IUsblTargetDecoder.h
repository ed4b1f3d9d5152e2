// What a decoder offers of the USBL beacon fixes it decoded, relative to the transceiver, per transponder.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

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
};
