// Fuzz target of side-scan lines built from other records: a two-sided sonar ping record, and a multibeam
// image whose angles and ranges come from a multibeam ping. Every line built keeps its sample counts, has
// ranges that are numbers, and writes and reads back.
#include "FuzzChunks.h"
#include "fuzz/FuzzEntry.h"
#include "obs/sidescan/C6041SideScanLine.h"
#include "obs/sidescan/CMBEImage.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace
{
using Vek::fuzz::Check;

void CheckLine(C6041SideScanLine& line)
{
    for (const auto& channel : line.Channels)
    {
        Check(channel->Samples.GetSize() == channel->SampleCount);
        Check(!std::isnan(channel->RangeM));
    }
    std::vector<uint8_t> written(line.GetWriteSize());
    Check(line.Write(written) == written.size());
    C6041SideScanLine again;
    Check(again.Read(written));
}

// The input's bytes over and over, for the beams' settings and samples.
class Cycle
{
public:
    explicit Cycle(std::span<const uint8_t> bytes) : m_bytes(bytes) {}

    uint8_t Next() { return m_bytes.empty() ? 0 : m_bytes[m_at++ % m_bytes.size()]; }

private:
    std::span<const uint8_t> m_bytes;
    std::size_t m_at = 0;
};
} // namespace

// Bytes 0 and 1: the image's beam count and the angle offset; then the ping header and its beam records.
VEK_FUZZ_ENTRY(sidescan_build)(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    C6041SideScanLine fromRecord;
    if (fromRecord.ReadSonarRecord(bytes))
        CheckLine(fromRecord);
    if (size < 2)
        return 0;

    const std::span<const uint8_t> ping = bytes.subspan(2);
    const std::span<const uint8_t> header =
        ping.first(std::min<std::size_t>(ping.size(), CMBEImage::PING_HEADER_SIZE));
    const std::span<const uint8_t> records = ping.subspan(header.size());
    CMBEImage image;
    if (header.size() == CMBEImage::PING_HEADER_SIZE)
        image.PingNumber = static_cast<uint32_t>(header[72] | header[73] << 8 | header[74] << 16) |
                           static_cast<uint32_t>(header[75]) << 24;
    image.SetBeamCount(data[0] % 48);
    Cycle cycle(records);
    for (std::size_t i = 0; i < image.GetBeamCount(); ++i)
    {
        CBeamImage& beam = image.GetBeam(i);
        beam.BeamNumber = cycle.Next() % 64;
        beam.ReverseOrder = cycle.Next() & 1;
        beam.DetectIndex = static_cast<int8_t>(cycle.Next());
        std::vector<WORD> samples(cycle.Next() % 64);
        for (WORD& sample : samples)
            sample = static_cast<WORD>(cycle.Next() << 8 | cycle.Next());
        beam.SampleCount = static_cast<int8_t>(cycle.Next());
        beam.SetSamples(static_cast<int64_t>(samples.size()), samples);
    }
    if (image.AssignFromPing(header, records, static_cast<int8_t>(data[1])))
        for (const auto& beam : image.Beams)
            Check(std::isfinite(beam->Range) && std::isfinite(beam->Angle) && std::isfinite(beam->BeamValue));
    image.InterpolateMissingBeams();
    double bounds[4];
    image.GetBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
    for (const double bound : bounds)
        Check(std::isfinite(bound));
    for (const int method : {0, 1, 2})
    {
        C6041SideScanLine line;
        Check(line.BuildFromBeamImage(&image, method));
        CheckLine(line);
    }
    return 0;
}
