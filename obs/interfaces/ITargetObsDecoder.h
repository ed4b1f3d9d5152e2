// What a decoder offers of the targets it tracks, per target (index i).
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

class ITargetObsDecoder
{
public:
    virtual ~ITargetObsDecoder() = default;

    virtual int GetTargetObsCount() = 0;
    // The key of the target in the target set.
    virtual int GetTargetObsId(int i) = 0;
    virtual CString GetTargetObsName(int i) = 0;
    // 1 and 2 are the two special kinds; every other value is an ordinary target.
    virtual int GetTargetObsType(int i) = 0;
    virtual double GetTargetObsX(int i) = 0;
    virtual double GetTargetObsY(int i) = 0;
    virtual double GetTargetObsZ(int i) = 0;
    virtual double GetTargetObsQuality(int i) = 0;
    // -1 when there is none.
    virtual double GetTargetObsHeading(int i) = 0;
    virtual double GetTargetObsAttr2(int i) = 0;
    virtual double GetTargetObsAttr1(int i) = 0;
    // 999 when there is none.
    virtual double GetTargetObsRoll(int i) = 0;
    virtual double GetTargetObsPitch(int i) = 0;
    virtual SYSTEMTIME GetTargetObsTime(int i) = 0;
    // Only kind-2 targets have these two.
    virtual bool GetTargetObsFlag204(int) { return false; }
    virtual bool GetTargetObsFlag205(int) { return false; }
    virtual bool IsTargetObsUpdated(int) { return true; }
};
