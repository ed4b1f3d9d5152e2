/*
 * Tests the PD0 decoder at two levels. Pd0Decoded runs one encoded ensemble through Decode and
 * leaves the decoder open for its getters, while Pd0Decode plays a list of datagrams through Step
 * and collects what reaches a sink. With the second path the tests cover framing: split and cut
 * ensembles, false syncs, the cost of searching and the arrival times. ReadPd0Recording parses
 * recordings independently, so real data can be compared without trusting the decoder's own
 * reading.
 */
#include "decoders/TeledyneRdiPD0.h"
#include "decoders/tests/Pd0Encoder.h"

#include "obs/interfaces/IMessageSink.h"
#include "testsupport/Files.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>

namespace
{
using namespace Vek::decoders::test;
namespace fs = std::filesystem;

// What one handed-over ensemble showed through the interfaces, read while they were valid.
struct Pd0Seen
{
    // The defaults also show which callbacks came: a field whose callback was not made before
    // HandOver keeps its initial value.
    int32_t ensemble = 0;
    int32_t cells = 0;
    std::vector<double> velocity;
    std::vector<double> nav;
    double pressureStdDev = 0.0;
    double pitch = 0.0;
    double roll = 0.0;
    size_t rawSize = 0;
    bool adcpUpdated = false;
    // The arrival the raw ensemble is timed by, counted in seconds from the first datagram's.
    int arrival = 0;
};

class Pd0Sink : public Vek::obs::MessageSinkBase
{
public:
    // Copies the values at once, because the decoder's getters describe the current ensemble and
    // change with the next. Index 5 is the pressure.
    void Navigation(INavObsDecoder& d) override
    {
        for (int i = 0; i < d.GetNavObsCount(); ++i)
            current.nav.push_back(d.GetNavObsValue(i));
        current.pressureStdDev = d.GetNavObsStdDev(5);
    }
    void Motion(IVruObsDecoder& d) override
    {
        current.pitch = d.GetPitch(0);
        current.roll = d.GetRoll(0);
    }
    void Raw(IRawDataDecoder& d) override
    {
        current.rawSize = static_cast<size_t>(d.GetRawDataSize(0));
        const SYSTEMTIME time = d.GetRawDataTime(0);
        // Undoes the numbering of Pd0Decode, which puts the datagram's index into minutes and
        // seconds: datagram 2000 arrives at 33:20, which is 33 * 60 + 20 = 2000 again. The hour is
        // not counted, so the scheme holds for up to 3600 datagrams.
        current.arrival = time.wMinute * 60 + time.wSecond;
    }
    void Adcp(IAdcpObsDecoder& d) override
    {
        current.ensemble = d.GetEnsembleNumber(0);
        current.cells = d.GetCellCount(0);
        current.adcpUpdated = d.IsAdcpUpdated(0);
        // Without updated velocities the list stays empty, so a comparison can tell missing cells
        // from cells of value 0.
        if (!current.adcpUpdated)
            return;
        // Cells form the outer loop and the four beams the inner one, the same order in which
        // ReadPd0Recording reads the block.
        for (int k = 0; k < current.cells; ++k)
            for (int b = 0; b < 4; ++b)
            {
                double velocity = 0.0;
                float intensity = 0.0f;
                uint8_t correlation = 0;
                uint8_t status = 0;
                d.GetCellBeam(0, k, b, velocity, intensity, correlation, status);
                current.velocity.push_back(velocity);
            }
    }
    // Closes the ensemble: what the callbacks gathered is stored, and the reset keeps it from
    // leaking into the next one.
    void HandOver() override
    {
        seen.push_back(current);
        current = {};
    }

    Pd0Seen current;
    std::vector<Pd0Seen> seen;
};

const SYSTEMTIME kPd0Received = Time(2024, 3, 2, 10, 0, 0);

// Every ensemble handed over from the datagrams in turn, each arriving a second after the one before, through
// the decoder's own step.
std::vector<Pd0Seen> Pd0Decode(CBaseDecoder& decoder, const std::vector<Bytes>& datagrams,
                               bool useMessageTime = false)
{
    // The sink is local and its list is copied out, so the results stay usable after the decoder
    // is gone.
    Pd0Sink sink;
    Vek::framing::StreamDecodeOptions options;
    options.useMessageTime = useMessageTime;
    for (size_t d = 0; d < datagrams.size(); ++d)
    {
        SYSTEMTIME received = kPd0Received;
        received.wMinute = static_cast<WORD>(d / 60);
        received.wSecond = static_cast<WORD>(d % 60);
        // The arrival goes in with the bytes, so an ensemble finished by a later datagram can
        // still be timed by the one that brought its first byte.
        decoder.AppendData(datagrams[d].data(), static_cast<int>(datagrams[d].size()), received);
        // One datagram may complete several ensembles, so Step is repeated until it reports that
        // nothing more is ready.
        while (CTeledyneRdiAdcpPD0::Step(decoder, received, options, sink))
        {
        }
    }
    return sink.seen;
}

std::vector<Pd0Seen> Pd0Decode(const std::vector<Bytes>& datagrams, bool useMessageTime = false)
{
    // The decoder is new for each call, so no bytes or counters carry over between calls. A test
    // that needs the counters passes its own decoder to the other overload.
    return Pd0Decode(*CTeledyneRdiAdcpPD0::Make({}), datagrams, useMessageTime);
}

// The decoder after one ensemble.
struct Pd0Decoded
{
    // Held by value so that the test can query the decoder after the constructor has run; its
    // getters must not be used unless decoded is true.
    CTeledyneRdiAdcpPD0 decoder;
    bool decoded = false;

    explicit Pd0Decoded(const Bytes& ensemble, bool useMessageTime = false)
    {
        SYSTEMTIME received = kPd0Received;
        decoder.AppendData(ensemble.data(), static_cast<int>(ensemble.size()));
        decoded = decoder.Decode(&received, useMessageTime);
    }
};

TEST(Pd0, DecodesTheEncodedEnsemble)
{
    const Pd0Ensemble e;
    // With true the ensemble's own clock sets the ADCP time. The raw data keeps the arrival time,
    // hence the year 2019 for one and the hour 10 for the other below.
    Pd0Decoded d(EncodePd0(e), true);
    ASSERT_TRUE(d.decoded);
    CTeledyneRdiAdcpPD0& p = d.decoder;
    EXPECT_EQ(p.GetCellCount(0), 3);
    EXPECT_EQ(p.GetPingsPerEnsemble(0), 10);
    EXPECT_FLOAT_EQ(p.GetCellSize(0), 0.5f);
    EXPECT_FLOAT_EQ(p.GetFirstCellDistance(0), 1.5f);
    // 0.6 / 1500 = 0.0004.
    EXPECT_FLOAT_EQ(p.GetPulseLength(0), static_cast<float>(0.6 / 1500));
    EXPECT_FLOAT_EQ(p.GetAdcpFloat8(0), 20.0f);
    // The number is kept in two parts, a low word of 5 and a high byte of 1: 1 * 65536 + 5 =
    // 65541.
    EXPECT_EQ(p.GetEnsembleNumber(0), 65541);
    EXPECT_TRUE(p.IsAdcpUpdated(0));
    double distance = 0.0;
    // Starts at a value other than the expected 3, so a getter that left it alone would be
    // noticed.
    uint8_t system = 9;
    uint8_t percentGood[4] = {};
    p.GetCell(0, 2, distance, system, percentGood);
    // Cell 2 gives 2 * 0.5 = 1.0, so the first cell's distance of 1.5 is not part of it.
    EXPECT_DOUBLE_EQ(distance, 1.0);
    EXPECT_EQ(system, 3);
    EXPECT_EQ(percentGood[3], Pd0Byte(0x0400, 2, 3));
    double velocity = 0.0;
    float intensity = 0.0f;
    uint8_t correlation = 0;
    uint8_t status = 0;
    p.GetCellBeam(0, 1, 2, velocity, intensity, correlation, status);
    // Velocities are counted in thousandths, and the echo intensity below in steps of 0.45.
    EXPECT_DOUBLE_EQ(velocity, Pd0Velocity(1, 2) * 0.001);
    EXPECT_FLOAT_EQ(intensity, static_cast<float>(Pd0Byte(0x0300, 1, 2) * 0.45));
    EXPECT_EQ(correlation, Pd0Byte(0x0200, 1, 2));
    EXPECT_EQ(status, Pd0Byte(0x0500, 1, 2));
    EXPECT_DOUBLE_EQ(p.GetPitch(0), -1.5);
    EXPECT_DOUBLE_EQ(p.GetRoll(0), 2.75);
    EXPECT_DOUBLE_EQ(p.GetPitchStdDev(0), 0.3);
    EXPECT_DOUBLE_EQ(p.GetRollStdDev(0), 0.4);
    // Among the places are 0 for the speed of sound, 2 for the heading, 3 for the salinity, 4 for
    // the temperature and 5 for the pressure. The edge rows of the next test use the same indices.
    const double nav[6] = {1500.0, 2.5, 123.45, 35.0, -1.0, -20.0};
    const double navStdDev[6] = {0.0, 0.0, 2.0, 0.0, 0.0, 4.0};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(p.GetNavObsValue(i), nav[i], 1e-9) << i;
        EXPECT_DOUBLE_EQ(p.GetNavObsStdDev(i), navStdDev[i]) << i;
    }
    EXPECT_STREQ(p.GetNavObsName(5).GetString(), "PRS");
    const SYSTEMTIME t = p.GetAdcpTime(0);
    EXPECT_EQ(t.wYear, 2019);
    EXPECT_EQ(t.wMonth, 6);
    EXPECT_EQ(t.wDay, 30);
    EXPECT_EQ(t.wHour, 23);
    EXPECT_EQ(t.wSecond, 58);
    EXPECT_EQ(t.wMilliseconds, 990);
    EXPECT_EQ(p.GetRawDataTime(0).wHour, 10);
    // The raw size takes in the whole ensemble with its two checksum bytes.
    EXPECT_EQ(p.GetRawDataSize(0), static_cast<int>(EncodePd0(e).size()));
}

// Edge values of the ensemble and what they give, one row each.
TEST(Pd0, EdgeValues)
{
    // change edits a default ensemble before it is encoded, and check looks at the decoder
    // afterwards. All rows must decode: an odd value shows in a getter and does not cost the
    // ensemble.
    struct Row
    {
        const char* label;
        std::function<void(Pd0Ensemble&)> change;
        std::function<void(CTeledyneRdiAdcpPD0&)> check;
    };
    const Row rows[] = {
        {"velocity before the variable leader",
         [](Pd0Ensemble& e) {
             // The order of the blocks matters. Velocities count when the fixed leader and then
             // the variable leader came before them; here they come too early, and the ADCP data
             // is not marked as updated.
             e.order = {0x0000, 0x0100, 0x0080};
         },
         [](CTeledyneRdiAdcpPD0& p) { EXPECT_FALSE(p.IsAdcpUpdated(0)); }},
        {"variable leader, velocity, fixed leader",
         [](Pd0Ensemble& e) {
             // Without a fixed leader ahead of it the cell count is not yet known, so no
             // velocities are stored.
             e.order = {0x0080, 0x0100, 0x0000};
         },
         [](CTeledyneRdiAdcpPD0& p) { EXPECT_TRUE(p.Velocities().empty()); }},
        {"unknown and bottom-track blocks",
         [](Pd0Ensemble& e) {
             // The two extra blocks are passed over, and the velocities keep their 3 cells * 4
             // beams = 12 values.
             e.order = {0x0000, 0x0080, 0x0600, 0x0100, 0x2022};
         },
         [](CTeledyneRdiAdcpPD0& p) { EXPECT_EQ(p.Velocities().size(), 12u); }},
        {"velocity -32768", [](Pd0Ensemble& e) { e.velocity = {-32768}; },
         [](CTeledyneRdiAdcpPD0& p)
         {
             // The lowest 16-bit number is scaled like the others and not replaced by a marker:
             // -32768 * 0.001 = -32.768.
             double v = 0.0;
             float i = 0.0f;
             uint8_t c = 0, s = 0;
             p.GetCellBeam(0, 0, 0, v, i, c, s);
             EXPECT_DOUBLE_EQ(v, -32.768);
         }},
        {"temperature -1.00", [](Pd0Ensemble& e) { e.temperature = -100; },
         [](CTeledyneRdiAdcpPD0& p)
         {
             // The raw value is signed and in hundredths, so -100 is -1.00, and it still lies
             // within the accepted range.
             EXPECT_DOUBLE_EQ(p.GetNavObsValue(4), -1.0);
             EXPECT_DOUBLE_EQ(p.GetNavObsStdDev(4), 0.0);
         }},
        {"temperature 40.01", [](Pd0Ensemble& e) { e.temperature = 4001; },
         [](CTeledyneRdiAdcpPD0& p) { EXPECT_DOUBLE_EQ(p.GetNavObsStdDev(4), -1.0); }},
        {"pressure below zero", [](Pd0Ensemble& e) { e.pressure = -3; },
         [](CTeledyneRdiAdcpPD0& p) { EXPECT_DOUBLE_EQ(p.GetNavObsValue(5), -3.0); }},
        {"pressure variance 2.25e6", [](Pd0Ensemble& e) { e.pressureVariance = 2250000; },
         [](CTeledyneRdiAdcpPD0& p) { EXPECT_DOUBLE_EQ(p.GetNavObsStdDev(5), 1500.0); }},
        {"speed of sound 1399", [](Pd0Ensemble& e) { e.soundSpeed = 1399; },
         [](CTeledyneRdiAdcpPD0& p) { EXPECT_DOUBLE_EQ(p.GetNavObsStdDev(0), -1.0); }},
        {"speed of sound 1400", [](Pd0Ensemble& e) { e.soundSpeed = 1400; },
         [](CTeledyneRdiAdcpPD0& p) { EXPECT_DOUBLE_EQ(p.GetNavObsStdDev(0), 0.0); }},
        {"speed of sound 1600", [](Pd0Ensemble& e) { e.soundSpeed = 1600; },
         [](CTeledyneRdiAdcpPD0& p) { EXPECT_DOUBLE_EQ(p.GetNavObsStdDev(0), 0.0); }},
        {"speed of sound 1601", [](Pd0Ensemble& e) { e.soundSpeed = 1601; },
         [](CTeledyneRdiAdcpPD0& p) { EXPECT_DOUBLE_EQ(p.GetNavObsStdDev(0), -1.0); }},
        {"heading 35999", [](Pd0Ensemble& e) { e.heading = 35999; },
         [](CTeledyneRdiAdcpPD0& p) { EXPECT_DOUBLE_EQ(p.GetNavObsStdDev(2), 2.0); }},
        {"heading 36000", [](Pd0Ensemble& e) { e.heading = 36000; },
         [](CTeledyneRdiAdcpPD0& p) { EXPECT_DOUBLE_EQ(p.GetNavObsStdDev(2), -1.0); }},
        {"salinity 41", [](Pd0Ensemble& e) { e.salinity = 41; },
         [](CTeledyneRdiAdcpPD0& p) { EXPECT_DOUBLE_EQ(p.GetNavObsStdDev(3), -1.0); }},
        {"beam 4 and cell -1", [](Pd0Ensemble&) {},
         [](CTeledyneRdiAdcpPD0& p)
         {
             // The first pair has a beam past the last one, the second a cell before the first.
             // The outputs start at 1 so that the zeros prove they were written.
             for (const auto& [k, b] : {std::pair{0, 4}, std::pair{-1, 0}})
             {
                 double v = 1.0;
                 float i = 1.0f;
                 uint8_t c = 1, s = 1;
                 p.GetCellBeam(0, k, b, v, i, c, s);
                 EXPECT_EQ(v, 0.0);
                 EXPECT_EQ(i, 0.0f);
                 EXPECT_EQ(c, 0);
                 EXPECT_EQ(s, 0);
             }
         }},
        // An Ocean Surveyor's variable leader: the pressure and the clock are not in it.
        {"60-byte variable leader", [](Pd0Ensemble& e) { e.variableLength = 60; },
         [](CTeledyneRdiAdcpPD0& p)
         {
             // The values up to byte 56 lie within the 60 bytes, the pressure at 48 and its
             // variance at 52 among them, so they read as in the full leader.
             EXPECT_DOUBLE_EQ(p.GetNavObsValue(4), -1.0);
             EXPECT_DOUBLE_EQ(p.GetNavObsValue(5), -20.0);
             EXPECT_DOUBLE_EQ(p.GetNavObsStdDev(5), 4.0);
             EXPECT_EQ(p.GetAdcpTime(0).wYear, 2024) << "the datagram's time without the clock";
             EXPECT_EQ(p.Velocities().size(), 12u);
         }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        Pd0Ensemble e;
        row.change(e);
        Pd0Decoded d(EncodePd0(e), true);
        // Stops before check, whose getters would otherwise describe an ensemble that was not
        // decoded.
        ASSERT_TRUE(d.decoded);
        row.check(d.decoder);
    }
}

// A leader shorter than its full layout holds only what the ensemble gives it: the bytes of the next
// block are not read as its fields.
TEST(Pd0, ShortLeadersLeaveTheirMissingFieldsUnset)
{
    // Two different cuts: the fixed leader loses what lies from byte 52 on, the variable leader
    // what lies from byte 40 on. The heading at byte 18 is still there, the pressure at byte 48 is
    // not and gets 0 with the deviation -1, and the time falls back to the arrival.
    Pd0Ensemble e;
    e.fixedLength = 52;
    e.variableLength = 40;
    Pd0Decoded d(EncodePd0(e), true);
    ASSERT_TRUE(d.decoded);
    EXPECT_EQ(d.decoder.GetCellCount(0), 3);
    EXPECT_FLOAT_EQ(d.decoder.GetAdcpFloat8(0), 0.0f) << "the beam angle lies beyond 52 bytes";
    EXPECT_DOUBLE_EQ(d.decoder.GetNavObsValue(5), 0.0);
    EXPECT_DOUBLE_EQ(d.decoder.GetNavObsStdDev(5), -1.0);
    EXPECT_DOUBLE_EQ(d.decoder.GetNavObsValue(2), 123.45);
    EXPECT_EQ(d.decoder.GetAdcpTime(0).wYear, 2024);
}

// Offsets and blocks that reach outside the ensemble drop it whole, and the next one decodes.
TEST(Pd0, EnsemblesWhoseBlocksDoNotFitAreDropped)
{
    const Bytes good = EncodePd0({});
    struct Row
    {
        const char* label;
        std::function<void(Bytes&)> spoil;
    };
    // The header takes 6 bytes, with the number of types at byte 5, followed by a two-byte offset
    // per type. With 7 types the fixed leader starts at 6 + 14 = 20, and its byte 9 is the cell
    // count.
    const Row rows[] = {
        {"offset beyond the ensemble", [](Bytes& b) { b[6 + 2 * 2] = 0xF0; }},
        {"offset inside the offset table", [](Bytes& b) { b[6] = 2; }},
        {"more types than the ensemble holds", [](Bytes& b) { b[5] = 200; }},
        {"more cells than the blocks hold", [](Bytes& b) { b[6 + 2 * 7 + 9] = 200; }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        Bytes bad = good;
        row.spoil(bad);
        // The checksum is made right again, so that the ensemble fails for its layout and not
        // already for its sum.
        RefitPd0Checksum(bad);
        EXPECT_TRUE(Pd0Decode({bad}).empty());
        // The bad ensemble must be left in a way that finds the good one directly behind it.
        EXPECT_EQ(Pd0Decode({Join({bad, good})}).size(), 1u);
    }
}

// Several ensembles in one datagram each come out, and an ensemble cut short or a false sync does not
// take the good ensembles after it.
TEST(Pd0, FramesEveryEnsembleOfADatagram)
{
    Pd0Ensemble first;
    Pd0Ensemble second;
    // Gives the second ensemble the number 65536 + 6 = 65542, which tells it from the first one's
    // 65541.
    second.ensemble = 6;
    const Bytes a = EncodePd0(first);
    const Bytes b = EncodePd0(second);
    std::vector<Pd0Seen> seen = Pd0Decode({Join({a, b, a})});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].ensemble, 65542);
    EXPECT_EQ(seen[2].rawSize, a.size());
    // The start of the next ensemble is kept for the next datagram.
    const Bytes start(b.begin(), b.begin() + 20);
    // The cut at 20 bytes leaves the sync and the length in the first datagram, so the decoder
    // knows what it is waiting for.
    const Bytes rest(b.begin() + 20, b.end());
    EXPECT_EQ(Pd0Decode({Join({a, start}), rest}).size(), 2u);
    // A cut ensemble, then good ones.
    const Bytes cut(a.begin(), a.begin() + 100);
    // The cut ensemble still announces its full length, which reaches into the next one. The sum
    // over that mixture fails, and the search has to resume inside it, not behind it.
    EXPECT_EQ(Pd0Decode({Join({cut, a, b})}).size(), 2u);
    // A false sync announcing a long ensemble.
    EXPECT_EQ(Pd0Decode({Join({Bytes{0x7F, 0x7F, 0xFF, 0xF0, 0x00, 0x01}, a, b})}).size(), 2u);
}

// Behind a false sync that announces a long ensemble, a run of false syncs each announcing 4,000 bytes
// whose checksums fail, arriving over many datagrams, and then good ensembles, one cut over two datagrams:
// the good ones come out, each as soon as it is whole.
TEST(Pd0, GoodEnsemblesBehindARunOfFalseSyncsComeOut)
{
    const Bytes a = EncodePd0(Pd0Ensemble{});
    // The length is stored low byte first: E8 FD is 65000, more than the 40,006 bytes this run
    // grows to, so the first sync keeps waiting. The repeated 9E 0F is 3998, which with the
    // checksum makes 4000.
    Bytes run{0x7F, 0x7F, 0xE8, 0xFD, 0x00, 0x01};
    while (run.size() < 40000)
        for (const uint8_t b : {0x7F, 0x7F, 0x9E, 0x0F, 0x00, 0x01, 0x00, 0x00})
            run.push_back(b);
    std::vector<Bytes> datagrams;
    // Slices of 700 bytes give 58 datagrams, the last one 106 bytes long. As 700 is no multiple of
    // 8, false syncs also fall across the cuts.
    for (size_t at = 0; at < run.size(); at += 700)
        datagrams.emplace_back(run.begin() + static_cast<ptrdiff_t>(at),
                               run.begin() + static_cast<ptrdiff_t>(std::min(run.size(), at + 700)));
    EXPECT_EQ(Pd0Decode(datagrams).size(), 0u);
    // Each announced ensemble is summed once, when it has come whole, not again on every datagram while
    // the front waits: a datagram costs at most the false syncs whose ensembles it completes, one each
    // 8 bytes, and the front's.
    CTeledyneRdiAdcpPD0 decoder;
    SYSTEMTIME received = kPd0Received;
    for (size_t k = 0; k < datagrams.size(); ++k)
    {
        // The counter runs over the decoder's lifetime, so the cost of one datagram is the
        // difference. For 700 bytes the limit is 87 + 2 = 89 sums.
        const uint64_t before = decoder.ChecksumsComputed();
        decoder.AppendData(datagrams[k].data(), static_cast<int>(datagrams[k].size()));
        while (decoder.Decode(&received, false))
        {
        }
        EXPECT_LE(decoder.ChecksumsComputed() - before, datagrams[k].size() / 8 + 2) << "datagram " << k;
    }
    // Each Pd0Decode below replays the whole list through a new decoder, so the counts are totals:
    // none with 50 bytes of the ensemble, one when the rest is there, two after another whole one.
    datagrams.emplace_back(a.begin(), a.begin() + 50);
    EXPECT_EQ(Pd0Decode(datagrams).size(), 0u);
    datagrams.emplace_back(a.begin() + 50, a.end());
    EXPECT_EQ(Pd0Decode(datagrams).size(), 1u);
    datagrams.push_back(a);
    EXPECT_EQ(Pd0Decode(datagrams).size(), 2u);
}

// Bytes of 0x7F are a false sync at every byte, each announcing a 32,641-byte ensemble whose checksum fails.
// Before, behind or between good ensembles, a datagram of them costs the framing a few sums and header
// reads a byte received, not its length times the announced one, and each good ensemble comes out with the
// values it gives sent alone, timed by the datagram of its first byte; only the false bytes are refused.
TEST(Pd0, FalseSyncsCostTheirBytesOnceAndLetTheEnsemblesBehindThemOut)
{
    // The largest UDP payload over IPv4: 65535 less 20 bytes of IP header and 8 of UDP header.
    constexpr size_t kLargestDatagram = 65507;
    // The number also goes into the velocities, so that an ensemble delivered with another one's
    // cells would be noticed.
    auto ensemble = [](uint16_t number)
    {
        Pd0Ensemble e;
        e.ensemble = number;
        e.velocity = {static_cast<int16_t>(number), -3, 5, static_cast<int16_t>(-number)};
        return EncodePd0(e);
    };
    const Bytes a = ensemble(11);
    const Bytes b = ensemble(12);
    // The parentheses matter: in braces the two arguments would become a vector of two bytes.
    auto falseSyncs = [](size_t count) { return Bytes(count, 0x7F); };
    // A header announcing a 32,641-byte ensemble, before each of many good ones.
    Bytes announcingBeforeEach;
    std::vector<Bytes> each;
    std::vector<int> eachArrival;
    // The limit uses the size of a for all of them, which holds because the ensembles differ in
    // values and not in layout. They share one datagram, hence the arrival 0 for each.
    for (uint16_t n = 100; announcingBeforeEach.size() + a.size() + 6 <= kLargestDatagram; ++n)
    {
        each.push_back(ensemble(n));
        eachArrival.push_back(0);
        announcingBeforeEach =
            Join({announcingBeforeEach, Bytes{0x7F, 0x7F, 0x7F, 0x7F, 0x00, 0x01}, each.back()});
    }
    // The ensemble follows 2000 datagrams of one byte, so its own index, and with it the expected
    // arrival, is 2000.
    std::vector<Bytes> trickle(2000, Bytes{0x7F});
    trickle.push_back(a);
    struct Row
    {
        // arrivals holds, per ensemble, the index of the datagram that brings its first byte.
        const char* label;
        std::vector<Bytes> datagrams;
        std::vector<Bytes> ensembles;
        std::vector<int> arrivals;
    };
    const Row rows[] = {
        {"a datagram of them, then two ensembles",
         {falseSyncs(kLargestDatagram), Join({a, b})},
         {a, b},
         {1, 1}},
        {"two ensembles ending a datagram of them",
         {Join({falseSyncs(kLargestDatagram - a.size() - b.size()), a, b})},
         {a, b},
         {0, 0}},
        {"a datagram of them between two ensembles", {a, falseSyncs(kLargestDatagram), b}, {a, b}, {0, 2}},
        {"one a datagram, then an ensemble", trickle, {a}, {2000}},
        {"a header announcing one before each ensemble of a datagram",
         {announcingBeforeEach},
         each,
         eachArrival},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.label);
        size_t received = 0;
        for (const Bytes& datagram : row.datagrams)
            received += datagram.size();
        size_t good = 0;
        for (const Bytes& e : row.ensembles)
            good += e.size();
        // Kept outside Pd0Decode because its counters are read after the run.
        CTeledyneRdiAdcpPD0 decoder;
        const std::vector<Pd0Seen> seen = Pd0Decode(decoder, row.datagrams);
        // The limits grow with the bytes received. Summing 32,641 bytes anew at each false sync
        // would exceed them by far.
        EXPECT_LE(decoder.BytesSummed(), 2 * received);
        EXPECT_LE(decoder.HeadersRead(), 2 * received);
        const Vek::framing::RejectionCounts& refused = decoder.GetRejections();
        // An exact balance: a good byte counted as refused or a false one left uncounted would
        // both upset it.
        EXPECT_EQ(refused.garbageBytes + refused.refusedBytes, received - good);
        ASSERT_EQ(seen.size(), row.ensembles.size());
        for (size_t n = 0; n < seen.size(); ++n)
        {
            // The reference is the same ensemble through a new decoder, so the surroundings are
            // the one difference. at throws if even that gives nothing.
            const Pd0Seen alone = Pd0Decode({row.ensembles[n]}).at(0);
            EXPECT_EQ(seen[n].ensemble, alone.ensemble) << n;
            EXPECT_EQ(seen[n].velocity, alone.velocity) << n;
            EXPECT_EQ(seen[n].rawSize, alone.rawSize) << n;
            EXPECT_EQ(seen[n].arrival, row.arrivals[n]) << n;
        }
    }
}

// A reader of PD0 recordings written from the format's layout, apart from the decoder: the ensembles
// with a good checksum, in order, with the fields the decoder hands on.
std::vector<Pd0Seen> ReadPd0Recording(const Bytes& file)
{
    // The search moves on by one byte after a mismatch and by a whole ensemble after a match, so
    // syncs inside a good ensemble are not looked at.
    std::vector<Pd0Seen> ensembles;
    auto u16 = [&](size_t at) { return static_cast<uint32_t>(file[at] | file[at + 1] << 8); };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    size_t at = 0;
    while (at + 4 <= file.size())
    {
        if (file[at] != 0x7F || file[at + 1] != 0x7F)
        {
            ++at;
            continue;
        }
        // The length leaves out the two checksum bytes, which is why 2 is added wherever the whole
        // ensemble is meant.
        const size_t length = u16(at + 2);
        uint32_t sum = 0;
        // Fewer than 6 bytes cannot hold the header. An ensemble that runs past the end of the
        // file is given up too, but the bytes behind its sync are still searched.
        if (length < 6 || at + length + 2 > file.size())
        {
            ++at;
            continue;
        }
        for (size_t i = 0; i < length; ++i)
            sum += file[at + i];
        // The stored checksum is the byte sum modulo 65536.
        if ((sum & 0xFFFF) != u16(at + length))
        {
            ++at;
            continue;
        }
        Pd0Seen e;
        // Zero stands for a block not found yet.
        size_t fixed = 0;
        size_t variable = 0;
        size_t velocity = 0;
        // Takes the variable leader only after the fixed one and the velocities only after the
        // variable one, the order rule that the edge rows expect of the decoder. Blocks with other
        // ids are skipped.
        for (size_t t = 0; t < size_t{file[at + 5]}; ++t)
        {
            const size_t block = at + u16(at + 6 + 2 * t);
            const uint32_t id = u16(block);
            if (id == 0x0000)
                fixed = block;
            else if (id == 0x0080 && fixed != 0)
                variable = block;
            else if (id == 0x0100 && variable != 0)
                velocity = block;
        }
        e.cells = file[fixed + 9];
        // The low word is at byte 2 and the high byte at byte 11.
        e.ensemble = static_cast<int32_t>(file[variable + 11] * 65536 + u16(variable + 2));
        // Same order and units as the decoder's navigation values. Temperature and pressure are
        // signed, hence the casts: a stored 65436 is -100, or -1.00 degrees.
        e.nav = {double(u16(variable + 14)),
                 u16(variable + 16) / 10.0,
                 u16(variable + 18) / 100.0,
                 double(u16(variable + 24)),
                 static_cast<int16_t>(u16(variable + 26)) / 100.0,
                 double(static_cast<int32_t>(u32(variable + 48)))};
        e.pressureStdDev = std::sqrt(double(u32(variable + 52)));
        e.pitch = static_cast<int16_t>(u16(variable + 20)) / 100.0;
        e.roll = static_cast<int16_t>(u16(variable + 22)) / 100.0;
        e.rawSize = length + 2;
        // The values start behind the two-byte id, four per cell. Without a velocity block the
        // list stays empty, as it does in the sink.
        for (size_t j = 0; velocity != 0 && j < size_t{4} * e.cells; ++j)
            e.velocity.push_back(static_cast<int16_t>(u16(velocity + 2 + 2 * j)) / 1000.0);
        ensembles.push_back(e);
        at += length + 2;
    }
    return ensembles;
}

std::vector<Bytes> Pd0Pieces(const Bytes& file, size_t piece)
{
    // The last piece may be shorter. piece must not be 0, or the loop would never end.
    std::vector<Bytes> pieces;
    for (size_t at = 0; at < file.size(); at += piece)
        pieces.emplace_back(file.begin() + static_cast<ptrdiff_t>(at),
                            file.begin() + static_cast<ptrdiff_t>(std::min(file.size(), at + piece)));
    return pieces;
}

TEST(Pd0, RealRecordingsGiveTheFieldsOfEveryGoodEnsemble)
{
    // The folder comes from the build's settings. Where it is absent the test is skipped, but a
    // folder without entries fails at the count below.
    const fs::path folder = fs::path(VEK_SHARED_CAPTURES) / "rdi_pd0";
    if (!fs::is_directory(folder))
        GTEST_SKIP() << "no recordings at " << folder;
    int recordings = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    {
        SCOPED_TRACE(entry.path().filename().string());
        ++recordings;
        const std::string text = Vek::TestSupport::read_file(entry.path());
        const Bytes file(text.begin(), text.end());
        const std::vector<Pd0Seen> expected = ReadPd0Recording(file);
        // Guards against a comparison of nothing with nothing, and also ensures that the file size
        // used as a piece length is not 0.
        ASSERT_FALSE(expected.empty());
        // The whole file at once, then pieces whose borders fall wherever they may within
        // ensembles. The result must not depend on the cutting.
        for (const size_t piece : {file.size(), size_t{1024}, size_t{6144}})
        {
            SCOPED_TRACE(piece);
            const std::vector<Pd0Seen> seen = Pd0Decode(Pd0Pieces(file, piece));
            ASSERT_EQ(seen.size(), expected.size());
            for (size_t n = 0; n < seen.size(); ++n)
            {
                const Pd0Seen& s = seen[n];
                const Pd0Seen& e = expected[n];
                ASSERT_EQ(s.ensemble, e.ensemble) << n;
                ASSERT_EQ(s.cells, e.cells) << n;
                ASSERT_EQ(s.rawSize, e.rawSize) << n;
                // Compared exactly, so the decoder has to arrive at the same double as a division
                // by 1000. The navigation values are given a tolerance.
                ASSERT_EQ(s.velocity, e.velocity) << n;
                ASSERT_EQ(s.nav.size(), 6u);
                for (size_t i = 0; i < 6; ++i)
                    ASSERT_NEAR(s.nav[i], e.nav[i], 1e-9) << n << " nav " << i;
                ASSERT_NEAR(s.pressureStdDev, e.pressureStdDev, 1e-9) << n;
                ASSERT_DOUBLE_EQ(s.pitch, e.pitch) << n;
                ASSERT_DOUBLE_EQ(s.roll, e.roll) << n;
            }
        }
    }
    EXPECT_GT(recordings, 0);
}
} // namespace
