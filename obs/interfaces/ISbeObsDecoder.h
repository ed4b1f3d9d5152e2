// What a decoder offers of the single-beam soundings it decoded, per echo-sounder channel (index i).
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>

class ISbeObsDecoder
{
public:
    virtual int GetChannelCount() = 0;
    virtual CString GetChannelName(int i) = 0;
    virtual bool HasData(int i) = 0;
    // Value 1 is the sound velocity, value 2 the transducer draft.
    virtual void GetSounding(int i, SYSTEMTIME& time, double& depth, double& secondValue, int32_t& counter,
                             double& value1, float& value2, float& value3, float& value4) = 0;
    virtual bool IsOptionalValue1Valid(int) { return false; }
    virtual bool IsOptionalValue2Valid(int) { return false; }
    virtual bool IsOptionalValue3Valid(int) { return false; }
    virtual bool IsOptionalValue4Valid(int) { return false; }

protected:
    ~ISbeObsDecoder() = default;
};
