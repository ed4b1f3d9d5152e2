// Decoder of an external time tag put in front of or behind the sensor data of a datagram, in one of six
// formats: it gives the tag as a UTC time and strips it, so that the sensor decoder sees its own bytes.
#pragma once

#include "driverfw/base/TimeMessage.h"
#include "platform/mfc/CByteArray.h"
#include "platform/win32/WinTypes.h"

#include <cstdint>
#include <memory>
#include <span>

class C3RdPartyTimeTagDecoder : public Vek::driverfw::ITimeMessageDecoder
{
public:
    // utcOffsetHours is local time minus UTC of the zone whose midnight type 6 counts from; 0 is UTC.
    C3RdPartyTimeTagDecoder(int type, int strip, int64_t value, double utcOffsetHours = 0.0);

    // The driver base's factory: the decoder of the kind with the strip flag; null for a kind outside 1 to 6.
    static std::unique_ptr<Vek::driverfw::ITimeMessageDecoder> Make(int kind, int strip,
                                                                    double utcToGpsOffset);

    // time holds the datagram's receive time and receives the tag. False, with nothing changed, for null
    // data, a length of 0 or less, type 0 or no tag of the type.
    bool DecodeTimeTag(SYSTEMTIME* time, uint8_t* data, int* length) override;
    // The same on a byte array, resized to the stripped length.
    bool DecodeTimeTag(SYSTEMTIME* time, CByteArray& data);

    int32_t m_nType;
    int32_t m_nStrip;
    int64_t m_nValue;
    double m_dUtcOffsetHours;

private:
    // Each reads the tag of its type into time; -1 for none. Types 1 and 6 strip in place (with strip 1)
    // and give the stripped length; the others give the length of the leading tag.
    int DecodeUnixText(SYSTEMTIME& time, uint8_t* data, int length) const;
    int DecodeRta(SYSTEMTIME& time, std::span<const uint8_t> data) const;
    int DecodeTdyRta(SYSTEMTIME& time, std::span<const uint8_t> data) const;
    int DecodeBinaryUnix(SYSTEMTIME& time, std::span<const uint8_t> data) const;
    int DecodeRrio(SYSTEMTIME& time, std::span<const uint8_t> data) const;
    int DecodePosLines(SYSTEMTIME& time, uint8_t* data, int length) const;
};
