#include "driver/DecoderTypes.h"
#include "driver/StreamDecodeStep.h"

#include "core/time/TimeConversions.h"
#include "core/time/VEKTime.h"
#include "decoders/tests/EchoSounderEncoder.h"
#include "decoders/tests/GsofEncoder.h"
#include "decoders/tests/PosMvEncoder.h"
#include "decoders/tests/SensorEncoders.h"
#include "driverfw/framing/CBaseDecoder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace Vek::decoders::test;
using Vek::driver::DecoderRow;

constexpr size_t kNoChecksum = SIZE_MAX;

// One good message of a keyword's format, where its checksum sits, and how its length field is made to
// claim more bytes than follow (empty for a format without one).
struct Sample
{
    std::string keyword;
    Bytes message;
    // The decoder takes one message per datagram: its framing does not cross datagrams.
    bool perDatagram;
    size_t checksumByte;
    std::function<Bytes(Bytes)> overLong;
    SYSTEMTIME received;
};

Bytes AnppState()
{
    AnppData state(100);
    state.U16(2, 0x57).U32(4, 1714521600).F64(12, 0.9).F64(20, -0.5).F64(28, 12.5);
    return EncodeAnpp(20, state.bytes);
}

// The ANPP header's length at its largest, with the header's LRC made to fit it.
Bytes AnppOverLong(Bytes packet)
{
    packet[2] = 255;
    packet[0] = static_cast<uint8_t>(-(packet[1] + packet[2] + packet[3] + packet[4]));
    return packet;
}

Bytes PosMvOverLong(Bytes group)
{
    group[6] = static_cast<uint8_t>(group[6] + 100);
    return group;
}

Bytes GsofOverLong(Bytes packet)
{
    packet[3] = static_cast<uint8_t>(packet[3] + 40);
    return packet;
}

Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

std::vector<Sample> Samples()
{
    const CVEKTime weekStart(2024, 4, 28, 0, 0, 0.0);
    constexpr double kWednesdayNoon = 3 * 86400 + 12 * 3600;
    const Bytes phoct = Text(EncodePhoct({}));
    const Bytes gsof =
        GsofPackets(Join({GsofPositionTime(2300, 100200, 17), GsofLatLonHeight(2, 0.9, -0.05, 43.25)}), 9)[0];
    EchoSounderPing mk3;
    mk3.mk3 = true;
    // Until the decoder has seen an MK3 header, a message takes 58 bytes.
    Bytes mk3Message = EncodeEchoSounderPing(mk3);
    mk3Message.resize(58);
    return {
        // The decoder does not check a group's checksum.
        {"POSMV", PosMvVessel(kWednesdayNoon, 52.5, 4.25, 12.5, 1.5, -2.25, 123.0), false, kNoChecksum,
         PosMvOverLong, TimeToSystemTime(weekStart + kWednesdayNoon + 0.4)},
        {"IXSEA_NMEA", phoct, false, phoct.size() - 3, nullptr, Time(2024, 3, 2, 12, 0, 0)},
        {"F180", EncodeF180({}), false, 40, nullptr, Time(2024, 5, 1, 0, 0, 2)},
        {"SEAPATH_FMT11", EncodeFmt11({}), false, 41, nullptr, Time(2024, 5, 1, 0, 0, 2)},
        {"CEESCOPE", EncodeEchoSounderPing({}), true, kNoChecksum, nullptr, Time(2024, 3, 2, 10, 0, 0, 250)},
        {"SUBSONUS_ANPP", AnppState(), false, 3, AnppOverLong, Time(2024, 5, 1, 0, 0, 2)},
        {"SPATIAL_ANPP", AnppState(), false, 3, AnppOverLong, Time(2024, 5, 1, 0, 0, 2)},
        {"ODOM_MK3", mk3Message, true, kNoChecksum, nullptr, Time(2024, 3, 2, 10, 0, 0, 250)},
        {"GSOF", gsof, true, gsof.size() - 2, GsofOverLong,
         TimeToSystemTime(CVEKTime(2024, 2, 1, 0, 0, 12.5))},
    };
}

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
// the decoder made with the driver's default settings.
int HandOvers(const Sample& sample, const std::vector<Bytes>& datagrams)
{
    const DecoderRow* row = Vek::driver::FindDecoderRow(Vek::driver::DecoderTypeOfKeyword(sample.keyword));
    std::unique_ptr<CBaseDecoder> decoder = Vek::driver::MakeStreamDecoder(*row, {});
    CountingSink sink;
    for (const Bytes& datagram : datagrams)
        Vek::driver::DecodeStreamDatagram(*row, *decoder, datagram, sample.received, {}, sink);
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
        for (const Sample& s : Samples())
            if (s.keyword == keyword)
                sample = s;
        ASSERT_FALSE(sample.message.empty()) << keyword << " has a stream decoder but no sample message here";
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

// Every row of the decoder table that has a stream decoder in this program.
std::vector<std::string> StreamKeywords()
{
    std::vector<std::string> keywords;
    for (const DecoderRow& row : Vek::driver::DecoderTypes())
        if (row.HasStreamDecoder())
            keywords.emplace_back(row.keyword);
    return keywords;
}

INSTANTIATE_TEST_SUITE_P(
    StreamRows, DecoderTable,
    ::testing::Combine(::testing::ValuesIn(StreamKeywords()),
                       ::testing::Values(Mutation::LeadingGarbage, Mutation::SplitAtEveryByte,
                                         Mutation::TwoInOneDatagram, Mutation::BadChecksum,
                                         Mutation::Truncated, Mutation::OverLongLength)),
    [](const auto& info) { return std::get<0>(info.param) + "_" + Name(std::get<1>(info.param)); });
} // namespace
