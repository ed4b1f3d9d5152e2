#include "decoders/ValdoDtmOutputBinaryDecoder.h"

#include "classicgeo/engine/GeodeticSetup.h"
#include "core/time/TimeConversions.h"
#include "core/time/VEKTime.h"
#include "driverfw/framing/ByteOrder.h"
#include "driverfw/framing/KeptCapacity.h"
#include "navmath/AngleNormalize.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>

namespace
{
constexpr uint8_t kStx = 2;
constexpr unsigned int kErrorSeverity = 4;
// What the chart datum answers for a point it cannot give a vertical reference.
constexpr double kNoVerticalReference = -999.0;
constexpr int kGrid = 1;
constexpr int kGeographic = 0;

// The chart datum of the survey's set-up at the start of the decoder record. Without a record, or with
// one that holds no survey datum (a driver given no geodesy), one that transforms nothing: a set-up of
// zeros would pass the grid values through as if they were radians.
CChartDatum ChartDatumOf(const uint8_t* decoderRecord)
{
    if (!decoderRecord)
        return CChartDatum();
    auto setup = std::make_unique<sGeodeticSetup>();
    std::memcpy(static_cast<void*>(setup.get()), decoderRecord, sizeof(sGeodeticSetup));
    if (!IsDatumIndexValid(*setup, 0))
        return CChartDatum();
    return CChartDatum(setup.get(), 0, -2);
}
} // namespace

ValdoDtmOutputBinaryDecoder::ValdoDtmOutputBinaryDecoder(Vek::Logging::ILogger* logger,
                                                         const uint8_t* decoderRecord)
    : m_logger(logger), m_chartDatum(ChartDatumOf(decoderRecord))
{
    Vek::obs::MultibeamSlot& slot = m_multibeamSlots[0];
    // The one system counts as updated at every hand-over, which follows only a decoded ping.
    slot.updated = true;
    slot.name = CString("1");
    slot.status = 2;
    slot.sampleRate = 0;
    slot.beamDataType = 1;
    SetDefaultPing();
}

std::unique_ptr<CountedDecoder> ValdoDtmOutputBinaryDecoder::Build(const std::map<std::string, std::string>&,
                                                                   Vek::Logging::ILogger* logger,
                                                                   const uint8_t* decoderRecord)
{
    return std::make_unique<ValdoDtmOutputBinaryDecoder>(logger, decoderRecord);
}

void ValdoDtmOutputBinaryDecoder::SetPacket(const char* data, int length)
{
    if (!data || length <= 0)
    {
        m_packet.clear();
        return;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    m_packet.assign(bytes, bytes + length);
}

void ValdoDtmOutputBinaryDecoder::Reset()
{
    Vek::framing::ClearKeepingBound(m_packet);
    SetDefaultPing();
    Vek::framing::ClearKeepingBound(m_multibeamSlots[0].beams);
}

bool ValdoDtmOutputBinaryDecoder::Decode(const SYSTEMTIME&, bool)
{
    SetDefaultPing();
    const bool parsed = Parse();
    m_packet.clear();
    return parsed;
}

void ValdoDtmOutputBinaryDecoder::SetDefaultPing()
{
    m_header = PingHeader{};
    Vek::obs::MultibeamSlot& slot = m_multibeamSlots[0];
    slot.beams.clear();
    slot.time = SYSTEMTIME{};
    slot.pingNumber = 0;
    m_posSlots[0] = Vek::obs::PosSlot{};
    m_navSlots[0] = Vek::obs::NavSlot{};
    m_vruSlots[0] = Vek::obs::VruSlot{};
}

namespace
{
// The header and beams of the ping the bytes begin with; 0 when they hold no header.
uint64_t AnnouncedLength(std::span<const uint8_t> bytes)
{
    const Vek::framing::FieldReader fields(bytes, false);
    if (!fields.Has(ValdoDtmOutputBinaryDecoder::kPingHeaderSize))
        return 0;
    return ValdoDtmOutputBinaryDecoder::kPingHeaderSize +
           uint64_t{ValdoDtmOutputBinaryDecoder::kBeamSize} * fields.U32(54);
}

// The bytes of a ping cut short by the start of a whole one that ends the packet; 0 for any other packet.
size_t CutPingLength(std::span<const uint8_t> packet)
{
    if (packet.empty() || packet[0] != kStx)
        return 0;
    const uint64_t announced = AnnouncedLength(packet);
    if (announced == packet.size())
        return 0;
    const size_t inside =
        announced == 0 ? packet.size() : static_cast<size_t>(std::min<uint64_t>(announced, packet.size()));
    for (size_t at = 1; at < inside; ++at)
        if (packet[at] == kStx && AnnouncedLength(packet.subspan(at)) == packet.size() - at)
            return at;
    return 0;
}
} // namespace

bool ValdoDtmOutputBinaryDecoder::Parse()
{
    // The cut one is counted, the whole one read.
    if (const size_t cut = CutPingLength(m_packet))
    {
        ++m_rejections.cut;
        m_rejections.refusedBytes += cut;
        m_packet.erase(m_packet.begin(), m_packet.begin() + static_cast<ptrdiff_t>(cut));
    }
    const Vek::framing::FieldReader packet(m_packet, false);
    if (m_packet.empty())
        return false;
    if (!packet.Has(kPingHeaderSize))
    {
        Log("Buffer too small for ping info, Size: " + std::to_string(packet.Size()) +
            " bytes. Expected: " + std::to_string(kPingHeaderSize));
        ++m_rejections.cut;
        m_rejections.refusedBytes += m_packet.size();
        return false;
    }
    if (packet.U8(0) != kStx)
    {
        Log("Invalid message STX.");
        m_rejections.garbageBytes += m_packet.size();
        return false;
    }
    PingHeader header;
    header.pingNumber = packet.I32(6);
    header.time = packet.F64(10);
    header.easting = packet.F64(18);
    header.northing = packet.F64(26);
    header.height = packet.F32(34);
    header.roll = packet.F32(38);
    header.pitch = packet.F32(42);
    header.heading = packet.F32(46);
    header.beamCount = packet.U32(54);
    const uint64_t expected = kPingHeaderSize + uint64_t{kBeamSize} * header.beamCount;
    if (packet.Size() < expected)
    {
        Log("Buffer too small for beam data, Size: " + std::to_string(packet.Size()) +
            " bytes. Expected: " + std::to_string(expected));
        ++m_rejections.cut;
        m_rejections.refusedBytes += m_packet.size();
        return false;
    }
    m_rejections.garbageBytes += packet.Size() - expected;
    m_header = header;
    m_multibeamSlots[0].pingNumber = header.pingNumber;
    Publish();
    // After the publication, whose transformation sets the grid convergence the beams are turned by.
    ReadBeams(packet);
    return true;
}

void ValdoDtmOutputBinaryDecoder::ReadBeams(const Vek::framing::FieldReader& packet)
{
    double scale = 1.0;
    if (const CDatumShift* shift = m_chartDatum.GetDatumShift(); shift && shift->GetScale() != 0.0)
        scale = shift->GetScale();
    const double a = NormalizeAngle360(m_header.heading - m_chartDatum.GetLastGridConvergence(0, false)) *
                     std::numbers::pi / 180.0;
    const double cosine = std::cos(a);
    const double sine = std::sin(a);
    std::vector<sEchoSounderBeamEntry>& beams = m_multibeamSlots[0].beams;
    beams.assign(m_header.beamCount, sEchoSounderBeamEntry{});
    size_t at = kPingHeaderSize;
    for (sEchoSounderBeamEntry& beam : beams)
    {
        beam.beamNumber = packet.I32(at);
        // Along the grid easting and northing.
        const double x = packet.F32(at + 4) / scale;
        const double y = packet.F32(at + 8) / scale;
        beam.value1 = x * cosine - y * sine;
        beam.value2 = x * sine + y * cosine;
        // Positive down.
        beam.value3 = -static_cast<double>(packet.F32(at + 12));
        beam.value4 = packet.F32(at + 16);
        beam.quality = packet.U8(at + 20);
        at += kBeamSize;
    }
}

void ValdoDtmOutputBinaryDecoder::Publish()
{
    const SYSTEMTIME time = TimeToSystemTime(CVEKTime(m_header.time));
    m_multibeamSlots[0].time = time;

    Vek::obs::PosSlot& position = m_posSlots[0];
    double point[3] = {m_header.easting, m_header.northing, m_header.height};
    // Where the chart datum has no vertical reference it leaves the point as it was: the ping then has
    // a plain horizontal position and no height, never the failure value as one.
    if (m_chartDatum.Transform(point, kGrid, kGeographic, 0, 0, 0) == kNoVerticalReference)
    {
        position.hasHeight = false;
        point[0] = m_header.easting;
        point[1] = m_header.northing;
        point[2] = 0.0;
        double change = 0.0;
        position.updated = m_chartDatum.TryTransform(point, kGrid, kGeographic, 0, 0, false, change);
        point[2] = 0.0;
    }
    else
        position.updated = true;
    if (position.updated)
    {
        m_chartDatum.GetGridConvergence(point, kGeographic, 0, false);
        position.latitude = point[0];
        position.longitude = point[1];
        position.height = point[2];
        position.time = time;
    }

    Vek::obs::NavSlot& heading = m_navSlots[0];
    heading.updated = true;
    heading.value = m_header.heading;
    heading.time = time;

    Vek::obs::VruSlot& motion = m_vruSlots[0];
    motion.updated = true;
    motion.hasRoll = true;
    motion.roll = m_header.roll;
    motion.hasPitch = true;
    motion.pitch = m_header.pitch;
    motion.time = time;
}

void ValdoDtmOutputBinaryDecoder::GetBeamXyz(int i, int j, int32_t& beamNumber, double& value1,
                                             double& value2, double& value3, double& value4, double& value5,
                                             uint8_t& quality)
{
    if (j < 0 || j >= GetBeamCount(i))
        throw std::out_of_range("ValdoDtmOutputBinaryDecoder: no beam " + std::to_string(j));
    MultibeamObsStore::GetBeamXyz(i, j, beamNumber, value1, value2, value3, value4, value5, quality);
}

void ValdoDtmOutputBinaryDecoder::Log(const std::string& text)
{
    if (m_logger)
        m_logger->log(kErrorSeverity, text);
}
