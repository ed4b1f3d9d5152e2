// Fuzz target of the MS1000 decoder over a stream of messages and loose bytes, cut into datagrams of a
// size the first byte sets: every decoded message lies inside what was received, its image line fills a
// line whose serialised form reads back alike, and every getter stays readable.
#include "decoders/MS1000Decoder.h"
#include "driverfw/framing/ByteOrder.h"
#include "fuzz/FuzzChunks.h"
#include "fuzz/FuzzEntry.h"
#include "obs/records/SidescanRecords.h"
#include "obs/sidescan/C6041SideScanLine.h"

#include <algorithm>
#include <vector>

using Vek::fuzz::Check;

namespace
{
void ReadEverything(CMS1000Decoder& decoder, size_t received)
{
    for (int i = -1; i <= 3; ++i)
    {
        decoder.GetNavObsName(i);
        decoder.GetNavObsValue(i);
        decoder.GetNavObsTime(i);
    }
    SYSTEMTIME time{};
    int32_t direction = 0;
    double angle = 0, range = 0, value = 0;
    uint8_t quality = 0;
    decoder.GetProfilerPoint(0, time, direction, angle, range, value, quality);
    Check(direction == 1 || direction == 2);
    Check(!(angle > 180.0) && !(angle < -180.0));

    C6041SideScanLine line;
    line.CreateChannels(2, 4);
    sSssBlockHeader header{};
    if (decoder.FillSidescanLine(header, line))
    {
        Check(line.Channels[0]->SampleCount <= received);
        std::vector<uint8_t> block(line.GetWriteSize());
        Check(line.Write(block) == block.size());
        Check(header.writtenSize == static_cast<int32_t>(block.size() + 8));
        C6041SideScanLine back;
        Check(back.Read(block));
        Check(back.Channels.size() == 2 && back.Channels[0]->SampleCount == line.Channels[0]->SampleCount);
    }
}

// Enough for several of the longest messages the fuzzer makes.
constexpr size_t kLongestStream = 32768;

// The stream the input describes. After its first byte the input is a list of pieces, each a length byte
// and that many bytes. An empty piece, or one that starts with a byte other than 0, gives its other bytes
// as they are; any other piece is the head of a message: its bytes over 4204 zeros, then as many data bytes
// as the data length at 104 says (at most 8192) and the trailer, the length at 12 unless byte 2 is odd. The
// fixed part beyond the head holds nothing the decoder reads, so the fuzzer need not carry it.
std::vector<uint8_t> Stream(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> stream;
    for (size_t at = 1; at < size;)
    {
        const size_t take = std::min<size_t>(data[at], size - at - 1);
        const uint8_t* piece = data + at + 1;
        at += 1 + take;
        if (take == 0 || piece[0] != 0)
        {
            stream.insert(stream.end(), piece + std::min<size_t>(take, 1), piece + take);
            continue;
        }
        std::vector<uint8_t> message(Vek::decoders::ms1000::kFixedPart, 0);
        std::copy_n(piece, take, message.begin());
        const auto u32 = [&message](size_t offset)
        { return Vek::framing::FieldReader(message, false).U32(offset); };
        const uint32_t dataLength = std::min<uint32_t>(u32(104), 8192);
        for (uint32_t i = 0; i < dataLength; ++i)
            message.push_back(static_cast<uint8_t>(i * 7));
        const uint32_t trailer = (message[2] & 1) == 0 ? u32(12) : u32(4);
        for (int i = 0; i < 4; ++i)
            message.push_back(static_cast<uint8_t>(trailer >> (8 * i)));
        stream.insert(stream.end(), message.begin(), message.end());
        if (stream.size() > kLongestStream)
            break;
    }
    return stream;
}
} // namespace

VEK_FUZZ_ENTRY(ms1000)(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::vector<uint8_t> stream = Stream(data, size);
    const size_t chunk = 64 + size_t{data[0]} * 64;
    CMS1000Decoder decoder;
    decoder.m_bValidateChecksum = data[0] % 3 != 0;
    SYSTEMTIME received{2024, 5, 3, 1, 0, 0, 2, 0};
    for (size_t at = 0; at < stream.size(); at += chunk)
    {
        const size_t take = std::min(chunk, stream.size() - at);
        decoder.AppendData(stream.data() + at, static_cast<int>(take));
        while (decoder.Decode(&received, (at / chunk) % 2 == 0))
        {
            ReadEverything(decoder, stream.size());
            decoder.ResetKeepingBytes();
        }
        Check(decoder.GetBytesToRead() >= 0);
    }
    return 0;
}
