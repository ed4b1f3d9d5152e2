// What a decoder offers of the scalar navigation values it decoded, per slot.
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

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
};
