#include "decoders/tests/DtmEncoder.h"

#include "classicgeo/engine/GeodeticSetup.h"
#include "classicgeo/tests/SurveyHeaderList.h"

#include <array>
#include <bit>
#include <cstring>
#include <memory>

namespace Vek::decoders::test
{
namespace
{
template <class T> void Put(Bytes& bytes, size_t offset, T value)
{
    const auto raw = std::bit_cast<std::array<uint8_t, sizeof(T)>>(value);
    // Little-endian on the wire whatever the host.
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[offset + i] = std::endian::native == std::endian::little ? raw[i] : raw[sizeof(T) - 1 - i];
}
} // namespace

Bytes EncodeDtmPing(const DtmPing& ping)
{
    Bytes bytes(58 + 22 * ping.beams.size());
    bytes[0] = ping.stx;
    Put(bytes, 6, ping.pingNumber);
    Put(bytes, 10, ping.time);
    Put(bytes, 18, ping.easting);
    Put(bytes, 26, ping.northing);
    Put(bytes, 34, ping.height);
    Put(bytes, 38, ping.roll);
    Put(bytes, 42, ping.pitch);
    Put(bytes, 46, ping.heading);
    Put(bytes, 54, static_cast<uint32_t>(ping.beamCount < 0 ? ping.beams.size() : ping.beamCount));
    size_t at = 58;
    for (const DtmBeam& beam : ping.beams)
    {
        Put(bytes, at, beam.number);
        Put(bytes, at + 4, beam.x);
        Put(bytes, at + 8, beam.y);
        Put(bytes, at + 12, beam.depth);
        Put(bytes, at + 16, beam.further);
        bytes[at + 20] = beam.quality;
        at += 22;
    }
    return bytes;
}

Bytes DtmDecoderRecord(int geoidModelId)
{
    Vek::TestSupport::Header header;
    header.Datum(1, "WGS 84", "WGS 84", 6378137.0, 298.257223563);
    header.Utm(3.0);
    auto setup = std::make_unique<sGeodeticSetup>();
    Bytes record(3080);
    if (BuildGeodeticSetup(setup.get(), &header, nullptr, 0) != 1)
        return record;
    setup->chartDatumSelection.geoidModelId = geoidModelId;
    std::memcpy(record.data(), setup.get(), sizeof(sGeodeticSetup));
    return record;
}
} // namespace Vek::decoders::test
