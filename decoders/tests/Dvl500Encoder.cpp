/*
 * Writes DVL-500 records in two steps: a track or profile encoder lays out the data at fixed
 * offsets, and EncodeDvlRecord then puts the checksummed header in front of it. Profile cell
 * values come from small formulas of beam and cell, which a test can call again to know what to
 * expect from a decoder.
 */
#include "decoders/tests/Dvl500Encoder.h"

#include "core/encoding/crc.h"

#include <bit>

namespace Vek::decoders::test
{
namespace
{
// Four floats lie back to back, so offset 36 fills bytes 36 to 51.
void Floats(AnppData& data, size_t offset, const std::array<float, 4>& values)
{
    for (size_t i = 0; i < values.size(); ++i)
        data.F32(offset + 4 * i, values[i]);
}
} // namespace

Bytes EncodeDvlRecord(uint8_t id, const Bytes& data)
{
    AnppData header(10);
    header.U8(0, 0xA5).U8(1, 10).U8(2, id).U8(3, 0x10).U16(4, static_cast<uint16_t>(data.size()));
    header.U16(6, Vek::encoding::NortekChecksum(data));
    // This must come last: it covers the first eight header bytes, including the size and the data
    // checksum just written.
    header.U16(8, Vek::encoding::NortekChecksum(std::span<const uint8_t>(header.bytes).first(8)));
    return Join({header.bytes, data});
}

Bytes EncodeDvlTrack(const DvlTrack& t)
{
    // Offsets 116 to 131 and 196 to 211 are among those not set here; they still count towards the
    // fixed size.
    AnppData data(212);
    for (size_t i = 0; i < t.clock.size(); ++i)
        data.U8(6 + i, t.clock[i]);
    data.U16(12, t.hundredMicroseconds).U32(20, t.status).F32(24, t.soundSpeed).F32(28, t.temperature);
    data.F32(32, t.pressure);
    Floats(data, 36, t.beamVelocity);
    Floats(data, 52, t.beamDistance);
    Floats(data, 68, t.beamFom);
    Floats(data, 84, t.beamDt1);
    Floats(data, 100, t.beamDt2);
    Floats(data, 132, t.velocity);
    Floats(data, 148, t.fom);
    Floats(data, 164, t.dt1);
    Floats(data, 180, t.dt2);
    return data.bytes;
}

int16_t DvlVelocity(int b, int k)
{
    // Beam 1, cell 2 gives 2020 while beam 2, cell 1 gives 3010, so swapped indices show up.
    return static_cast<int16_t>(1000 * (b + 1) + 10 * k);
}

uint8_t DvlAmplitude(int b, int k)
{
    return static_cast<uint8_t>(60 + 4 * b + k);
}

uint8_t DvlCorrelation(int b, int k)
{
    // Values repeat across beams: beam 0, cell 2 and beam 1, cell 0 both give 88.
    return static_cast<uint8_t>(90 - 2 * b - k);
}

Bytes EncodeDvlProfile(const DvlProfile& p)
{
    AnppData fixed(76);
    fixed.U8(1, 76).U16(2, p.configuration);
    for (size_t i = 0; i < p.clock.size(); ++i)
        fixed.U8(8 + i, p.clock[i]);
    fixed.U16(14, p.hundredMicroseconds).U16(16, p.soundSpeed).U16(18, static_cast<uint16_t>(p.temperature));
    fixed.U32(20, p.pressure).U16(24, p.heading).U16(26, static_cast<uint16_t>(p.pitch));
    fixed.U16(28, static_cast<uint16_t>(p.roll));
    // One word packs three fields: cells must stay below 1024, coordinates below 4 and beams below
    // 16, or they spill into each other. The defaults 3, 1 and 4 give 0x4403.
    fixed.U16(30, static_cast<uint16_t>(p.cells | p.coordinates << 10 | p.beams << 12));
    fixed.U16(32, p.cellSize).U16(34, p.blanking).U16(38, p.battery);
    for (size_t i = 0; i < 3; ++i)
    {
        fixed.U16(40 + 2 * i, static_cast<uint16_t>(p.magnetometer[i]));
        fixed.U16(46 + 2 * i, static_cast<uint16_t>(p.accelerometer[i]));
    }
    fixed.U8(58, static_cast<uint8_t>(p.velocityScaling)).U32(68, p.status).U32(72, p.ensemble);
    Bytes data = fixed.bytes;
    const size_t count = static_cast<size_t>(p.beams * p.cells);
    if (p.configuration & 0x20)
    {
        AnppData block(2 * count);
        for (int b = 0; b < p.beams; ++b)
            for (int k = 0; k < p.cells; ++k)
                block.U16(2 * static_cast<size_t>(b * p.cells + k), static_cast<uint16_t>(DvlVelocity(b, k)));
        data = Join({data, block.bytes});
    }
    // Amplitudes for every beam precede the correlations; a block whose bit is clear takes no
    // space, so later blocks move up.
    for (const uint16_t bit : {uint16_t{0x40}, uint16_t{0x80}})
    {
        if ((p.configuration & bit) == 0)
            continue;
        AnppData block(count);
        for (int b = 0; b < p.beams; ++b)
            for (int k = 0; k < p.cells; ++k)
                block.U8(static_cast<size_t>(b * p.cells + k),
                         bit == 0x40 ? DvlAmplitude(b, k) : DvlCorrelation(b, k));
        data = Join({data, block.bytes});
    }
    if (p.configuration & 0x100)
    {
        AnppData block(8);
        block.F32(0, p.altimeterDistance).U16(4, p.altimeterQuality).U16(6, p.altimeterStatus);
        data = Join({data, block.bytes});
    }
    // The 0x400 block goes before the 0x200 one, so block order does not follow bit order. With
    // the default configuration the data is 76 + 24 + 12 + 12 + 8 + 20 + 10 = 162 bytes.
    if (p.configuration & 0x400)
    {
        AnppData block(20);
        block.F32(0, p.astDistance).U16(4, p.astQuality).U16(6, static_cast<uint16_t>(p.astOffset));
        block.F32(8, p.astPressure);
        data = Join({data, block.bytes});
    }
    if (p.configuration & 0x200)
    {
        AnppData block(10);
        block.U32(0, p.rawSamples)
            .U16(4, p.rawSampleDistance)
            .U16(6, static_cast<uint16_t>(p.rawFirstSample));
        data = Join({data, block.bytes});
    }
    return data;
}
} // namespace Vek::decoders::test
