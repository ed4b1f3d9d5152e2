#include "driver/DecoderTypes.h"
#include "driver/StreamDecodeStep.h"

#include "core/time/TimeConversions.h"
#include "core/time/VEKTime.h"
#include "decoders/tests/DecoderSamples.h"
#include "driver/CountedDecoderFactory.h"
#include "driver/PacketizedOptions.h"
#include "driverfw/framing/CBaseDecoder.h"
#include "obs/interfaces/IAdcpObsDecoder.h"
#include "obs/interfaces/IMultibeamDecoder.h"
#include "obs/interfaces/INavObsDecoder.h"
#include "obs/interfaces/IPosObsDecoder.h"
#include "obs/interfaces/IRawDataDecoder.h"
#include "obs/interfaces/ISbeObsDecoder.h"
#include "obs/interfaces/ISidescanDecoder.h"
#include "obs/interfaces/ITargetObsDecoder.h"
#include "obs/interfaces/IUsblTargetDecoder.h"
#include "obs/interfaces/IVruObsDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace
{
using namespace Vek::decoders::test;
using Vek::driver::DecoderRow;

using Sample = DecoderSample;

enum class Mutation
{
    LeadingGarbage,
    OneADatagramInTurn,
    SplitAtEveryByte,
    TwoInOneDatagram,
    StreamCutInDatagrams,
    TimedByFirstByte,
    BadChecksum,
    Truncated,
    OverLongLength,
    TimedAfterLeftovers,
    EveryByteAccounted,
    OverLongBeforeLast,
    EveryByteAccountedAmongFalseStarts,
    EveryByteAccountedInEveryShape,
    StrayBytesBeforeStream,
    CutThenWhole,
    FalseStartsBeforeMessages,
};

const char* Name(Mutation mutation)
{
    switch (mutation)
    {
    case Mutation::LeadingGarbage:
        return "LeadingGarbage";
    case Mutation::OneADatagramInTurn:
        return "OneADatagramInTurn";
    case Mutation::SplitAtEveryByte:
        return "SplitAtEveryByte";
    case Mutation::TwoInOneDatagram:
        return "TwoInOneDatagram";
    case Mutation::StreamCutInDatagrams:
        return "StreamCutInDatagrams";
    case Mutation::TimedByFirstByte:
        return "TimedByFirstByte";
    case Mutation::BadChecksum:
        return "BadChecksum";
    case Mutation::Truncated:
        return "Truncated";
    case Mutation::OverLongLength:
        return "OverLongLength";
    case Mutation::TimedAfterLeftovers:
        return "TimedAfterLeftovers";
    case Mutation::EveryByteAccounted:
        return "EveryByteAccounted";
    case Mutation::OverLongBeforeLast:
        return "OverLongBeforeLast";
    case Mutation::EveryByteAccountedAmongFalseStarts:
        return "EveryByteAccountedAmongFalseStarts";
    case Mutation::EveryByteAccountedInEveryShape:
        return "EveryByteAccountedInEveryShape";
    case Mutation::StrayBytesBeforeStream:
        return "StrayBytesBeforeStream";
    case Mutation::CutThenWhole:
        return "CutThenWhole";
    case Mutation::FalseStartsBeforeMessages:
        return "FalseStartsBeforeMessages";
    }
    return "";
}

// Counts the messages the decode step hands over.
class CountingSink : public Vek::obs::MessageSinkBase
{
public:
    void HandOver() override { ++handOvers; }
    int handOvers = 0;
};

// One text a handed-over message, made of what the sink takes from the decoder while it offers the message.
class TextSink : public CountingSink
{
public:
    void HandOver() override
    {
        CountingSink::HandOver();
        messages.push_back(current);
        current.clear();
    }

    std::vector<std::string> messages;

protected:
    std::string current;
};

std::string TimeText(const SYSTEMTIME& t)
{
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond, t.wMilliseconds);
    return text;
}

// The times of the first observation of each kind a message offers, one text per handed-over message.
class TimingSink : public TextSink
{
public:
    void Position(IPosObsDecoder& d) override { Take(d.GetPosObsCount() > 0, d.GetPosObsTime(0)); }
    void Navigation(INavObsDecoder& d) override { Take(d.GetNavObsCount() > 0, d.GetNavObsTime(0)); }
    void Motion(IVruObsDecoder& d) override { Take(d.GetVruObsCount() > 0, d.GetVruObsTime(0)); }
    void UsblTarget(IUsblTargetDecoder& d) override
    {
        Take(d.GetUsblTargetCount() > 0, d.GetUsblTargetTime(0));
    }
    void Targets(ITargetObsDecoder& d) override { Take(d.GetTargetObsCount() > 0, d.GetTargetObsTime(0)); }
    void Multibeam(IMultibeamDecoder& d) override { Take(d.GetMultibeamSystemCount() > 0, d.GetPingTime(0)); }
    void Raw(IRawDataDecoder& d) override { Take(d.GetRawDataCount() > 0, d.GetRawDataTime(0)); }
    void Adcp(IAdcpObsDecoder& d) override { Take(d.GetAdcpCount() > 0, d.GetAdcpTime(0)); }
    void Sidescan(ISidescanDecoderBase& d) override { Take(d.GetChannelCount() > 0, d.GetChannelTime(0)); }
    void Singlebeam(ISbeObsDecoder& d) override
    {
        SYSTEMTIME time{};
        double depth = 0, second = 0, value1 = 0;
        int32_t counter = 0;
        float value2 = 0, value3 = 0, value4 = 0;
        if (d.GetChannelCount() > 0 && d.HasData(0))
        {
            d.GetSounding(0, time, depth, second, counter, value1, value2, value3, value4);
            Take(true, time);
        }
    }

private:
    void Take(bool offered, const SYSTEMTIME& time)
    {
        if (offered)
            current += (current.empty() ? "" : " ") + TimeText(time);
    }
};

// The values each handed-over message offers, one text per message: enough of every interface that a
// value read from the wrong bytes shows.
class ValueSink : public TextSink
{
public:
    void Position(IPosObsDecoder& d) override
    {
        for (int i = 0; i < d.GetPosObsCount(); ++i)
            if (d.IsPosObsUpdated(i))
                Add("pos", {d.GetLatitude(i), d.GetLongitude(i), d.GetHeight(i), d.GetEasting(i),
                            d.GetNorthing(i), d.GetCartesianX(i)});
    }
    void Navigation(INavObsDecoder& d) override
    {
        for (int i = 0; i < d.GetNavObsCount(); ++i)
            if (d.IsNavObsUpdated(i))
                Add("nav", {d.GetNavObsValue(i), d.GetNavObsStdDev(i)});
    }
    void Motion(IVruObsDecoder& d) override
    {
        for (int i = 0; i < d.GetVruObsCount(); ++i)
            if (d.IsVruObsUpdated(i))
                Add("vru", {d.GetRoll(i), d.GetPitch(i), d.GetHeave(i)});
    }
    void UsblTarget(IUsblTargetDecoder& d) override
    {
        for (int i = 0; i < d.GetUsblTargetCount(); ++i)
            Add("usbl", {d.GetTargetX(i), d.GetTargetY(i), d.GetTargetZ(i)});
    }
    void Multibeam(IMultibeamDecoder& d) override
    {
        for (int i = 0; i < d.GetMultibeamSystemCount(); ++i)
            Add("mb", {static_cast<double>(d.GetBeamCount(i)), static_cast<double>(d.GetPingNumber(i)),
                       d.GetSoundVelocity(i)});
    }
    void Raw(IRawDataDecoder& d) override
    {
        for (int i = 0; i < d.GetRawDataCount(); ++i)
            if (d.IsRawDataUpdated(i))
            {
                const uint8_t* data = d.GetRawData(i);
                const int size = data != nullptr ? d.GetRawDataSize(i) : 0;
                double sum = 0;
                for (int k = 0; k < size; ++k)
                    sum = sum * 31 + data[k] - std::floor((sum * 31 + data[k]) / 1e9) * 1e9;
                Add("raw", {static_cast<double>(size), sum});
            }
    }
    void Adcp(IAdcpObsDecoder& d) override
    {
        for (int i = 0; i < d.GetAdcpCount(); ++i)
            if (d.IsAdcpUpdated(i))
                Add("adcp", {static_cast<double>(d.GetPingsPerEnsemble(i)), d.GetFirstCellDistance(i),
                             d.GetCellSize(i)});
    }
    void Sidescan(ISidescanDecoderBase& d) override
    {
        for (int i = 0; i < d.GetChannelCount(); ++i)
            if (d.IsChannelUpdated(i))
                Add("ss", {static_cast<double>(d.GetChannelPingNumber(i)), d.GetChannelDelay(i)});
    }
    void Singlebeam(ISbeObsDecoder& d) override
    {
        for (int i = 0; i < d.GetChannelCount(); ++i)
            if (d.HasData(i))
            {
                SYSTEMTIME time{};
                double depth = 0, second = 0, value1 = 0;
                int32_t counter = 0;
                float value2 = 0, value3 = 0, value4 = 0;
                d.GetSounding(i, time, depth, second, counter, value1, value2, value3, value4);
                Add("sbe", {depth, second, static_cast<double>(counter), value1, value2, value3, value4});
            }
    }

private:
    void Add(const char* kind, std::initializer_list<double> values)
    {
        current += kind;
        for (const double value : values)
        {
            char text[32];
            std::snprintf(text, sizeof text, " %.9g", value);
            current += text;
        }
        current += "; ";
    }
};

// A datagram and the time it arrived.
struct Timed
{
    Bytes bytes;
    SYSTEMTIME time;
};

const DecoderRow& RowOf(const Sample& sample)
{
    return *Vek::driver::FindDecoderRow(Vek::driver::DecoderTypeOfKeyword(sample.keyword));
}

// The stream decoder of the sample's row after the datagrams in turn went through the driver's own decode
// step of the row, made with the driver's default settings and the sample's observation definitions.
std::unique_ptr<CBaseDecoder> DecodeStream(const Sample& sample, const std::vector<Timed>& datagrams,
                                           CountingSink& sink)
{
    const DecoderRow& row = RowOf(sample);
    const SampleDefinitions definitions(sample.observations);
    Vek::driver::StreamDecoderSettings settings;
    settings.definitions = &definitions.List();
    // Every datagram here has the same time: messages re-timed by bursts would wait for a burst to end.
    settings.noInterpolation = true;
    std::unique_ptr<CBaseDecoder> decoder = Vek::driver::MakeStreamDecoder(row, settings);
    for (const Timed& datagram : datagrams)
    {
        // A polled sensor answers only the request of its turn, which the driver's pass sends first.
        if (row.stream.poll)
            row.stream.poll(*decoder, CVEKTime(SystemTimeToMjdTime(datagram.time)));
        Vek::driver::DecodeStreamDatagram(row, *decoder, datagram.bytes, datagram.time, {}, sink);
    }
    return decoder;
}

// The sink after the datagrams in turn went through the driver's own decode step of the row.
void Decode(const Sample& sample, const std::vector<Timed>& datagrams, CountingSink& sink)
{
    const DecoderRow* row = &RowOf(sample);
    if (row->IsPacketized())
    {
        const std::vector<uint8_t> decoderRecord(3080, 0);
        // The option map the driver writes for a packetized decoder, with its default settings.
        Vek::driver::DecoderOptions options;
        Vek::driver::WritePacketizedOptions(options, {});
        std::unique_ptr<CountedDecoder> packetized =
            MakeCountedDecoder(row->Number(), options, nullptr, decoderRecord.data());
        for (const Timed& datagram : datagrams)
            Vek::driver::DecodePacketizedDatagram(*packetized, datagram.bytes, datagram.time, false, sink);
        return;
    }
    DecodeStream(sample, datagrams, sink);
}

// What a decoder of either framing made of datagrams: the messages handed over, what it counted refused,
// and the bytes it holds of a message not yet whole; no refusals for a decoder that keeps no count.
struct Account
{
    int handOvers = 0;
    std::optional<Vek::framing::RejectionCounts> refused;
    uint64_t held = 0;
};

Account DecodeAccounted(const Sample& sample, const std::vector<Timed>& datagrams)
{
    const DecoderRow& row = RowOf(sample);
    CountingSink sink;
    Account account;
    if (row.IsPacketized())
    {
        const std::vector<uint8_t> decoderRecord(3080, 0);
        Vek::driver::DecoderOptions options;
        Vek::driver::WritePacketizedOptions(options, {});
        std::unique_ptr<CountedDecoder> packetized =
            MakeCountedDecoder(row.Number(), options, nullptr, decoderRecord.data());
        for (const Timed& datagram : datagrams)
            Vek::driver::DecodePacketizedDatagram(*packetized, datagram.bytes, datagram.time, false, sink);
        account.refused = Vek::driver::PacketRejections(*packetized);
        account.held = Vek::driver::PacketHeldBytes(*packetized);
    }
    else
    {
        const std::unique_ptr<CBaseDecoder> decoder = DecodeStream(sample, datagrams, sink);
        account.refused = decoder->GetRejections();
        account.held = static_cast<uint64_t>(decoder->m_buffer.GetSize());
    }
    account.handOvers = sink.handOvers;
    return account;
}

// The messages handed over from the datagrams, all arriving at the sample's receive time.
int HandOvers(const Sample& sample, const std::vector<Bytes>& datagrams)
{
    std::vector<Timed> timed;
    for (const Bytes& datagram : datagrams)
        timed.push_back({datagram, sample.received});
    CountingSink sink;
    Decode(sample, timed, sink);
    return sink.handOvers;
}

// The times of the messages handed over from the datagrams.
std::vector<std::string> MessageTimes(const Sample& sample, const std::vector<Timed>& datagrams)
{
    TimingSink sink;
    Decode(sample, datagrams, sink);
    return sink.messages;
}

SYSTEMTIME Later(const SYSTEMTIME& time, double seconds)
{
    return TimeToSystemTime(CVEKTime(SystemTimeToMjdTime(time)) + seconds);
}

// Bytes no format here takes for the start of a message.
const Bytes kGarbage{0x00, 0x11, 'x', 0x7F, 0x13, 0x99, 'g', 0x01};

// What a datagram may leave in a decoder for the next one: junk ending in what may start a message, the
// start of a message cut short, a message refused whole.
std::vector<std::pair<std::string, Bytes>> Leftovers(const Sample& sample)
{
    const Bytes& good = sample.message;
    std::vector<std::pair<std::string, Bytes>> leftovers{
        {"junk", Join({kGarbage, Bytes(good.begin(), good.begin() + 1)})},
        {"unfinished start",
         Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2))}};
    if (sample.overLong)
        leftovers.emplace_back("over-long message", sample.overLong(good));
    // The F180 sync byte that ends a message may begin the next as well: the refused message's last byte
    // then begins the good one.
    if (sample.checksumByte != kNoChecksum && sample.keyword != "F180")
    {
        Bytes bad = good;
        bad[sample.checksumByte] ^= 0x01;
        leftovers.emplace_back("bad checksum", bad);
    }
    return leftovers;
}

Bytes RandomBytes(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes bytes(count);
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(random());
    return bytes;
}

// Garbage plus the bytes inside counted refusals, against the bytes received that no handed-over message
// (each as long as the sample's) took and that do not wait in the buffer. With falseMessages, bytes that
// a format without a checksum may take for messages of the sample's length go before the good one.
void ExpectEveryByteAccounted(const Sample& sample, const std::vector<Timed>& datagrams,
                              const std::string& where, bool falseMessages = false)
{
    CountingSink sink;
    const std::unique_ptr<CBaseDecoder> decoder = DecodeStream(sample, datagrams, sink);
    size_t received = 0;
    for (const Timed& datagram : datagrams)
        received += datagram.bytes.size();
    const Vek::framing::RejectionCounts& counted = decoder->GetRejections();
    // Bytes a format without a checksum may take for a message: only the good one is sure. A polled
    // sensor's answer is taken only in its turn, which the datagrams before it may have used up: then it
    // too is passed over.
    if (falseMessages && sample.checksumByte == kNoChecksum)
    {
        EXPECT_GE(sink.handOvers, 1) << where;
    }
    else if (!RowOf(sample).stream.poll)
    {
        EXPECT_EQ(sink.handOvers, 1) << where;
    }
    const size_t decoded = static_cast<size_t>(sink.handOvers) * sample.message.size();
    EXPECT_EQ(counted.garbageBytes + counted.refusedBytes,
              received - decoded - static_cast<size_t>(decoder->m_buffer.GetSize()))
        << where << ": " << Vek::framing::RejectionText(counted) << ", " << counted.refusedBytes
        << " bytes in refusals";
}

// A message cut short at any length, then a whole one, in one datagram: the whole one is handed over with
// its own values, not values read across both, and each byte of the cut one is counted.
void CheckCutThenWhole(const Sample& sample)
{
    const Bytes& good = sample.message;
    ValueSink alone;
    Decode(sample, {{good, sample.received}}, alone);
    ASSERT_EQ(alone.messages.size(), 1u);
    std::vector<size_t> cuts;
    for (size_t cut = 1; cut < good.size(); cut += cut < 96 ? 1 : std::max<size_t>(1, good.size() / 64))
        cuts.push_back(cut);
    for (const size_t cut : cuts)
    {
        const std::vector<Timed> datagrams{
            {Join({Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut)), good}),
             sample.received}};
        ValueSink sink;
        Decode(sample, datagrams, sink);
        EXPECT_EQ(sink.messages, alone.messages) << "cut after " << cut << " bytes";
        const Account account = DecodeAccounted(sample, datagrams);
        ASSERT_TRUE(account.refused.has_value()) << "the decoder keeps no count of what it refuses";
        EXPECT_EQ(account.refused->garbageBytes + account.refused->refusedBytes +
                      static_cast<uint64_t>(account.handOvers) * good.size() + account.held,
                  cut + good.size())
            << "cut after " << cut << " bytes: " << account.handOvers << " messages, "
            << Vek::framing::RejectionText(*account.refused) << ", " << account.refused->refusedBytes
            << " bytes in refusals, " << account.held << " held";
        if (sink.messages != alone.messages)
            break;
    }
}

// A stream of messages, each behind a false start (its own first bytes, too few to be a message) or a message
// cut short, in the same datagram or ending the one before, the message whole or in pieces, every datagram a
// tenth of a second after the one before; with the generator's own record of the datagram that holds each
// message's first byte and of the one that completes it.
struct FalseStartStream
{
    std::vector<Timed> datagrams;
    std::vector<std::pair<size_t, size_t>> messages;
};

FalseStartStream MakeFalseStartStream(const Sample& sample, size_t count, unsigned seed)
{
    const Bytes& good = sample.message;
    std::mt19937 random(seed);
    const auto below = [&](size_t n) { return static_cast<size_t>(random() % n); };
    FalseStartStream stream;
    Bytes current;
    const auto close = [&]
    {
        stream.datagrams.push_back(
            {current, Later(sample.received, 0.1 * static_cast<double>(stream.datagrams.size()))});
        current.clear();
    };
    for (size_t m = 0; m < count; ++m)
    {
        // A false start reaches at most as far as a header; a message cut short anywhere before its end.
        const size_t start =
            below(2) == 0 ? 1 + below(std::min<size_t>(good.size() - 1, 16)) : 1 + below(good.size() - 1);
        current.insert(current.end(), good.begin(), good.begin() + static_cast<std::ptrdiff_t>(start));
        if (below(3) == 0)
            close();
        const size_t first = stream.datagrams.size();
        const size_t pieces = below(2) == 0 ? 1 : 2 + below(3);
        std::vector<size_t> cuts;
        for (size_t p = 1; p < pieces; ++p)
            cuts.push_back(1 + below(good.size() - 1));
        std::sort(cuts.begin(), cuts.end());
        cuts.push_back(good.size());
        size_t from = 0;
        for (const size_t to : cuts)
        {
            if (from != 0)
                close();
            current.insert(current.end(), good.begin() + static_cast<std::ptrdiff_t>(from),
                           good.begin() + static_cast<std::ptrdiff_t>(to));
            from = to;
        }
        stream.messages.emplace_back(first, stream.datagrams.size());
        close();
    }
    return stream;
}

class DecoderTable : public ::testing::TestWithParam<std::tuple<std::string, Mutation>>
{
protected:
    void SetUp() override
    {
        const std::string& keyword = std::get<0>(GetParam());
        for (const Sample& s : DecoderSamples())
            if (s.keyword == keyword)
                sample = s;
        ASSERT_FALSE(sample.message.empty()) << keyword << " has a decoder but no sample message here";
        ASSERT_EQ(HandOvers(sample, {sample.message}), 1) << "the sample alone";
    }

    Sample sample;
};

TEST_P(DecoderTable, KeepsEveryGoodMessageAndNoBadOne)
{
    const Bytes& good = sample.message;
    switch (std::get<1>(GetParam()))
    {
    case Mutation::LeadingGarbage:
        if (sample.perDatagram)
            EXPECT_EQ(HandOvers(sample, {kGarbage, good}), 1);
        else
            EXPECT_EQ(HandOvers(sample, {Join({kGarbage, good})}), 1);
        break;
    case Mutation::OneADatagramInTurn:
    {
        // Twelve messages a tenth of a second apart, as a sensor sends them (a polled one asked for each):
        // the datagrams' times pace the decoder, however fast they are decoded.
        std::vector<Timed> datagrams;
        for (int k = 0; k < 12; ++k)
            datagrams.push_back({good, Later(sample.received, 0.1 * k)});
        CountingSink sink;
        Decode(sample, datagrams, sink);
        EXPECT_EQ(sink.handOvers, 12);
        break;
    }
    case Mutation::SplitAtEveryByte:
        if (sample.perDatagram)
            GTEST_SKIP() << "one message per datagram";
        for (size_t at = 1; at < good.size(); ++at)
            EXPECT_EQ(HandOvers(sample, {Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(at)),
                                         Bytes(good.begin() + static_cast<std::ptrdiff_t>(at), good.end())}),
                      1)
                << "split at " << at;
        break;
    case Mutation::TwoInOneDatagram:
        if (sample.perDatagram)
            GTEST_SKIP() << "one message per datagram";
        EXPECT_EQ(HandOvers(sample, {Join({good, good})}), 2);
        break;
    case Mutation::StreamCutInDatagrams:
    {
        if (sample.perDatagram)
            GTEST_SKIP() << "one message per datagram";
        // Forty messages sent back to back, read in datagrams of a serial line's burst, of a common
        // socket buffer and of the largest UDP payload.
        constexpr size_t kMessages = 40;
        Bytes stream;
        for (size_t k = 0; k < kMessages; ++k)
            stream.insert(stream.end(), good.begin(), good.end());
        for (size_t size : {size_t{1400}, size_t{8192}, size_t{65507}})
        {
            std::vector<Bytes> datagrams;
            for (size_t at = 0; at < stream.size(); at += size)
                datagrams.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(at),
                                       stream.begin() +
                                           static_cast<std::ptrdiff_t>(std::min(stream.size(), at + size)));
            EXPECT_EQ(HandOvers(sample, datagrams), static_cast<int>(kMessages)) << "datagrams of " << size;
        }
        break;
    }
    case Mutation::TimedByFirstByte:
    {
        if (sample.perDatagram)
            GTEST_SKIP() << "one message per datagram";
        // The time a message has when it arrives whole, at the time of the datagram that held its first byte
        // (or of the one that completed it, for a format timed so) or at the third's; a message from its own
        // clock has the same time whenever it arrives.
        const SYSTEMTIME first = sample.received;
        const SYSTEMTIME second = Later(first, 0.1);
        const SYSTEMTIME third = Later(first, 0.2);
        const std::vector<std::string> whole =
            MessageTimes(sample, {{good, sample.completingTime ? second : first}});
        const std::vector<std::string> wholeLater = MessageTimes(sample, {{good, third}});
        ASSERT_EQ(whole.size(), 1u);
        ASSERT_EQ(wholeLater.size(), 1u);
        for (size_t at = 1; at < good.size(); ++at)
        {
            const auto cut = good.begin() + static_cast<std::ptrdiff_t>(at);
            const std::vector<std::string> times = MessageTimes(
                sample, {{Bytes(good.begin(), cut), first}, {Bytes(cut, good.end()), second}, {good, third}});
            EXPECT_EQ(times, (std::vector<std::string>{whole[0], wholeLater[0]})) << "split at " << at;
            if (times != std::vector<std::string>{whole[0], wholeLater[0]})
                break;
        }
        break;
    }
    case Mutation::BadChecksum:
    {
        if (sample.checksumByte == kNoChecksum)
            GTEST_SKIP() << "no checksum";
        Bytes bad = good;
        bad[sample.checksumByte] ^= 0x01;
        EXPECT_EQ(HandOvers(sample, {bad}), 0);
        if (sample.perDatagram)
            EXPECT_EQ(HandOvers(sample, {bad, good}), 1);
        else
            EXPECT_EQ(HandOvers(sample, {Join({bad, good})}), 1);
        break;
    }
    case Mutation::Truncated:
    {
        const Bytes half(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
        EXPECT_EQ(HandOvers(sample, {half}), 0);
        EXPECT_EQ(HandOvers(sample, {half, good}), 1);
        break;
    }
    case Mutation::OverLongLength:
    {
        if (!sample.overLong)
            GTEST_SKIP() << "no length field";
        const Bytes overLong = sample.overLong(good);
        EXPECT_EQ(HandOvers(sample, {overLong}), 0);
        if (sample.perDatagram)
            EXPECT_EQ(HandOvers(sample, {overLong, good}), 1);
        else
            EXPECT_EQ(HandOvers(sample, {overLong, good, good}), 2);
        break;
    }
    case Mutation::TimedAfterLeftovers:
    {
        if (sample.perDatagram)
            GTEST_SKIP() << "one message per datagram";
        // A message wholly in the next datagram has that datagram's time, whatever the last one left.
        const SYSTEMTIME first = sample.received;
        const SYSTEMTIME next = Later(first, 60.0);
        const std::vector<std::string> whole = MessageTimes(sample, {{good, next}});
        ASSERT_EQ(whole.size(), 1u);
        for (const auto& [name, leftover] : Leftovers(sample))
        {
            const std::vector<std::string> times = MessageTimes(sample, {{leftover, first}, {good, next}});
            // A format may deliver a message whose checksum fails, marked so: only the good one is timed
            // here.
            if (name == "bad checksum")
            {
                EXPECT_EQ(times.empty() ? std::string() : times.back(), whole[0]) << "behind " << name;
            }
            else
            {
                EXPECT_EQ(times, whole) << "behind " << name;
            }
        }
        break;
    }
    case Mutation::EveryByteAccounted:
    {
        if (RowOf(sample).IsPacketized())
            GTEST_SKIP() << "a packet per datagram, without a stream framing";
        // Every byte passed over before the good message is garbage or inside a counted refusal.
        constexpr size_t kRandom = 1024;
        for (const size_t datagramSize : {size_t{97}, size_t{1400}})
            for (const unsigned seed : {1u, 2u, 3u})
            {
                const Bytes random = RandomBytes(kRandom, seed);
                std::vector<Timed> datagrams;
                for (size_t at = 0; at < random.size(); at += datagramSize)
                    datagrams.push_back({Bytes(random.begin() + static_cast<std::ptrdiff_t>(at),
                                               random.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                    random.size(), at + datagramSize))),
                                         sample.received});
                if (sample.perDatagram)
                    datagrams.push_back({good, sample.received});
                else
                    datagrams.back().bytes = Join({datagrams.back().bytes, good});
                ExpectEveryByteAccounted(sample, datagrams,
                                         "seed " + std::to_string(seed) + ", datagrams of " +
                                             std::to_string(datagramSize));
            }
        break;
    }
    case Mutation::OverLongBeforeLast:
    {
        if (!sample.overLong)
            GTEST_SKIP() << "no length field";
        if (sample.perDatagram || RowOf(sample).IsPacketized())
            GTEST_SKIP() << "one message per datagram, or a packet per datagram without a stream framing";
        // The last message before a pause, behind one whose length runs past it: it must not wait for bytes
        // that may never come, and the one before is refused, counted, whole.
        const Bytes overLong = sample.overLong(good);
        CountingSink sink;
        const std::unique_ptr<CBaseDecoder> decoder =
            DecodeStream(sample, {{overLong, sample.received}, {good, sample.received}}, sink);
        EXPECT_EQ(sink.handOvers, 1);
        const Vek::framing::RejectionCounts& counted = decoder->GetRejections();
        EXPECT_EQ(counted.garbageBytes + counted.refusedBytes, overLong.size())
            << Vek::framing::RejectionText(counted) << ", " << counted.refusedBytes << " bytes in refusals";
        EXPECT_GE(counted.cut + counted.checksum + counted.badLength, 1u)
            << Vek::framing::RejectionText(counted);
        EXPECT_EQ(decoder->m_buffer.GetSize(), 0);
        break;
    }
    case Mutation::EveryByteAccountedInEveryShape:
    {
        // Whatever shape the datagrams have, each byte is in a message handed over, in a counted refusal,
        // or held as the start of a message: two messages in a datagram (of a format that takes one, the
        // second refused), garbage alone or behind a message, a message cut short, one whose checksum
        // fails, one whose length runs past it.
        const Bytes garbage = RandomBytes(300, 7);
        const Bytes half(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
        std::vector<std::pair<std::string, std::vector<Bytes>>> shapes{
            {"two in a datagram", {Join({good, good})}},
            {"three in a datagram after one", {good, Join({good, good, good})}},
            {"garbage, then a message", {garbage, good}},
            {"a message with garbage behind it",
             {Join({good, Bytes(garbage.begin(), garbage.begin() + 50)})}},
            {"a message cut short, then a message", {half, good}},
        };
        if (sample.checksumByte != kNoChecksum)
        {
            Bytes bad = good;
            bad[sample.checksumByte] ^= 0x01;
            shapes.push_back({"a checksum failure, then a message", {bad, good}});
        }
        if (sample.overLong)
            shapes.push_back({"an over-long length, then a message", {sample.overLong(good), good}});
        for (const auto& [name, shape] : shapes)
        {
            std::vector<Timed> datagrams;
            uint64_t received = 0;
            for (const Bytes& datagram : shape)
            {
                datagrams.push_back({datagram, sample.received});
                received += datagram.size();
            }
            const Account account = DecodeAccounted(sample, datagrams);
            ASSERT_TRUE(account.refused.has_value()) << "the decoder keeps no count of what it refuses";
            const uint64_t decoded = static_cast<uint64_t>(account.handOvers) * good.size();
            EXPECT_EQ(account.refused->garbageBytes + account.refused->refusedBytes + decoded + account.held,
                      received)
                << name << ": " << account.handOvers << " messages, "
                << Vek::framing::RejectionText(*account.refused) << ", " << account.refused->refusedBytes
                << " bytes in refusals, " << account.held << " held";
        }
        break;
    }
    case Mutation::StrayBytesBeforeStream:
    {
        if (sample.perDatagram || RowOf(sample).IsPacketized())
            GTEST_SKIP() << "one message per datagram";
        // A stream whose first datagram is one stray byte of any value, or the stray byte before the first
        // message, or the tail of a message sent before the stream was joined: every message then takes
        // the time of its own datagram, a tenth of a second after the one before.
        std::vector<SYSTEMTIME> times;
        std::vector<std::string> expected;
        for (int k = 0; k < 4; ++k)
        {
            times.push_back(Later(sample.received, 0.1 * k));
            const std::vector<std::string> alone = MessageTimes(sample, {{good, times.back()}});
            ASSERT_EQ(alone.size(), 1u);
            expected.push_back(alone[0]);
        }
        const std::vector<std::string> followers(expected.begin() + 1, expected.end());
        std::vector<std::pair<std::string, std::vector<Timed>>> shapes;
        for (int value = 0; value < 256; ++value)
        {
            const Bytes stray{static_cast<uint8_t>(value)};
            shapes.push_back({"stray byte " + std::to_string(value) + " alone",
                              {{stray, times[0]}, {good, times[1]}, {good, times[2]}, {good, times[3]}}});
            shapes.push_back({"stray byte " + std::to_string(value) + " before the first message",
                              {{Join({stray, good}), times[1]}, {good, times[2]}, {good, times[3]}}});
        }
        for (const size_t tail : {size_t{1}, size_t{2}, size_t{3}, good.size() / 2, good.size() - 1})
            shapes.push_back({"the last " + std::to_string(tail) + " bytes of a message",
                              {{Bytes(good.end() - static_cast<std::ptrdiff_t>(tail), good.end()), times[0]},
                               {good, times[1]},
                               {good, times[2]},
                               {good, times[3]}}});
        for (const auto& [name, datagrams] : shapes)
        {
            std::vector<std::string> got = MessageTimes(sample, datagrams);
            // A message of a format without a check may begin with the stray byte: it is the first
            // message's own datagram that is checked then, as the followers'.
            if (got.size() == followers.size() + 1 && sample.checksumByte == kNoChecksum)
                got.erase(got.begin());
            EXPECT_EQ(got, followers) << name;
        }
        break;
    }
    case Mutation::CutThenWhole:
        if (RowOf(sample).stream.poll)
            GTEST_SKIP() << "a polled reply is known by its turn and length alone: no sync starts a second";
        CheckCutThenWhole(sample);
        break;
    case Mutation::FalseStartsBeforeMessages:
    {
        if (sample.perDatagram || RowOf(sample).IsPacketized() || RowOf(sample).stream.poll)
            GTEST_SKIP() << "one message per datagram, or a polled reply known by its turn";
        // Each message comes out once, with its own values and the time of the datagram that holds its
        // first byte (or completes it, for a format timed so), as the generator placed it: as the same
        // messages do, each alone in a datagram of that time.
        std::vector<std::string> failures;
        for (unsigned seed = 1; seed <= 6; ++seed)
        {
            const FalseStartStream stream = MakeFalseStartStream(sample, 40, seed);
            std::vector<Timed> alone;
            for (const auto& [first, last] : stream.messages)
                alone.push_back({good, stream.datagrams[sample.completingTime ? last : first].time});
            ValueSink expectedValues;
            Decode(sample, alone, expectedValues);
            ASSERT_EQ(expectedValues.messages.size(), stream.messages.size());
            const std::vector<std::string> expectedTimes = MessageTimes(sample, alone);
            ValueSink values;
            Decode(sample, stream.datagrams, values);
            const std::vector<std::string> times = MessageTimes(sample, stream.datagrams);
            if (values.messages.size() != stream.messages.size())
                failures.push_back("seed " + std::to_string(seed) + ": " +
                                   std::to_string(values.messages.size()) + " messages of " +
                                   std::to_string(stream.messages.size()));
            for (size_t m = 0; m < std::min(values.messages.size(), stream.messages.size()); ++m)
                if (values.messages[m] != expectedValues.messages[m] || times[m] != expectedTimes[m])
                {
                    failures.push_back("seed " + std::to_string(seed) + ": message " + std::to_string(m) +
                                       " of datagrams " + std::to_string(stream.messages[m].first) + " to " +
                                       std::to_string(stream.messages[m].second) + " is " +
                                       values.messages[m] + "at " + times[m] + ", not " +
                                       expectedValues.messages[m] + "at " + expectedTimes[m]);
                    break;
                }
        }
        for (const std::string& failure : failures)
            ADD_FAILURE() << failure;
        break;
    }
    case Mutation::EveryByteAccountedAmongFalseStarts:
    {
        if (RowOf(sample).IsPacketized())
            GTEST_SKIP() << "a packet per datagram, without a stream framing";
        // Starts of the good message, cut short at lengths along it, between random bytes: their sync bytes
        // and lengths send the framing through its refusals, and every byte passed over is counted. Without
        // a checksum, a start joined to the bytes behind it may pass for a message: its length is the good
        // one's.
        Bytes stream;
        for (size_t cut = 1; cut < good.size(); cut += std::max<size_t>(1, good.size() / 24))
        {
            const Bytes random = RandomBytes(cut % 7, static_cast<unsigned>(cut));
            stream.insert(stream.end(), random.begin(), random.end());
            stream.insert(stream.end(), good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        }
        for (const size_t datagramSize : {size_t{97}, size_t{1400}})
        {
            std::vector<Timed> datagrams;
            for (size_t at = 0; at < stream.size(); at += datagramSize)
                datagrams.push_back({Bytes(stream.begin() + static_cast<std::ptrdiff_t>(at),
                                           stream.begin() + static_cast<std::ptrdiff_t>(
                                                                std::min(stream.size(), at + datagramSize))),
                                     sample.received});
            datagrams.push_back({good, sample.received});
            ExpectEveryByteAccounted(sample, datagrams, "datagrams of " + std::to_string(datagramSize), true);
        }
        break;
    }
    }
}

// Every row of the decoder table that has a decoder in this program.
std::vector<std::string> DecodedKeywords()
{
    std::vector<std::string> keywords;
    for (const DecoderRow& row : Vek::driver::DecoderTypes())
        if (row.HasStreamDecoder() || row.packetized.build)
            keywords.emplace_back(row.keyword);
    return keywords;
}

INSTANTIATE_TEST_SUITE_P(
    StreamRows, DecoderTable,
    ::testing::Combine(::testing::ValuesIn(DecodedKeywords()),
                       ::testing::Values(Mutation::LeadingGarbage, Mutation::OneADatagramInTurn,
                                         Mutation::SplitAtEveryByte, Mutation::TwoInOneDatagram,
                                         Mutation::StreamCutInDatagrams, Mutation::TimedByFirstByte,
                                         Mutation::BadChecksum, Mutation::Truncated, Mutation::OverLongLength,
                                         Mutation::TimedAfterLeftovers, Mutation::EveryByteAccounted,
                                         Mutation::OverLongBeforeLast,
                                         Mutation::EveryByteAccountedAmongFalseStarts,
                                         Mutation::EveryByteAccountedInEveryShape,
                                         Mutation::StrayBytesBeforeStream, Mutation::CutThenWhole,
                                         Mutation::FalseStartsBeforeMessages)),
    [](const auto& info) { return std::get<0>(info.param) + "_" + Name(std::get<1>(info.param)); });

// One flipped bit among the bytes a format's check covers makes a corrupt message, whatever value it
// changes: the message is refused and counted as a checksum failure, and the good one behind it, in the
// same datagram or the next, is handed over with its own values. Each row flips, one at a time, every
// covered bit of the bytes from first up to end bytes before the message's end.
TEST(CheckedFormats, AMessageWithAFlippedBitIsACountedChecksumFailure)
{
    const struct
    {
        const char* keyword;
        size_t first;
        size_t end;
        uint8_t bits;
    } rows[] = {
        // The times, the data and the checksum of a group, in front of its terminator.
        {"POSMV", 8, 2, 0xFF},
        // The six bits of each character the checksum covers, and the checksum's.
        {"ANSCHUTZ_STANDARD20", 1, 1, 0x3F},
        // Every byte after the sync byte, the XOR among them.
        {"IXSEA_USBL_INS1", 1, 0, 0xFF},
        // The bytes after the header, the CRC among them.
        {"SEAPATH_BIN26", 2, 0, 0xFF},
        {"SEAPATH_BIN23", 2, 0, 0xFF},
        // The data and the checksum of a message behind its length byte.
        {"XSENS_MTI", 4, 0, 0xFF},
        {"KEARFOTT_SEANAV", 3, 0, 0xFF},
        {"ATS_BINARY", 2, 0, 0xFF},
        // The fields of a sentence after its identifier and version, up to the asterisk before its
        // checksum, also where a flip breaks the fields.
        {"IXSEA_NMEA", 10, 5, 0xFF},
        // All but the sync byte that ends a message: its last checksum covers the bytes before it.
        {"F180", 0, 1, 0xFF},
        // The bytes after the sync byte, the CRC among them.
        {"SEAPATH_FMT11", 1, 0, 0xFF},
        {"IXSEA_PHINS_BINNAV", 1, 0, 0xFF},
        // A block's body behind its header of sync, CRC, id and length.
        {"SEPTENTRIO_SBF_POLARX", 8, 0, 0xFF},
        {"SEPTENTRIO_SBF_ASTERX", 8, 0, 0xFF},
        // A frame's data and CRC, before its end byte.
        {"SBG_EKINOX", 6, 1, 0xFF},
        // An ensemble behind its byte count, spare byte and count of data types.
        {"TELEDYNE_RDI_PD0", 6, 0, 0xFF},
        // A message behind its header, which has a check of its own, the CRC among them.
        {"LEICA_IPAS20", 35, 0, 0xFF},
        {"SPATIAL_ANPP", 5, 0, 0xFF},
        {"SUBSONUS_ANPP", 5, 0, 0xFF},
        {"DVL_500", 10, 0, 0xFF},
        // A packet's data and checksum, before its end byte.
        {"GSOF", 4, 1, 0xFF},
        // A telegram behind its length, the checksum among them, before its end byte.
        {"HPR400_BINARY", 3, 1, 0xFF},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.keyword);
        Sample sample;
        for (const Sample& s : DecoderSamples())
            if (s.keyword == row.keyword)
                sample = s;
        const Bytes& good = sample.message;
        ASSERT_GT(good.size(), row.first + row.end);
        ValueSink alone;
        Decode(sample, {{good, sample.received}}, alone);
        ASSERT_EQ(alone.messages.size(), 1u);
        bool allRefused = true;
        for (size_t at = row.first; at < good.size() - row.end && allRefused; ++at)
            for (int bit = 0; bit < 8 && allRefused; ++bit)
            {
                if ((row.bits >> bit & 1) == 0)
                    continue;
                Bytes bad = good;
                bad[at] = static_cast<uint8_t>(bad[at] ^ 1 << bit);
                // A flip that makes the start byte makes a false start of its own.
                if (bad[at] == good[0])
                    continue;
                const std::vector<Timed> datagrams =
                    sample.perDatagram ? std::vector<Timed>{{bad, sample.received}, {good, sample.received}}
                                       : std::vector<Timed>{{Join({bad, good}), sample.received}};
                ValueSink sink;
                Decode(sample, datagrams, sink);
                const Account account = DecodeAccounted(sample, datagrams);
                ASSERT_TRUE(account.refused.has_value());
                EXPECT_EQ(sink.messages, alone.messages) << "byte " << at << ", bit " << bit;
                EXPECT_EQ(account.refused->checksum, 1u) << "byte " << at << ", bit " << bit << ": "
                                                         << Vek::framing::RejectionText(*account.refused);
                allRefused = sink.messages == alone.messages && account.refused->checksum == 1;
            }
    }
}
} // namespace
