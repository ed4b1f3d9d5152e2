// What a decoder offers of the motion samples it decoded, per sensor.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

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
};
