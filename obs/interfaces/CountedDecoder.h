// The one protocol through which the driver feeds a packetized decoder and reads its observations,
// without knowing the decoder's class.
#pragma once

#include "platform/win32/WinTypes.h"

#include <map>
#include <string>

class IAdcpObsDecoder;
class IMultibeamDecoder;
class INavObsDecoder;
class IPosObsDecoder;
class IRawDataDecoder;
class ISbeObsDecoder;
class ISidescanDecoder;
class ITimetagDecoder;
class IUsblTargetDecoder;
class IVruObsDecoder;

class ICountedDecoder
{
public:
    virtual ~ICountedDecoder() = default;

    // Appends a copy of one datagram's bytes; the caller keeps its buffer.
    virtual void SetPacket(const char* data, int length) = 0;
    // The receive-buffer size and the bytes the driver asks the socket for.
    virtual int GetMaxPacketSize() = 0;
    // Bytes still needed to complete the current message, at least 1.
    virtual int GetBytesToRead() = 0;
    virtual void Reset() = 0;
    // True when new observations are available. With useSensorTime the observations carry the message's
    // own time, else ppsTime.
    virtual bool Decode(const SYSTEMTIME& ppsTime, bool useSensorTime) = 0;
    // True while bytes given before are still held: a decoder that frames several messages out of one
    // datagram is asked to decode again before the next SetPacket.
    virtual bool HoldsFurtherBytes() = 0;
    // Names (at most 10 characters) under which the decoder publishes each observation kind.
    virtual std::map<int, std::string> GetObservationNames() = 0;
    virtual int GetMaxBeamCount() = 0;
    virtual int GetMaxCellCount() = 0;

    // The decoder's own interface sub-objects, null for those it does not serve; they live as long as
    // the decoder and stay readable until the next SetPacket.
    virtual IMultibeamDecoder* AsMultibeamDecoder() = 0;
    virtual IUsblTargetDecoder* AsUsblTargetDecoder() = 0;
    virtual INavObsDecoder* AsNavObsDecoder() = 0;
    virtual IVruObsDecoder* AsVruObsDecoder() = 0;
    virtual IPosObsDecoder* AsPosObsDecoder() = 0;
    virtual ITimetagDecoder* AsTimetagDecoder() = 0;
    virtual IRawDataDecoder* AsRawDataDecoder() = 0;
    virtual ISidescanDecoder* AsSidescanDecoder() = 0;
    virtual ISbeObsDecoder* AsSbeObsDecoder() = 0;
    virtual IAdcpObsDecoder* AsAdcpObsDecoder() = 0;
};

// The base every packetized decoder derives from: a decoder overrides only the queries it serves.
class CountedDecoder : public ICountedDecoder
{
public:
    static constexpr int kDefaultMaxBeamCount = 1600;
    static constexpr int kDefaultMaxCellCount = 1000;

    // One message per packet.
    bool HoldsFurtherBytes() override { return false; }
    int GetMaxBeamCount() override { return kDefaultMaxBeamCount; }
    int GetMaxCellCount() override { return kDefaultMaxCellCount; }

    IMultibeamDecoder* AsMultibeamDecoder() override { return nullptr; }
    IUsblTargetDecoder* AsUsblTargetDecoder() override { return nullptr; }
    INavObsDecoder* AsNavObsDecoder() override { return nullptr; }
    IVruObsDecoder* AsVruObsDecoder() override { return nullptr; }
    IPosObsDecoder* AsPosObsDecoder() override { return nullptr; }
    ITimetagDecoder* AsTimetagDecoder() override { return nullptr; }
    IRawDataDecoder* AsRawDataDecoder() override { return nullptr; }
    ISidescanDecoder* AsSidescanDecoder() override { return nullptr; }
    ISbeObsDecoder* AsSbeObsDecoder() override { return nullptr; }
    IAdcpObsDecoder* AsAdcpObsDecoder() override { return nullptr; }
};
