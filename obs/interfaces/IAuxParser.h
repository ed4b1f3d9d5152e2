// A parser of the motion, navigation and position values that come with another decoder's sub-messages.
#pragma once

#include "obs/interfaces/INavObsDecoder.h"
#include "obs/interfaces/IPosObsDecoder.h"
#include "obs/interfaces/IVruObsDecoder.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <span>

class IAuxParser : public IVruObsDecoder, public INavObsDecoder, public IPosObsDecoder
{
public:
    virtual bool ParsePacket(std::span<const uint8_t> packet, SYSTEMTIME time, bool useSensorTime) = 0;
    virtual void Reset() = 0;
};
