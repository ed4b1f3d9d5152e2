/*
 * Builds byte images that feed the DTM decoder: one ping with chosen values, and the geodetic
 * record the decoder is set up from. Each ping field is stored at a fixed offset, so the caller's
 * struct alone decides the packet.
 */
#include "decoders/tests/DtmEncoder.h"
#include "decoders/tests/WireBytes.h"

#include "classicgeo/engine/GeodeticSetup.h"
#include "classicgeo/tests/SurveyHeaderList.h"

#include <array>
#include <bit>
#include <cstring>
#include <memory>

namespace Vek::decoders::test
{
Bytes EncodeDtmPing(const DtmPing& ping)
{
    // Bytes that no line below sets stay zero, such as 1 to 5, 50 to 53 and the last of each beam.
    Bytes bytes(58 + 22 * ping.beams.size());
    bytes[0] = ping.stx;
    PutLittleValue(bytes, 6, ping.pingNumber);
    PutLittleValue(bytes, 10, ping.time);
    PutLittleValue(bytes, 18, ping.easting);
    PutLittleValue(bytes, 26, ping.northing);
    PutLittleValue(bytes, 34, ping.height);
    PutLittleValue(bytes, 38, ping.roll);
    PutLittleValue(bytes, 42, ping.pitch);
    PutLittleValue(bytes, 46, ping.heading);
    // Any negative count means the true one; 0 is sent as 0, even with beams following.
    PutLittleValue(bytes, 54, static_cast<uint32_t>(ping.beamCount < 0 ? ping.beams.size() : ping.beamCount));
    size_t at = 58;
    for (const DtmBeam& beam : ping.beams)
    {
        PutLittleValue(bytes, at, beam.number);
        PutLittleValue(bytes, at + 4, beam.x);
        PutLittleValue(bytes, at + 8, beam.y);
        PutLittleValue(bytes, at + 12, beam.depth);
        PutLittleValue(bytes, at + 16, beam.further);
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
    // A failed build yields an all-zero record, not an error.
    if (BuildGeodeticSetup(setup.get(), &header, nullptr, 0) != 1)
        return record;
    // Set after the build, directly in the finished setup.
    setup->chartDatumSelection.geoidModelId = geoidModelId;
    std::memcpy(record.data(), setup.get(), sizeof(sGeodeticSetup));
    return record;
}
} // namespace Vek::decoders::test
