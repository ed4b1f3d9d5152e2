#include "tools/replay/Capture.h"

#include "core/time/TimeConversions.h"
#include "core/time/VEKTime.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace Vek::tools
{
namespace
{
constexpr int64_t kMicrosecondsPerDay = 86'400'000'000;

uint64_t LittleEndian(const uint8_t* bytes, int count)
{
    uint64_t value = 0;
    for (int k = count - 1; k >= 0; --k)
        value = value << 8 | bytes[k];
    return value;
}

// Reads exactly count bytes; false when the stream ends before.
bool ReadExactly(std::istream& in, uint8_t* to, std::size_t count)
{
    in.read(reinterpret_cast<char*>(to), static_cast<std::streamsize>(count));
    return static_cast<std::size_t>(in.gcount()) == count;
}
} // namespace

SYSTEMTIME UnixMicrosecondsToSystemTime(int64_t microseconds)
{
    int64_t day = microseconds / kMicrosecondsPerDay;
    int64_t ofDay = microseconds % kMicrosecondsPerDay;
    if (ofDay < 0)
    {
        ofDay += kMicrosecondsPerDay;
        --day;
    }
    // Whole milliseconds, so that the seconds of the day convert without a rounding step below them.
    const double seconds = static_cast<double>(ofDay / 1000) / 1000.0;
    return TimeToSystemTime(
        CVEKTime(MjdTime{static_cast<int32_t>(VekTimeConstants::UnixEpochMjd + day), 0, seconds}));
}

std::vector<Datagram> ReadDatagramFile(std::istream& in)
{
    std::vector<Datagram> datagrams;
    uint64_t offset = 0;
    for (;;)
    {
        uint8_t header[12];
        in.read(reinterpret_cast<char*>(header), 1);
        if (in.gcount() == 0)
            return datagrams;
        if (!ReadExactly(in, header + 1, sizeof header - 1))
            throw CaptureError("record header cut short at offset " + std::to_string(offset));
        const auto count = static_cast<uint32_t>(LittleEndian(header, 4));
        if (count > kLargestDatagram)
            throw CaptureError("record at offset " + std::to_string(offset) + " announces " +
                               std::to_string(count) + " bytes, more than a datagram holds");
        Datagram datagram;
        datagram.time = UnixMicrosecondsToSystemTime(static_cast<int64_t>(LittleEndian(header + 4, 8)));
        datagram.bytes.resize(count);
        if (!ReadExactly(in, datagram.bytes.data(), count))
            throw CaptureError("record at offset " + std::to_string(offset) + " cut short");
        offset += sizeof header + count;
        datagrams.push_back(std::move(datagram));
    }
}

std::vector<uint8_t> DatagramRecord(const std::vector<uint8_t>& bytes, int64_t unixMicroseconds)
{
    std::vector<uint8_t> record;
    const auto count = static_cast<uint32_t>(bytes.size());
    for (int k = 0; k < 4; ++k)
        record.push_back(static_cast<uint8_t>(count >> (8 * k)));
    for (int k = 0; k < 8; ++k)
        record.push_back(static_cast<uint8_t>(static_cast<uint64_t>(unixMicroseconds) >> (8 * k)));
    record.insert(record.end(), bytes.begin(), bytes.end());
    return record;
}

std::vector<Datagram> ReadRawStream(std::istream& in, int chunkSize, int64_t startUnixSeconds,
                                    int intervalMilliseconds)
{
    if (chunkSize < 1 || static_cast<uint32_t>(chunkSize) > kLargestDatagram)
        throw CaptureError("chunk size must be 1 to " + std::to_string(kLargestDatagram));
    const std::vector<uint8_t> stream{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<Datagram> datagrams;
    int64_t micros = startUnixSeconds * 1'000'000;
    for (std::size_t at = 0; at < stream.size(); at += static_cast<std::size_t>(chunkSize))
    {
        const std::size_t end = std::min(stream.size(), at + static_cast<std::size_t>(chunkSize));
        datagrams.push_back({std::vector<uint8_t>(stream.begin() + static_cast<std::ptrdiff_t>(at),
                                                  stream.begin() + static_cast<std::ptrdiff_t>(end)),
                             UnixMicrosecondsToSystemTime(micros)});
        micros += int64_t{intervalMilliseconds} * 1000;
    }
    return datagrams;
}
} // namespace Vek::tools
