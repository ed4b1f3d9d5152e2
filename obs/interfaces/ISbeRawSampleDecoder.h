// What a decoder offers of the acoustic samples of its single-beam echo-sounder channels (index i).
#pragma once

#include "platform/mfc/CByteArray.h"
#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>

class ISbeRawSampleDecoder
{
public:
    virtual ~ISbeRawSampleDecoder() = default;

    virtual int GetRawSampleChannelCount() = 0;
    virtual bool IsRawSampleUpdated(int i) = 0;
    // The channel number as decimal text.
    virtual CString GetRawSampleChannelName(int i) = 0;
    virtual SYSTEMTIME GetRawSampleTime(int i) = 0;
    virtual uint16_t GetRawSampleStatus(int i) = 0;
    virtual int32_t GetRawSampleInt5(int i) = 0;
    virtual int32_t GetRawSampleInt6(int i) = 0;
    // Hz
    virtual double GetRawSampleRate(int i) = 0;
    virtual double GetRawSampleSoundVelocity(int i) = 0;
    virtual double GetRawSampleDouble9(int i) = 0;
    virtual float GetRawSampleFloat10(int i) = 0;
    virtual float GetRawSampleFullScale(int i) = 0;
    virtual void GetRawSampleValues12(int i, double& v1, double& v2, double& v3, double& v4, double& v5) = 0;
    virtual void GetRawSamples(int i, CByteArray& samples) = 0;
    virtual int GetRawSampleCount(int i) = 0;
    virtual int GetRawSampleBytesPerSample(int i) = 0;
    virtual bool IsRawSampleFlag1() { return false; }
    virtual void GetRawSampleSounding(int i, float& depth, float& draft, float& value3, float& value4) = 0;
    virtual bool IsRawSampleSoundVelocityValid(int) { return false; }
    virtual bool IsRawSampleSoundingValid(int) { return false; }
    virtual bool IsRawSampleDraftValid(int) { return false; }
    virtual bool IsRawSampleValue3Valid(int) { return false; }
    virtual bool IsRawSampleValue4Valid(int) { return false; }
};
