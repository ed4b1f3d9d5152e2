/*
 * Builds the bytes of one ensemble from the fields of a Pd0Ensemble. EncodePd0 makes one block per
 * id of the order list, then the header, whose offset table needs the finished blocks' sizes, and
 * last the checksum over all that comes before it. Pd0Velocity and Pd0Byte supply the cell values
 * a caller left out, so a test can compute the same numbers again instead of listing them.
 */
#include "decoders/tests/Pd0Encoder.h"

#include "core/encoding/crc.h"

namespace Vek::decoders::test
{
namespace
{
Bytes FixedLeader(const Pd0Ensemble& e)
{
    AnppData block(59);
    block.U16(0, 0x0000).U8(8, e.beams).U8(9, e.cells).U16(10, e.pings).U16(12, e.cellLength);
    block.U8(25, e.coordinates).U16(32, e.firstCell).U16(34, e.pulseLength).U8(58, e.beamAngle);
    // The fields are written at full size first, so that a shorter fixedLength cuts them off and a
    // longer one adds zero bytes.
    block.bytes.resize(e.fixedLength);
    return block.bytes;
}

Bytes VariableLeader(const Pd0Ensemble& e)
{
    AnppData block(65);
    block.U16(0, 0x0080).U16(2, e.ensemble).U8(11, e.ensembleHigh).U16(14, e.soundSpeed).U16(16, e.depth);
    block.U16(18, e.heading).U16(20, static_cast<uint16_t>(e.pitch)).U16(22, static_cast<uint16_t>(e.roll));
    block.U16(24, e.salinity).U16(26, static_cast<uint16_t>(e.temperature)).U8(31, e.headingStdDev);
    block.U8(32, e.pitchStdDev).U8(33, e.rollStdDev).U32(48, static_cast<uint32_t>(e.pressure));
    block.U32(52, e.pressureVariance);
    for (size_t i = 0; i < e.clock.size(); ++i)
        block.U8(57 + i, e.clock[i]);
    block.bytes.resize(e.variableLength);
    return block.bytes;
}

Bytes CellBlock(const Pd0Ensemble& e, uint16_t id)
{
    // Four values per cell, whatever e.beams says.
    const size_t values = size_t{e.cells} * 4;
    if (id == 0x0100)
    {
        AnppData block(2 + 2 * values);
        block.U16(0, id);
        for (size_t j = 0; j < values; ++j)
        {
            // A list that is too short is filled up from its end: value 5 is cell 1, beam 1, thus
            // -1000 + 37 + 5 = -958, at byte 12.
            const int16_t v = j < e.velocity.size()
                                  ? e.velocity[j]
                                  : Pd0Velocity(static_cast<int>(j / 4), static_cast<int>(j % 4));
            block.U16(2 + 2 * j, static_cast<uint16_t>(v));
        }
        return block.bytes;
    }
    const std::vector<uint8_t>& given = id == 0x0200   ? e.correlation
                                        : id == 0x0300 ? e.intensity
                                        : id == 0x0400 ? e.percentGood
                                                       : e.status;
    AnppData block(2 + values);
    block.U16(0, id);
    for (size_t j = 0; j < values; ++j)
        block.U8(2 + j,
                 j < given.size() ? given[j] : Pd0Byte(id, static_cast<int>(j / 4), static_cast<int>(j % 4)));
    return block.bytes;
}

} // namespace

int16_t Pd0Velocity(int k, int b)
{
    return static_cast<int16_t>(-1000 + 37 * k + 5 * b);
}

uint8_t Pd0Byte(uint16_t id, int k, int b)
{
    // The id's high byte sets the blocks apart: cell 1, beam 2 gives 85 for 0x0200 and 125 for
    // 0x0300. Sums above 255 wrap.
    return static_cast<uint8_t>((id >> 8) * 40 + 3 * k + b);
}

Bytes EncodePd0(const Pd0Ensemble& e)
{
    std::vector<Bytes> blocks;
    for (const uint16_t id : e.order)
    {
        if (id == 0x0000)
            blocks.push_back(FixedLeader(e));
        else if (id == 0x0080)
            blocks.push_back(VariableLeader(e));
        else if (id >= 0x0100 && id <= 0x0500 && (id & 0xFF) == 0)
            blocks.push_back(CellBlock(e, id));
        else
        {
            AnppData block(10);
            block.U16(0, id);
            blocks.push_back(block.bytes);
        }
    }
    const size_t headerLength = 6 + 2 * blocks.size();
    AnppData header(headerLength);
    header.U8(0, 0x7F).U8(1, 0x7F).U8(5, static_cast<uint8_t>(blocks.size()));
    size_t offset = headerLength;
    for (size_t i = 0; i < blocks.size(); ++i)
    {
        // The default ensemble gives the offsets 20, 79, 144, 170, 184, 198 and 212, and the
        // length 226, which leaves out the two checksum bytes.
        header.U16(6 + 2 * i, static_cast<uint16_t>(offset));
        offset += blocks[i].size();
    }
    header.U16(2, static_cast<uint16_t>(offset));
    Bytes ensemble = header.bytes;
    for (const Bytes& block : blocks)
        ensemble.insert(ensemble.end(), block.begin(), block.end());
    ensemble.resize(offset + 2);
    RefitPd0Checksum(ensemble);
    return ensemble;
}

void RefitPd0Checksum(Bytes& ensemble)
{
    // Needs at least two bytes. The last two are overwritten and not summed; the length field at
    // byte 2 stays as it is.
    const size_t length = ensemble.size() - 2;
    const uint16_t sum = Vek::encoding::ByteSum16(std::span<const uint8_t>(ensemble).first(length));
    ensemble[length] = static_cast<uint8_t>(sum & 0xFF);
    ensemble[length + 1] = static_cast<uint8_t>(sum >> 8);
}
} // namespace Vek::decoders::test
