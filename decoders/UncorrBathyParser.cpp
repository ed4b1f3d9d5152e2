#include "decoders/UncorrBathyParser.h"

#include "core/time/TimeConversions.h"
#include "core/time/TimeOfDayFields.h"
#include "core/time/VEKTime.h"
#include "decoders/WasspMessage.h"
#include "driverfw/framing/ByteOrder.h"

#include <algorithm>

using Vek::framing::FieldReader;

UncorrBathyParser::UncorrBathyParser()
{
    Reset();
}

CVEKTime UncorrBathyParser::TimeOf(const Header& header)
{
    const double seconds = header.timeOfDayMs * 0.001;
    if (!(seconds >= 0.0 && seconds < 86401.0))
        return CVEKTime();
    // A leap second's milliseconds run past the day's end: they are 23:59:60 and on.
    const int hours = std::min(23, static_cast<int>(seconds / 3600.0));
    const int minutes = std::min(59, static_cast<int>((seconds - hours * 3600.0) / 60.0));
    return Vek::core::CalendarTime(header.year, header.month, header.day, hours, minutes,
                                   seconds - hours * 3600.0 - minutes * 60.0);
}

bool UncorrBathyParser::ParsePacket(std::span<const uint8_t> packet, SYSTEMTIME time, bool useSensorTime)
{
    Vek::obs::MultibeamSlot& slot = m_multibeamSlots[0];
    slot.beams.clear();
    slot.updated = false;
    if (packet.size() < kHeaderLength || Vek::decoders::wassp::TypeOf(packet) != "GENBATHY")
        return false;
    const FieldReader f(packet, false);
    const int32_t count = f.I32(48);
    // A count the message cannot hold (a negative one included) makes it no ping at all rather than an
    // earlier ping's header with no beams.
    if (count <= 0 ||
        packet.size() < kHeaderLength + kBeamLength * static_cast<uint64_t>(count) + kTrailerLength)
        return false;
    const Header header{f.F64(20), f.U8(28), f.U8(29), f.U16(30), f.I32(32), count, f.F32(56), f.F32(84)};
    // A ping timed by a day or a time of day that names none would be stamped on another day.
    if (useSensorTime && !TimeOf(header).IsValid())
        return false;
    m_header = header;
    slot.beams.assign(static_cast<size_t>(count), sEchoSounderBeamEntry{});
    for (size_t j = 0; j < slot.beams.size(); ++j)
    {
        const size_t at = kHeaderLength + kBeamLength * j;
        sEchoSounderBeamEntry& beam = slot.beams[j];
        beam.beamNumber = static_cast<int32_t>(j + 1);
        beam.value1 = f.F32(at) * 0.5 / m_header.sampleRate;
        beam.value3 = -f.F32(at + 4);
        beam.value4 = f.F32(at + 12);
        beam.quality = static_cast<uint8_t>(f.U8(at + 8) & 3);
    }
    if (!useSensorTime)
    {
        m_header.day = static_cast<uint8_t>(time.wDay);
        m_header.month = static_cast<uint8_t>(time.wMonth);
        m_header.year = time.wYear;
        m_header.timeOfDayMs =
            ((time.wHour * 60.0 + time.wMinute) * 60.0 + time.wSecond) * 1000.0 + time.wMilliseconds;
    }
    StoreHeader();
    slot.updated = true;
    return true;
}

void UncorrBathyParser::Reset()
{
    m_header = Header{};
    m_multibeamSlots[0] = Vek::obs::MultibeamSlot{};
    m_multibeamSlots[0].name = CString("1");
    StoreHeader();
}

void UncorrBathyParser::StoreHeader()
{
    Vek::obs::MultibeamSlot& slot = m_multibeamSlots[0];
    slot.time = TimeToSystemTime(TimeOf(m_header));
    slot.pingNumber = m_header.pingNumber;
    slot.soundVelocity = m_header.soundVelocity;
}
