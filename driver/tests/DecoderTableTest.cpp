#include "driver/DecoderTypes.h"
#include "driver/StreamDecodeStep.h"

#include "decoders/tests/DecoderSamples.h"
#include "driver/CountedDecoderFactory.h"
#include "driver/PacketizedOptions.h"
#include "driverfw/framing/CBaseDecoder.h"

#include <gtest/gtest.h>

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
    SplitAtEveryByte,
    TwoInOneDatagram,
    BadChecksum,
    Truncated,
    OverLongLength,
};

const char* Name(Mutation mutation)
{
    switch (mutation)
    {
    case Mutation::LeadingGarbage:
        return "LeadingGarbage";
    case Mutation::SplitAtEveryByte:
        return "SplitAtEveryByte";
    case Mutation::TwoInOneDatagram:
        return "TwoInOneDatagram";
    case Mutation::BadChecksum:
        return "BadChecksum";
    case Mutation::Truncated:
        return "Truncated";
    case Mutation::OverLongLength:
        return "OverLongLength";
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

// The messages handed over from the datagrams in turn, through the driver's own decode step of the row,
// the decoder made with the driver's default settings and the sample's observation definitions.
int HandOvers(const Sample& sample, const std::vector<Bytes>& datagrams)
{
    const DecoderRow* row = Vek::driver::FindDecoderRow(Vek::driver::DecoderTypeOfKeyword(sample.keyword));
    CountingSink sink;
    if (row->IsPacketized())
    {
        const std::vector<uint8_t> decoderRecord(3080, 0);
        // The option map the driver writes for a packetized decoder, with its default settings.
        Vek::driver::DecoderOptions options;
        Vek::driver::WritePacketizedOptions(options, {});
        std::unique_ptr<CountedDecoder> packetized =
            MakeCountedDecoder(row->Number(), options, nullptr, decoderRecord.data());
        for (const Bytes& datagram : datagrams)
            Vek::driver::DecodePacketizedDatagram(*packetized, datagram, sample.received, false, sink);
        return sink.handOvers;
    }
    const SampleDefinitions definitions(sample.observations);
    Vek::driver::StreamDecoderSettings settings;
    settings.definitions = &definitions.List();
    // Every datagram here has the same time: messages re-timed by bursts would wait for a burst to end.
    settings.noInterpolation = true;
    std::unique_ptr<CBaseDecoder> decoder = Vek::driver::MakeStreamDecoder(*row, settings);
    for (const Bytes& datagram : datagrams)
    {
        // A polled sensor answers only the request of its turn, which the driver's pass sends first.
        if (row->stream.poll)
            row->stream.poll(*decoder);
        Vek::driver::DecodeStreamDatagram(*row, *decoder, datagram, sample.received, {}, sink);
    }
    return sink.handOvers;
}

// Bytes no format here takes for the start of a message.
const Bytes kGarbage{0x00, 0x11, 'x', 0x7F, 0x13, 0x99, 'g', 0x01};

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
                       ::testing::Values(Mutation::LeadingGarbage, Mutation::SplitAtEveryByte,
                                         Mutation::TwoInOneDatagram, Mutation::BadChecksum,
                                         Mutation::Truncated, Mutation::OverLongLength)),
    [](const auto& info) { return std::get<0>(info.param) + "_" + Name(std::get<1>(info.param)); });
} // namespace
