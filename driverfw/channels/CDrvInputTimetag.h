// The time-tag channel: the last time tag a decoder read, with the PPS time of its arrival, in one block.
#pragma once

#include "obs/interfaces/ITimetagDecoder.h"
#include "obs/records/TimetagObsRecord.h"

#include <cstdint>

class CIpcBufferClient;
class CObsDefList;

namespace Vek::driverfw
{
// Codes as the serial port settings store them: stop bits 0 one, 1 one and a half, 2 two; parity 0 none,
// 1 to 4 odd, even, mark, space.
struct SerialLineSettings
{
    int32_t baudRate = 0;
    int32_t dataBits = 8;
    int32_t stopBits = 0;
    int32_t parity = 0;
};

// Seconds the characters take on the line; 0 at a baud rate of 0.
double SerialTransmissionDelay(const SerialLineSettings& line, int characters);
} // namespace Vek::driverfw

class CDrvInputTimetag
{
public:
    static constexpr int BT_TIMETAG = 115;

    CDrvInputTimetag();

    bool OnCmdInit(const CObsDefList& definitions, CIpcBufferClient* buffer);
    // The tag's times and counter are moved back by the delay (seconds) it took to reach us.
    bool UpdateFromDecoder(ITimetagDecoder& decoder, double delay);
    bool UpdateWithTransmissionDelay(ITimetagDecoder& decoder, const Vek::driverfw::SerialLineSettings& line,
                                     bool apply);
    bool UpdateIpcBlock(CIpcBufferClient& buffer, const SYSTEMTIME& receiveTime, SYSTEMTIME& latestTime);

    // Seconds a tag must follow the stored one to be taken; 0 takes every valid tag.
    void SetMinimumInterval(double seconds) { m_minimumInterval = seconds; }
    int GetBlock() const { return m_block; }
    const sTimetagObsRecord& GetRecord() const { return m_record; }

private:
    int m_block = 0;
    double m_minimumInterval = 0.0;
    sTimetagObsRecord m_record;
};
