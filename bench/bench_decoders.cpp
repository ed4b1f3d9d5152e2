// Every keyword of the decoder table that has a decoder, stream or packetized: its sample message, one per
// datagram (a polled sensor's after its request), through the driver's own decode step of its row into a
// sink that counts them; MB/s of message bytes (bytes_per_second) and µs per message (per_msg). The rows
// come from the decoder table and the messages from the samples of the decoder tests, so a new decoder's
// sample is its row here.
// DecodeAndRead/<keyword> also reads, of every position, navigation value, motion and USBL target a message
// updated, what the driver's channels read of it and as they read it (the updated slots walked one call
// each, a slot's values in one call, and its name unless the channel finds the observation by its name),
// so that a decoder that fills its slots or makes its names on the first read is timed with that work.
// Every multibeam format's ping of 1,600 beams, decoded once, then written through the multibeam channel into
// the output buffer (PingThroughChannel/<keyword>), with memcpy of the same bytes timed in the same row
// (x_memcpy: the row's time over memcpy's).
#include "core/time/TimeConversions.h"
#include "core/time/VEKTime.h"
#include "database/lists/ObsDefList.h"
#include "decoders/tests/DecoderSamples.h"
#include "decoders/tests/DtmEncoder.h"
#include "decoders/tests/Mb1Encoder.h"
#include "decoders/tests/PicoPingEncoder.h"
#include "decoders/tests/PingDspEncoder.h"
#include "decoders/tests/WasspEncoder.h"
#include "driver/CountedDecoderFactory.h"
#include "driver/DecoderTypes.h"
#include "driver/PacketizedOptions.h"
#include "driver/StreamDecodeStep.h"
#include "driverfw/channels/CDrvInputMultibeamX.h"
#include "driverfw/framing/CBaseDecoder.h"
#include "ipc/IpcBufferClient.h"
#include "obs/interfaces/IMultibeamDecoder.h"
#include "obs/interfaces/INavObsDecoder.h"
#include "obs/interfaces/IPosObsDecoder.h"
#include "obs/interfaces/IUsblTargetDecoder.h"
#include "obs/interfaces/IVruObsDecoder.h"
#include "testsupport/ListBuilders.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <string>
#include <time.h>
#include <unistd.h>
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

// Counts the hand-overs and reads what the channels read of every updated observation, as they read it.
class ReadingSink : public CountingSink
{
public:
    void Position(IPosObsDecoder& decoder) override
    {
        const bool byName = !decoder.UsesNameLookup();
        for (int i = decoder.NextUpdatedPosObs(0); i >= 0; i = decoder.NextUpdatedPosObs(i + 1))
        {
            if (byName)
                Keep(decoder.GetPosObsName(i));
            PosObsValues values;
            decoder.GetPosObsValues(i, values);
            benchmark::DoNotOptimize(values);
        }
    }
    void Navigation(INavObsDecoder& decoder) override
    {
        const bool byName = !decoder.UsesNameLookup();
        for (int i = decoder.NextUpdatedNavObs(0); i >= 0; i = decoder.NextUpdatedNavObs(i + 1))
        {
            if (byName)
                Keep(decoder.GetNavObsName(i));
            NavObsValues values;
            decoder.GetNavObsValues(i, values);
            benchmark::DoNotOptimize(values);
        }
    }
    void Motion(IVruObsDecoder& decoder) override
    {
        for (int i = decoder.NextUpdatedVruObs(0); i >= 0; i = decoder.NextUpdatedVruObs(i + 1))
        {
            Keep(decoder.GetVruObsName(i));
            VruObsValues values;
            decoder.GetVruObsValues(i, values);
            benchmark::DoNotOptimize(values);
        }
    }
    void UsblTarget(IUsblTargetDecoder& decoder) override
    {
        for (int i = decoder.NextUpdatedUsblTarget(0); i >= 0; i = decoder.NextUpdatedUsblTarget(i + 1))
        {
            Keep(decoder.GetUsblTargetName(i));
            UsblTargetValues values;
            decoder.GetUsblTargetValues(i, values);
            benchmark::DoNotOptimize(values);
        }
    }

private:
    static void Keep(const CString& name) { benchmark::DoNotOptimize(name.GetLength()); }
};

DecoderSample SampleOf(std::string_view keyword)
{
    for (DecoderSample& sample : Vek::decoders::test::DecoderSamples())
        if (sample.keyword == keyword)
            return sample;
    return {};
}

// A row's decoder, built as the driver builds it, and one datagram at a time through the row's decode step.
class RowDecoder
{
public:
    RowDecoder(const DecoderRow& row, const std::vector<Vek::decoders::test::SampleObservation>& observations)
        : m_row(row), m_definitions(observations)
    {
        if (row.IsPacketized())
        {
            // Its option map with the default settings, a decoder record of zeros.
            Vek::driver::DecoderOptions options;
            Vek::driver::WritePacketizedOptions(options, {});
            const std::vector<uint8_t> decoderRecord(3080, 0);
            m_packetized = MakeCountedDecoder(row.Number(), options, nullptr, decoderRecord.data());
            return;
        }
        Vek::driver::StreamDecoderSettings settings;
        settings.definitions = &m_definitions.List();
        // A polled sensor is asked again at once: each reply answers the request the driver's pass sent.
        settings.cycleInterval = -1.0;
        // Every datagram here has the same time: messages re-timed by bursts would wait for a burst to end.
        settings.noInterpolation = true;
        m_stream = Vek::driver::MakeStreamDecoder(m_row, settings);
    }

    void Decode(std::span<const uint8_t> datagram, const SYSTEMTIME& received, Vek::obs::IMessageSink& sink)
    {
        if (m_packetized)
        {
            Vek::driver::DecodePacketizedDatagram(*m_packetized, datagram, received, false, sink);
            return;
        }
        if (m_row.stream.poll)
            m_row.stream.poll(*m_stream, CVEKTime(SystemTimeToMjdTime(received)));
        Vek::driver::DecodeStreamDatagram(m_row, *m_stream, datagram, received, {}, sink);
    }

private:
    const DecoderRow& m_row;
    const Vek::decoders::test::SampleDefinitions m_definitions;
    std::unique_ptr<CountedDecoder> m_packetized;
    std::unique_ptr<CBaseDecoder> m_stream;
};

template <class Sink> void DecodeStep(benchmark::State& state, const DecoderRow& row)
{
    const DecoderSample sample = SampleOf(row.keyword);
    if (sample.message.empty())
    {
        state.SkipWithError("no sample message for the keyword");
        return;
    }
    Sink sink;
    RowDecoder decoder(row, sample.observations);
    for (auto _ : state)
        decoder.Decode(sample.message, sample.received, sink);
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

// Keeps the multibeam interface of the last message handed over.
class MultibeamSink : public Vek::obs::MessageSinkBase
{
public:
    void Multibeam(IMultibeamDecoder& decoder) override { multibeam = &decoder; }

    IMultibeamDecoder* multibeam = nullptr;
};

constexpr int kBeams = 1600;

using Vek::decoders::test::Bytes;

// A ping of kBeams beams in each multibeam format, spread over the format's heads.
struct BigPing
{
    const char* keyword;
    std::function<Bytes()> encode;
};

const BigPing kBigPings[] = {
    {"WASSP",
     []
     {
         Vek::decoders::test::WasspUncorrectedPing ping;
         ping.beams.resize(kBeams);
         return Vek::decoders::test::EncodeWasspUncorrectedPing(ping);
     }},
    {"WASSP_X230",
     []
     {
         Vek::decoders::test::WasspCorrectedPing ping;
         ping.beams.resize(kBeams);
         return Vek::decoders::test::EncodeWasspCorrectedPing(ping);
     }},
    {"WASSP_F",
     []
     {
         Vek::decoders::test::WasspFPing ping;
         ping.beams.resize(kBeams);
         return Vek::decoders::test::EncodeWasspF(ping);
     }},
    {"MB1",
     []
     {
         Vek::decoders::test::Mb1Message message;
         message.angleA.resize(kBeams, 0.25f);
         message.angleB.resize(kBeams, 0.01f);
         message.travelTime.resize(kBeams, 2000.0f);
         message.quality.resize(kBeams, 300.0f);
         return Vek::decoders::test::EncodeMb1(message);
     }},
    {"PINGDSP",
     []
     {
         Vek::decoders::test::PingDspPing ping;
         for (auto& head : ping.bathyBeams)
             head.resize(kBeams / 2, {100.0f, 0.5f, 3000.0f});
         return Vek::decoders::test::EncodePingDsp(ping);
     }},
    {"PICOSONAR_MBES",
     []
     {
         Vek::decoders::test::PicoPing ping;
         ping.ranges.resize(kBeams, 0.9f);
         ping.qualities.resize(kBeams, 2);
         return Vek::decoders::test::EncodePicoPing(ping);
     }},
    {"VALDO_DTM_BINARY",
     []
     {
         Vek::decoders::test::DtmPing ping;
         ping.beams.resize(kBeams, {1, 1.0f, 0.0f, 5.0f, 0.5f, 3});
         return Vek::decoders::test::EncodeDtmPing(ping);
     }},
};

// Processor seconds of this thread, as the rows' CPU column counts them: a loaded machine's waits count not.
double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Processor seconds per copy of bytes bytes by memcpy.
double MemcpySeconds(size_t bytes)
{
    std::vector<char> from(bytes, 1);
    std::vector<char> to(bytes);
    constexpr int kCopies = 20000;
    const double start = ThreadSeconds();
    for (int k = 0; k < kCopies; ++k)
    {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::ClobberMemory();
    }
    return (ThreadSeconds() - start) / kCopies;
}

void PingThroughChannel(benchmark::State& state, const DecoderRow& row, const BigPing& big)
{
    const Bytes message = big.encode();
    const DecoderSample sample = SampleOf(row.keyword);
    MultibeamSink sink;
    RowDecoder decoder(row, sample.observations);
    decoder.Decode(message, sample.received, sink);
    IMultibeamDecoder* multibeam = sink.multibeam;
    if (!multibeam)
    {
        state.SkipWithError("the ping was not handed over");
        return;
    }
    // A head for every system the ping updated, by its name.
    CObsDefList definitions;
    size_t bytes = 0;
    int beams = 0;
    for (int i = 0; i < multibeam->GetMultibeamSystemCount(); ++i)
        if (multibeam->IsMultibeamUpdated(i))
        {
            DbTest::Add(definitions, DbTest::Obs(i + 1, 7, 54, 0, -1, 0,
                                                 multibeam->GetMultibeamSystemName(i).GetString()));
            beams += multibeam->GetBeamCount(i);
            bytes +=
                sizeof(sMbePingHeader) + size_t(multibeam->GetBeamCount(i)) * sizeof(sEchoSounderBeamEntry);
        }
    if (beams != kBeams)
    {
        definitions.DeleteAll();
        state.SkipWithError("the ping's beams were not all decoded");
        return;
    }
    const std::string name = "bench_decoders_" + std::to_string(getpid());
    CIpcBufferClient buffer(name.c_str(), 1);
    CDrvInputMultibeamX channel;
    channel.OnCmdInit(definitions, &buffer, kBeams);
    definitions.DeleteAll();
    const double memcpySeconds = MemcpySeconds(bytes);
    buffer.Lock();
    const double start = ThreadSeconds();
    for (auto _ : state)
    {
        const std::set<CString> heads = channel.UpdateFromDecoder(*multibeam);
        benchmark::DoNotOptimize(channel.UpdateIpcBlocks(buffer, sample.received, &heads));
    }
    const double seconds = ThreadSeconds() - start;
    buffer.Unlock();
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["x_memcpy"] = seconds / static_cast<double>(state.iterations()) / memcpySeconds;
}

// The table is constant data, ready before any registration runs.
const bool kRegistered = []
{
    for (const DecoderRow& row : Vek::driver::DecoderTypes())
        if (row.HasStreamDecoder() || row.packetized.build)
            benchmark::RegisterBenchmark(("DecodeStep/" + std::string(row.keyword)).c_str(),
                                         [&row](benchmark::State& state)
                                         { DecodeStep<CountingSink>(state, row); });
    for (const DecoderRow& row : Vek::driver::DecoderTypes())
        if (row.HasStreamDecoder() || row.packetized.build)
            benchmark::RegisterBenchmark(("DecodeAndRead/" + std::string(row.keyword)).c_str(),
                                         [&row](benchmark::State& state)
                                         { DecodeStep<ReadingSink>(state, row); });
    for (const BigPing& big : kBigPings)
        for (const DecoderRow& row : Vek::driver::DecoderTypes())
            if (row.keyword == std::string_view(big.keyword))
                benchmark::RegisterBenchmark(("PingThroughChannel/" + std::string(row.keyword)).c_str(),
                                             [&row, &big](benchmark::State& state)
                                             { PingThroughChannel(state, row, big); });
    return true;
}();
} // namespace
