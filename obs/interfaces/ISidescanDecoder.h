// What a decoder offers of the side-scan pings it decoded, per transducer channel (index i).
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <vector>

// The channel header values every side-scan decoder gives; the derived interfaces add the samples.
class ISidescanDecoderBase
{
public:
    virtual ~ISidescanDecoderBase() = default;

    virtual CString GetSidescanName() { return CString(); }
    virtual int GetChannelCount() = 0;
    // 1-based number of the side-scan line the channel belongs to.
    virtual int GetChannelNumber(int) { return 1; }
    virtual bool IsChannelUpdated(int) { return true; }
    // Matched against the channel ids of the device's channel table.
    virtual int GetChannelId(int i) = 0;
    // 0 port, 1 starboard, 2 forward, 3 backward.
    virtual int GetChannelSide(int i) = 0;
    virtual SYSTEMTIME GetChannelTime(int i) = 0;
    virtual int GetChannelPingNumber(int i) = 0;
    // Time of the first sample after transmission, seconds.
    virtual double GetChannelDelay(int i) = 0;
    virtual double GetChannelFloat9(int i) = 0;
    virtual double GetChannelFloat10(int i) = 0;
    // Hz.
    virtual double GetChannelSampleRate(int i) = 0;
    // m/s.
    virtual double GetSoundVelocity(int i) = 0;
    virtual int GetChannelSampleCount(int i) = 0;
};

// A side-scan decoder with 16-bit amplitude samples.
class ISidescanDecoder : public ISidescanDecoderBase
{
public:
    // Copies at most n samples of channel i and returns how many it copied.
    virtual int GetChannelSamples(int i, uint16_t* samples, int n) = 0;
};

// A side-scan decoder with unsigned 32-bit amplitude samples.
class ISidescanDecoderInt32 : public ISidescanDecoderBase
{
public:
    virtual std::vector<uint32_t> GetChannelSamples(int i) = 0;
};

// A side-scan decoder with floating-point amplitude samples.
class ISidescanDecoderFloat : public ISidescanDecoderBase
{
public:
    virtual std::vector<float> GetChannelSamples(int i) = 0;
};
