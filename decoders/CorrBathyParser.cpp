#include "decoders/CorrBathyParser.h"

#include "decoders/WasspMessage.h"
#include "driverfw/framing/ByteOrder.h"
#include "navmath/CRotMat3D.h"

using Vek::framing::FieldReader;

bool CorrBathyParser::ParsePacket(std::span<const uint8_t> packet, SYSTEMTIME time, bool)
{
    m_beams.clear();
    m_entries.clear();
    m_bUpdated = false;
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
    m_beams.resize(static_cast<size_t>(count));
    for (size_t j = 0; j < m_beams.size(); ++j)
    {
        const size_t at = kHeaderLength + kBeamLength * j;
        m_beams[j] = Beam{f.F32(at + 4), f.F32(at + 8), f.F32(at + 12), f.F32(at + 20), f.U8(at + 24)};
    }
    m_entries.assign(m_beams.size(), sEchoSounderBeamEntry{});
    for (size_t j = 0; j < m_entries.size(); ++j)
    {
        sEchoSounderBeamEntry& e = m_entries[j];
        CorrBathyParser::GetBeamXyz(0, static_cast<int>(j), e.beamNumber, e.timeOffset, e.value1, e.value2,
                                    e.value3, e.value4, e.quality);
    }
    m_pingTime = time;
    m_bUpdated = true;
    return true;
}

void CorrBathyParser::Reset()
{
    m_header = Header{};
    m_beams.clear();
    m_entries.clear();
    m_pingTime = SYSTEMTIME{};
    m_bUpdated = false;
}

void CorrBathyParser::GetBeamXyz(int, int j, int32_t& beamNumber, double&, double& x, double& y, double& z,
                                 double& further, uint8_t& quality)
{
    if (j < 0 || static_cast<size_t>(j) >= m_beams.size())
        return;
    const Beam& beam = m_beams[static_cast<size_t>(j)];
    quality = beam.quality;
    if (beam.depth == 0.0f)
    {
        x = y = z = 0.0;
        return;
    }
    x = beam.x;
    y = beam.y;
    z = -(m_header.tide + beam.depth);
    CRotMat3D().RotateByAngles(x, y, z, 0.0, 0.0, m_header.gyro, 0, false);
    beamNumber = j + 1;
    further = beam.further;
}
