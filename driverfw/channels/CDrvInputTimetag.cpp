#include "driverfw/channels/CDrvInputTimetag.h"

#include "core/time/TimeConversions.h"
#include "database/lists/ObsDefList.h"
#include "driverfw/channels/ChannelSupport.h"
#include "driverfw/pps/PpsTime.h"
#include "ipc/IpcBufferClient.h"
#include "platform/win32/TimeFunctions.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace
{
constexpr int PPS_TIMETAG = 110;
// Tags further apart than this are a jump of the sensor's clock, never a repetition.
constexpr double MAX_REPEAT_SECONDS = 10.0;

// The delay in counter counts, truncated toward zero; a delay of more counts than an int64 holds is cut
// to the largest.
int64_t DelayCounts(int64_t frequency, double delay)
{
    const double counts = std::trunc(static_cast<double>(frequency) * delay);
    constexpr double limit = 9.2e18;
    if (counts >= limit)
        return std::numeric_limits<int64_t>::max();
    if (counts <= -limit)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(counts);
}

void MoveBack(SYSTEMTIME& time, double seconds)
{
    // The times moved are the time type's own fields, which come back unchanged from a move by nothing:
    // a datagram without a transmission delay need not take them through it.
    if (seconds == 0.0)
        return;
    CVEKTime moved(SystemTimeToMjdTime(time));
    moved -= seconds;
    time = TimeToSystemTime(moved);
}
} // namespace

namespace Vek::driverfw
{
double SerialTransmissionDelay(const SerialLineSettings& line, int characters)
{
    if (line.baudRate == 0)
        return 0.0;
    double bits = 1.0 + line.dataBits;
    if (line.parity >= 1 && line.parity <= 4)
        bits += 1.0;
    bits += line.stopBits == 1 ? 1.5 : line.stopBits == 2 ? 2.0 : 1.0;
    const double millisecondsPerCharacter = 1000.0 / line.baudRate * bits;
    return characters * millisecondsPerCharacter / 1000.0;
}
} // namespace Vek::driverfw

CDrvInputTimetag::CDrvInputTimetag()
{
    std::memset(&m_record, 0, sizeof m_record);
}

bool CDrvInputTimetag::OnCmdInit(const CObsDefList& definitions, CIpcBufferClient* buffer)
{
    bool found = false;
    for (POSITION position = definitions.GetHeadPosition(); position && !found;)
    {
        const auto* definition = static_cast<const sObsDef*>(definitions.GetNext(position));
        if (definition->type != PPS_TIMETAG)
            continue;
        found = true;
        m_record.systemId = definition->systemId;
        m_record.id = definition->id;
        LONGLONG frequency = 0;
        m_record.frequency = QueryPerformanceFrequency(&frequency) ? frequency : 0;
    }
    if (!buffer || !found)
        return false;
    m_block = Vek::driverfw::AddChannelBlock(*buffer, BT_TIMETAG, 1, sizeof(sTimetagObsRecord));
    return m_block > 0;
}

bool CDrvInputTimetag::UpdateFromDecoder(ITimetagDecoder& decoder, double delay)
{
    if (decoder.GetTimeTagCount() == 0 || !decoder.IsTimeTagValid(0) || !std::isfinite(delay))
        return false;
    if (m_minimumInterval != 0.0)
    {
        const CVEKTime latest(SystemTimeToMjdTime(decoder.GetTimeTag(0)));
        const CVEKTime stored(SystemTimeToMjdTime(m_record.tag));
        if (latest.IsValid() && stored.IsValid())
        {
            const double since = latest - stored;
            if (std::fabs(since) <= MAX_REPEAT_SECONDS && since < m_minimumInterval)
                return false;
        }
    }
    const CString text = decoder.GetTimeTagText(0);
    const SYSTEMTIME tag = decoder.GetTimeTag(0);

    GetPpsTimeEx(&m_record.ppsTime, &m_record.counter, &m_record.frequency, &m_record.secondTime);
    m_record.counter -= DelayCounts(m_record.frequency, delay);
    MoveBack(m_record.secondTime, delay);
    MoveBack(m_record.ppsTime, delay);

    std::memset(m_record.text, 0, sizeof m_record.text);
    const auto length = static_cast<std::size_t>(text.GetLength());
    if (length > 0 && length < sizeof m_record.text)
        std::memcpy(m_record.text, text.GetString(), length);
    m_record.tag = tag;
    return true;
}

bool CDrvInputTimetag::UpdateWithTransmissionDelay(ITimetagDecoder& decoder,
                                                   const Vek::driverfw::SerialLineSettings& line, bool apply)
{
    double delay = 0.0;
    if (apply && decoder.GetTimeTagCount() > 0)
        delay = Vek::driverfw::SerialTransmissionDelay(line, decoder.GetTimeTagText(0).GetLength());
    return UpdateFromDecoder(decoder, delay);
}

bool CDrvInputTimetag::UpdateIpcBlock(CIpcBufferClient& buffer, const SYSTEMTIME& receiveTime,
                                      SYSTEMTIME& latestTime)
{
    return Vek::driverfw::WriteRecordsBlock(buffer, m_block, sizeof(sTimetagObsRecord), 1, receiveTime,
                                            latestTime,
                                            [this](CIpcBufferClient& client, CVEKTime& latest)
                                            {
                                                Vek::driverfw::RaiseLatestTime(latest, m_record.ppsTime);
                                                client.WriteRecord(m_block, 1, &m_record);
                                            });
}
