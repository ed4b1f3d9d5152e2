#include "decoders/ENLWASSP_F.h"

#include "core/time/TimeConversions.h"
#include "decoders/tests/BeamEntriesCheck.h"
#include "decoders/tests/FalseStartShapes.h"
#include "decoders/tests/WasspEncoder.h"
#include "obs/interfaces/IMessageSink.h"
#include "obs/interfaces/IMultibeamDecoder.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
using namespace Vek::decoders::test;

const CVEKTime kBurstStart(2024, 5, 1, 8, 0, 0.0);

// The message received at start + seconds, one decode; the ping number of the message decoded, or 0.
int ReceiveAt(CENLWASSP_F& decoder, const Bytes& message, double seconds, bool sensorTime = false)
{
    decoder.AppendData(message.data(), static_cast<int>(message.size()));
    SYSTEMTIME t = TimeToSystemTime(kBurstStart + seconds);
    return decoder.Decode(&t, sensorTime) ? decoder.GetPingNumber(0) : 0;
}

double SecondsIntoBurst(const SYSTEMTIME& time)
{
    return CVEKTime(SystemTimeToMjdTime(time)) - kBurstStart;
}

TEST(ENLWASSP_F, DirectModeStampsEachMessageWithItsReceiveTime)
{
    for (bool sensorTime : {false, true})
    {
        SCOPED_TRACE(sensorTime ? "with the PPS time stamps" : "without");
        CENLWASSP_F decoder(true);
        EXPECT_EQ(ReceiveAt(decoder, EncodeWasspF({}), 0.25, sensorTime), 1);
        EXPECT_NEAR(SecondsIntoBurst(decoder.GetPingTime(0)), 0.25, 1e-3);
        EXPECT_TRUE(decoder.ReadyList().empty());
        EXPECT_EQ(decoder.PendingCount(), 0u);
    }
}

TEST(ENLWASSP_F, PingValuesComeFromTheHeaderAndTheBeams)
{
    CENLWASSP_F decoder(true);
    ASSERT_EQ(ReceiveAt(decoder, EncodeWasspF({}), 0.0), 1);
    EXPECT_TRUE(decoder.IsMultibeamUpdated(0));
    EXPECT_EQ(decoder.GetBeamCount(0), 2);
    EXPECT_EQ(decoder.GetBeamDataType(0), 1);
    EXPECT_DOUBLE_EQ(decoder.GetLatitude(0), -12.5);
    EXPECT_DOUBLE_EQ(decoder.GetLongitude(0), -4.5) << "sent positive west";
    EXPECT_DOUBLE_EQ(decoder.GetRoll(0), double(-0.01f) * 57.29577951308232);
    EXPECT_DOUBLE_EQ(decoder.GetPitch(0), double(0.02f) * 57.29577951308232);
    EXPECT_DOUBLE_EQ(decoder.GetHeave(0), double(0.3f));
    EXPECT_EQ(std::string(decoder.GetNavObsName(0).GetString()), "GYRO");
    EXPECT_EQ(std::string(decoder.GetNavObsName(1).GetString()), "TIDE");
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(0), 45.0);
    EXPECT_DOUBLE_EQ(decoder.GetNavObsValue(1), 1.25);
    int32_t number = -7;
    double v1 = -7, x = -7, y = -7, z = -7, further = -7;
    uint8_t quality = 99;
    decoder.GetBeamXyz(0, 1, number, v1, x, y, z, further, quality);
    EXPECT_EQ(number, 2);
    EXPECT_DOUBLE_EQ(v1, 0.0);
    EXPECT_DOUBLE_EQ(x, 3.5);
    EXPECT_DOUBLE_EQ(y, 0.0);
    EXPECT_DOUBLE_EQ(z, 19.25);
    EXPECT_DOUBLE_EQ(further, 2.0);
    EXPECT_EQ(quality, 0);
    number = -7;
    decoder.GetBeamXyz(0, 2, number, v1, x, y, z, further, quality);
    EXPECT_EQ(number, -7) << "beyond the beams nothing is written";
}

// Another type, a length that is not the header and its beams, or a negative count: not decoded, and
// the previous ping's values stay.
TEST(ENLWASSP_F, MessagesThatAreNotWholePingsAreRejected)
{
    struct Row
    {
        const char* label;
        Bytes message;
    };
    WasspFPing otherType;
    otherType.type = 3;
    Bytes oneByteShort = EncodeWasspF({});
    oneByteShort.resize(99);
    WasspFPing moreBeams;
    moreBeams.beamCount = 3;
    WasspFPing negative;
    negative.beamCount = -2;
    negative.beams.clear();
    for (const Row& row : {Row{"another type", EncodeWasspF(otherType)}, Row{"one byte short", oneByteShort},
                           Row{"more beams than bytes", EncodeWasspF(moreBeams)},
                           Row{"a negative count", EncodeWasspF(negative)}})
    {
        SCOPED_TRACE(row.label);
        CENLWASSP_F decoder(true);
        ASSERT_EQ(ReceiveAt(decoder, EncodeWasspF({}), 0.0), 1);
        EXPECT_FALSE(decoder.DecodeMessage(row.message, kBurstStart));
        EXPECT_EQ(decoder.GetPingNumber(0), 1);
        EXPECT_EQ(decoder.GetBeamCount(0), 2);
        EXPECT_DOUBLE_EQ(decoder.GetLatitude(0), -12.5);
    }
}

// The first bytes of a ping (its sync bytes and length, or as far as its beam count), then the ping that
// follows, whose last bytes come in a later datagram: the false start's length is all there, and holds a
// header that fits its beams, before the ping is. The false start is cut at the ping, which is decoded
// whole with its own values and the time of the datagram holding its first byte, never read across both.
TEST(ENLWASSP_F, AFalseStartWhoseLengthEndsInsideTheNextPingWaitsForThatPing)
{
    WasspFPing next;
    next.gyro = 271.5f;
    next.heave = -0.75f;
    next.beams[1].x = 6.25f;
    const Bytes started = EncodeWasspF({});
    const Bytes ping = EncodeWasspF(next);
    const FalseStartShape rows[] = {
        {"up to the beam count, the ping behind it", 16, false, 16},
        {"up to the beam count ending a datagram, the ping's last byte alone", 16, true, 1},
        {"sync and length ending a datagram", 8, true, 8},
    };
    for (const FalseStartShape& row : rows)
    {
        SCOPED_TRACE(row.label);
        CENLWASSP_F decoder(true);
        std::vector<std::pair<double, double>> pings;
        DecodeTenthsApart(
            decoder, FalseStartThenMessage(started, ping, row), TimeToSystemTime(kBurstStart),
            [&] { pings.emplace_back(decoder.GetNavObsValue(0), SecondsIntoBurst(decoder.GetPingTime(0))); });
        ASSERT_EQ(pings.size(), 1u);
        EXPECT_DOUBLE_EQ(pings[0].first, 271.5);
        EXPECT_NEAR(pings[0].second, row.alone ? 0.1 : 0.0, 1e-3);
        EXPECT_DOUBLE_EQ(decoder.GetHeave(0), -0.75);
        int32_t number = -7;
        double v1 = -7, x = -7, y = -7, z = -7, further = -7;
        uint8_t quality = 99;
        decoder.GetBeamXyz(0, 1, number, v1, x, y, z, further, quality);
        EXPECT_DOUBLE_EQ(x, 6.25);
        EXPECT_EQ(decoder.GetRejections().cut, 1u);
        EXPECT_EQ(decoder.GetRejections().refusedBytes, row.falseStart);
    }
}

// One message per burst, a second apart: each is decoded when the next arrives, the first with its own
// arrival time, the later ones spread over the interval since the burst before.
TEST(ENLWASSP_F, BurstsOfOneAreDecodedOneBurstLate)
{
    for (bool sensorTime : {false, true})
    {
        SCOPED_TRACE(sensorTime ? "with the PPS time stamps" : "without");
        CENLWASSP_F decoder(false);
        EXPECT_EQ(ReceiveAt(decoder, EncodeWasspF({}), 0.0, sensorTime), 0);
        EXPECT_EQ(ReceiveAt(decoder, EncodeWasspF({}), 1.0, sensorTime), 1) << "the first burst is kept";
        EXPECT_NEAR(SecondsIntoBurst(decoder.GetPingTime(0)), 0.0, 1e-3);
        EXPECT_EQ(ReceiveAt(decoder, EncodeWasspF({}), 2.0, sensorTime), 2);
        EXPECT_NEAR(SecondsIntoBurst(decoder.GetPingTime(0)), 1.0, 1e-3);
    }
}

TEST(ENLWASSP_F, ABurstIsSpreadEvenlyOverTheIntervalSinceThePreviousOne)
{
    CENLWASSP_F decoder(false);
    ASSERT_EQ(ReceiveAt(decoder, EncodeWasspF({}), 0.0), 0);
    // Three within 10 ms, ending 1.01 s after the previous burst.
    EXPECT_EQ(ReceiveAt(decoder, EncodeWasspF({}), 1.0), 1);
    EXPECT_EQ(ReceiveAt(decoder, EncodeWasspF({}), 1.005), 0);
    EXPECT_EQ(ReceiveAt(decoder, EncodeWasspF({}), 1.01), 0);
    const double d = 1.01;
    std::vector<double> times;
    for (double at : {2.0, 2.5, 3.0})
    {
        ASSERT_GT(ReceiveAt(decoder, EncodeWasspF({}), at), 0) << at;
        times.push_back(SecondsIntoBurst(decoder.GetPingTime(0)));
    }
    EXPECT_NEAR(times[0], d / 3, 1e-3);
    EXPECT_NEAR(times[1], 2 * d / 3, 1e-3);
    EXPECT_NEAR(times[2], d, 1e-3);
    EXPECT_EQ(decoder.GetPingNumber(0), 4);
}

// When the stream ends, the burst being gathered ends with it: its pings and those re-timed before them are
// handed over, each with the time it would have had had the next burst come.
TEST(ENLWASSP_F, TheEndOfTheStreamHandsOverWhatIsHeldBack)
{
    class PingTimes : public Vek::obs::MessageSinkBase
    {
    public:
        void Multibeam(IMultibeamDecoder& d) override
        {
            pings.push_back(d.GetPingNumber(0));
            times.push_back(SecondsIntoBurst(d.GetPingTime(0)));
        }
        void HandOver() override { ++handOvers; }
        std::vector<int> pings;
        std::vector<double> times;
        int handOvers = 0;
    };
    CENLWASSP_F decoder(false);
    PingTimes sink;
    // A first burst of two, then one of three ending 1.01 s later.
    for (const double at : {0.0, 0.005, 1.0, 1.005, 1.01})
    {
        const Bytes ping = EncodeWasspF({});
        SYSTEMTIME t = TimeToSystemTime(kBurstStart + at);
        decoder.AppendData(ping.data(), static_cast<int>(ping.size()), t);
        while (CENLWASSP_F::Step(decoder, t, {}, sink))
        {
        }
    }
    // The first burst is handed over as the second gathers; the second waits for a third.
    ASSERT_EQ(sink.handOvers, 2);
    const SYSTEMTIME end = TimeToSystemTime(kBurstStart + 60.0);
    while (CENLWASSP_F::EndStream(decoder, end, {}, sink))
    {
    }
    EXPECT_EQ(sink.handOvers, 5);
    EXPECT_EQ(sink.pings, (std::vector<int>{1, 2, 3, 4, 5}));
    ASSERT_EQ(sink.times.size(), 5u);
    const std::vector<double> expected{0.0, 0.005, 0.005 + 1.005 / 3, 0.005 + 2 * 1.005 / 3, 1.01};
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(sink.times[k], expected[k], 1e-3) << "ping " << k + 1;
    EXPECT_TRUE(decoder.GetDecodeNotes().empty());
    EXPECT_FALSE(CENLWASSP_F::EndStream(decoder, end, {}, sink));
}

// A message of another type leaves the queue with its turn and holds up none behind it.
TEST(ENLWASSP_F, ARejectedMessageLeavesTheQueue)
{
    CENLWASSP_F decoder(false);
    WasspFPing otherType;
    otherType.type = 7;
    EXPECT_EQ(ReceiveAt(decoder, EncodeWasspF(otherType), 0.0), 0);
    EXPECT_EQ(ReceiveAt(decoder, EncodeWasspF({}), 1.0), 0);
    EXPECT_TRUE(decoder.ReadyList().empty());
    EXPECT_EQ(ReceiveAt(decoder, EncodeWasspF({}), 2.0), 1);
}

// A stream without gaps is cut into bursts of a bounded size rather than held in memory without end.
TEST(ENLWASSP_F, AStreamWithoutGapsIsHeldInBoundedBursts)
{
    CENLWASSP_F decoder(false);
    int decoded = 0;
    for (size_t k = 0; k < 3 * CENLWASSP_F::kMaxBurst; ++k)
        decoded += ReceiveAt(decoder, EncodeWasspF({}), 0.001 * static_cast<double>(k)) > 0 ? 1 : 0;
    EXPECT_LE(decoder.PendingCount(), CENLWASSP_F::kMaxBurst);
    EXPECT_GE(decoded, static_cast<int>(CENLWASSP_F::kMaxBurst));
}
// A reset gives back the burst being gathered and the pings re-timed before it: afterwards the decoder
// answers a stream as a new one does, its first burst with its own arrival times.
TEST(ENLWASSP_F, AResetHoldsNoPingsAndStartsAsANewDecoder)
{
    CENLWASSP_F decoder(false);
    for (size_t k = 0; k < CENLWASSP_F::kMaxBurst + 3; ++k)
        ReceiveAt(decoder, EncodeWasspF({}), 0.001 * static_cast<double>(k));
    ASSERT_GT(decoder.PendingCount() + decoder.ReadyList().size(), 0u);
    decoder.Reset();
    EXPECT_EQ(decoder.PendingCount(), 0u);
    EXPECT_TRUE(decoder.ReadyList().empty());
    EXPECT_TRUE(decoder.GetDecodeNotes().empty());
    CENLWASSP_F fresh(false);
    for (double at : {10.0, 10.005, 11.0, 12.0})
    {
        const int reset = ReceiveAt(decoder, EncodeWasspF({}), at);
        const int made = ReceiveAt(fresh, EncodeWasspF({}), at);
        EXPECT_EQ(reset != 0, made != 0) << at;
        if (reset != 0 && made != 0)
        {
            EXPECT_NEAR(SecondsIntoBurst(decoder.GetPingTime(0)), SecondsIntoBurst(fresh.GetPingTime(0)),
                        1e-6)
                << at;
        }
    }
}

// A wide ping is handed over whole, as the getters give it; a ping without beams and a reset offer none.
TEST(ENLWASSP_F, OffersItsPingAsTheEntriesTheGettersWouldFill)
{
    WasspFPing wide;
    for (int j = 0; j < 1400; ++j)
        wide.beams.push_back({-30.0f + 0.043f * float(j), 15.0f + 0.0071f * float(j), uint8_t(j)});
    CENLWASSP_F decoder(true);
    ASSERT_EQ(ReceiveAt(decoder, EncodeWasspF(wide), 0.0), 1);
    EXPECT_TRUE(DecoderTest::BeamEntriesMatchGetters(decoder));
    WasspFPing none;
    none.beams.clear();
    ASSERT_EQ(ReceiveAt(decoder, EncodeWasspF(none), 0.1), 2);
    EXPECT_EQ(decoder.GetBeamEntries(0), nullptr);
    ASSERT_EQ(ReceiveAt(decoder, EncodeWasspF(wide), 0.2), 3);
    decoder.Reset();
    EXPECT_EQ(decoder.GetBeamEntries(0), nullptr);
}
} // namespace
