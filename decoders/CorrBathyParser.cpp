/*
 * Checks one CORBATHY packet, keeps its header and converts its beams into the single multibeam
 * slot, from which the getters answer. ParsePacket withdraws the previous ping before checking
 * anything, and marks the slot updated only once it is completely filled. Entry depends on the
 * stored header, so the header must be set before the beams.
 */
#include "decoders/CorrBathyParser.h"

#include "decoders/WasspMessage.h"
#include "driverfw/framing/ByteOrder.h"
#include "navmath/CRotMat3D.h"

using Vek::framing::FieldReader;

CorrBathyParser::CorrBathyParser()
{
    Reset();
}

bool CorrBathyParser::ParsePacket(std::span<const uint8_t> packet, SYSTEMTIME time, bool)
{
    Vek::obs::MultibeamSlot& slot = m_multibeamSlots[0];
    slot.beams.clear();
    slot.updated = false;
    if (packet.size() < kHeaderLength || Vek::decoders::wassp::TypeOf(packet) != "CORBATHY")
        return false;
    const FieldReader f(packet, false);
    const int32_t count = f.I32(28);
    // A count the message cannot hold (a negative one included) makes it no ping: its header is not
    // taken either, so an earlier ping's values are never reported as a new one.
    if (count <= 0 ||
        packet.size() < kHeaderLength + kBeamLength * static_cast<uint64_t>(count) + kTrailerLength)
        return false;
    m_header =
        Header{count, f.I32(32), f.F64(36), f.F64(44), f.F32(52), f.F32(56), f.F32(60), f.F32(64), f.F32(72)};
    slot.beams.resize(static_cast<size_t>(count));
    for (size_t j = 0; j < slot.beams.size(); ++j)
    {
        const size_t at = kHeaderLength + kBeamLength * j;
        slot.beams[j] =
            Entry(Beam{f.F32(at + 4), f.F32(at + 8), f.F32(at + 12), f.F32(at + 20), f.U8(at + 24)}, j);
    }
    slot.pingNumber = m_header.pingNumber;
    slot.time = time;
    slot.updated = true;
    return true;
}

void CorrBathyParser::Reset()
{
    m_header = Header{};
    Vek::obs::MultibeamSlot& slot = m_multibeamSlots[0];
    slot = Vek::obs::MultibeamSlot{};
    slot.name = CString("1");
    slot.status = 2;
    slot.sampleRate = 0;
    slot.beamDataType = 1;
}

sEchoSounderBeamEntry CorrBathyParser::Entry(const Beam& beam, size_t j) const
{
    sEchoSounderBeamEntry e{};
    e.quality = beam.quality;
    // A beam without a sounding keeps beam number 0, which tells it from the soundings.
    if (beam.depth == 0.0f)
        return e;
    double x = beam.x;
    double y = beam.y;
    // Height is positive upwards: depth 20 with tide 1.5 gives -21.5.
    double z = -(m_header.tide + beam.depth);
    CRotMat3D().RotateByAngles(x, y, z, 0.0, 0.0, m_header.gyro, 0, false);
    // Numbered from 1, which leaves 0 free for beams without a sounding.
    e.beamNumber = static_cast<int32_t>(j + 1);
    e.value1 = x;
    e.value2 = y;
    e.value3 = z;
    e.value4 = beam.further;
    return e;
}

// An index out of range leaves the outputs untouched, and the unnamed one is never written, so
// callers must initialise them.
void CorrBathyParser::GetBeamXyz(int i, int j, int32_t& beamNumber, double&, double& x, double& y, double& z,
                                 double& further, uint8_t& quality)
{
    const std::span<const sEchoSounderBeamEntry> beams = MultibeamSlotAt(i).beams;
    if (j < 0 || static_cast<size_t>(j) >= beams.size())
        return;
    const sEchoSounderBeamEntry& e = beams[static_cast<size_t>(j)];
    quality = e.quality;
    x = e.value1;
    y = e.value2;
    z = e.value3;
    // Here beamNumber and further keep the caller's values.
    if (e.beamNumber == 0)
        return;
    beamNumber = e.beamNumber;
    further = e.value4;
}
