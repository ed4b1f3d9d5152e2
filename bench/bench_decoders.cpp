// Every keyword of the decoder table that has a decoder, stream or packetized: its sample message, one per
// datagram (a polled sensor's after its request), through the driver's own decode step of its row into a
// sink that counts them; MB/s of message bytes (bytes_per_second) and µs per message (per_msg). The rows
// come from the decoder table and the messages from the samples of the decoder tests, so a new decoder's
// sample is its row here.
#include "decoders/tests/DecoderSamples.h"
#include "driver/CountedDecoderFactory.h"
#include "driver/DecoderTypes.h"
#include "driver/PacketizedOptions.h"
#include "driver/StreamDecodeStep.h"
#include "driverfw/framing/CBaseDecoder.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using Vek::decoders::test::DecoderSample;
using Vek::driver::DecoderRow;

// Counts the hand-overs: every message the decode step passed.
class CountingSink : public Vek::obs::MessageSinkBase
{
public:
    void HandOver() override { ++handOvers; }

    int64_t handOvers = 0;
};

DecoderSample SampleOf(std::string_view keyword)
{
    for (DecoderSample& sample : Vek::decoders::test::DecoderSamples())
        if (sample.keyword == keyword)
            return sample;
    return {};
}

void DecodeStep(benchmark::State& state, const DecoderRow& row)
{
    const DecoderSample sample = SampleOf(row.keyword);
    if (sample.message.empty())
    {
        state.SkipWithError("no sample message for the keyword");
        return;
    }
    CountingSink sink;
    if (row.IsPacketized())
    {
        // Built as the driver builds it: its option map with the default settings, a decoder record of zeros.
        Vek::driver::DecoderOptions options;
        Vek::driver::WritePacketizedOptions(options, {});
        const std::vector<uint8_t> decoderRecord(3080, 0);
        const std::unique_ptr<CountedDecoder> packetized =
            MakeCountedDecoder(row.Number(), options, nullptr, decoderRecord.data());
        for (auto _ : state)
            Vek::driver::DecodePacketizedDatagram(*packetized, sample.message, sample.received, false, sink);
    }
    else
    {
        const Vek::decoders::test::SampleDefinitions definitions(sample.observations);
        Vek::driver::StreamDecoderSettings settings;
        settings.definitions = &definitions.List();
        // A polled sensor is asked again at once: each reply answers the request the driver's pass sent.
        settings.cycleInterval = -1.0;
        // Every datagram here has the same time: messages re-timed by bursts would wait for a burst to end.
        settings.noInterpolation = true;
        const std::unique_ptr<CBaseDecoder> decoder = Vek::driver::MakeStreamDecoder(row, settings);
        for (auto _ : state)
        {
            if (row.stream.poll)
                row.stream.poll(*decoder);
            Vek::driver::DecodeStreamDatagram(row, *decoder, sample.message, sample.received, {}, sink);
        }
    }
    if (sink.handOvers != state.iterations())
    {
        state.SkipWithError("a sample message was not handed over");
        return;
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(sample.message.size()));
    state.counters["bytes"] = static_cast<double>(sample.message.size());
    // Seconds per message of processor time, printed with its prefix (us per message).
    state.counters["per_msg"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The table is constant data, ready before any registration runs.
const bool kRegistered = []
{
    for (const DecoderRow& row : Vek::driver::DecoderTypes())
        if (row.HasStreamDecoder() || row.packetized.build)
            benchmark::RegisterBenchmark(("DecodeStep/" + std::string(row.keyword)).c_str(),
                                         [&row](benchmark::State& state) { DecodeStep(state, row); });
    return true;
}();
} // namespace
