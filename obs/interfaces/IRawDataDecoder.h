// What a decoder offers of the whole datagrams it passes on for recording, per source (index i).
#pragma once

#include "platform/mfc/CString.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>

class IRawDataDecoder
{
public:
    virtual ~IRawDataDecoder() = default;

    virtual int GetRawDataCount() = 0;
    virtual CString GetRawDataName(int i) = 0;
    virtual bool IsRawDataUpdated(int i) = 0;
    // The catalogue class of the packet type: 1 and 10 raw data, 2 multibeam snippets, 3 water-column data, 4
    // raw data of a side-scan system, 8 sub-bottom profiler data, 9 raw data of any source.
    virtual int GetRawDataClass(int i) = 0;
    virtual SYSTEMTIME GetRawDataTime(int i) = 0;
    // Numbers of the raw-data catalogue.
    virtual int GetManufacturerId(int i) = 0;
    virtual int GetModelId(int i) = 0;
    virtual int GetPacketType(int i) = 0;
    virtual bool HasPingNumber() = 0;
    virtual bool HasSoundVelocity() = 0;
    virtual bool HasSampleRate() = 0;
    virtual int GetPingNumber(int i) = 0;
    virtual double GetSoundVelocity(int i) = 0;
    virtual double GetSampleRate(int i) = 0;
    virtual int GetRawDataSize(int i) = 0;
    virtual const uint8_t* GetRawData(int i) = 0;
    virtual bool IsRawFlag80() { return false; }
    virtual bool IsRawFlag100(int) { return false; }
};
