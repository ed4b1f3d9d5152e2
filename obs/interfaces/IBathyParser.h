// A parser of one kind of bathymetry message inside another decoder's stream, read as a multibeam decoder.
#pragma once

#include "obs/interfaces/IMultibeamDecoder.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <span>

class IBathyParser : public IMultibeamDecoder
{
public:
    virtual bool ParsePacket(std::span<const uint8_t> packet, SYSTEMTIME time, bool useSensorTime) = 0;
    // The sample rate of system i in Hz; above 0 counts as present.
    virtual double GetParserValue(int i) = 0;
    virtual void Reset() = 0;
};
