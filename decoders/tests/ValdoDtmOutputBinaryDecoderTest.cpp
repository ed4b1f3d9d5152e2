#include "decoders/ValdoDtmOutputBinaryDecoder.h"

#include "classicgeo/engine/GeodeticSetup.h"
#include "classicgeo/tests/GeoidCatalogueFixture.h"
#include "decoders/tests/BeamEntriesCheck.h"
#include "decoders/tests/DtmEncoder.h"
#include "platform/unit/Unit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using namespace Vek::decoders::test;

struct DtmLogger : Vek::Logging::ILogger
{
    void log(unsigned int severity, const std::string& message) override
    {
        lines.push_back(std::to_string(severity) + " " + message);
    }
    std::vector<std::string> lines;
};

// The decoders' chart datums leave the process-wide geodetic defaults set.
class ValdoDtmOutputBinaryDecoderTest : public ::testing::Test
{
protected:
    void TearDown() override { ClearGeodeticDefaults(); }
};

bool DecodeDtm(ValdoDtmOutputBinaryDecoder& decoder, const Bytes& packet)
{
    decoder.SetPacket(reinterpret_cast<const char*>(packet.data()), static_cast<int>(packet.size()));
    return decoder.Decode(SYSTEMTIME{}, true);
}

TEST_F(ValdoDtmOutputBinaryDecoderTest, RejectsPacketsThatAreNotWholePings)
{
    DtmPing twoBeams;
    twoBeams.beams.resize(2);
    Bytes cut = EncodeDtmPing(twoBeams);
    cut.resize(100);
    DtmPing huge;
    huge.beamCount = 200000000;
    Bytes hugeCut = EncodeDtmPing(huge);
    hugeCut.resize(100);
    DtmPing wrongStx;
    wrongStx.stx = 3;
    wrongStx.beams.clear();
    const struct
    {
        const char* label;
        Bytes packet;
        std::string logged;
    } rows[] = {
        {"57 bytes", Bytes(57, 2), "4 Buffer too small for ping info, Size: 57 bytes. Expected: 58"},
        {"STX 3", EncodeDtmPing(wrongStx), "4 Invalid message STX."},
        {"two beams in 100 bytes", cut, "4 Buffer too small for beam data, Size: 100 bytes. Expected: 102"},
        {"a beam count beyond 32 bits of bytes", hugeCut,
         "4 Buffer too small for beam data, Size: 100 bytes. Expected: 4400000058"},
    };
    for (const auto& row : rows)
    {
        DtmLogger logger;
        ValdoDtmOutputBinaryDecoder decoder(&logger, DtmDecoderRecord().data());
        ASSERT_TRUE(DecodeDtm(decoder, EncodeDtmPing({})));
        EXPECT_FALSE(DecodeDtm(decoder, row.packet)) << row.label;
        EXPECT_EQ(logger.lines, std::vector<std::string>{row.logged}) << row.label;
        // No ping is left of the packet before.
        EXPECT_EQ(decoder.GetBeamCount(0), 0) << row.label;
        EXPECT_EQ(decoder.GetPingNumber(0), 0) << row.label;
        EXPECT_FALSE(decoder.IsPosObsUpdated(0)) << row.label;
        EXPECT_EQ(decoder.GetLatitude(0), 0.0) << row.label;
    }
}

TEST_F(ValdoDtmOutputBinaryDecoderTest, PingTimeAttitudeHeadingAndGeographicPosition)
{
    DtmLogger logger;
    ValdoDtmOutputBinaryDecoder decoder(&logger, DtmDecoderRecord().data());
    ASSERT_TRUE(DecodeDtm(decoder, EncodeDtmPing({})));
    EXPECT_TRUE(logger.lines.empty());

    const SYSTEMTIME t = decoder.GetPingTime(0);
    EXPECT_EQ(std::vector<int>({t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds}),
              std::vector<int>({2023, 1, 12, 3, 52, 29, 250}));
    EXPECT_EQ(decoder.GetPingNumber(0), 7);
    EXPECT_EQ(decoder.GetPingStatus(0), 2);
    EXPECT_EQ(decoder.GetBeamDataType(0), 1);
    EXPECT_EQ(decoder.GetRoll(0), 1.25);
    EXPECT_EQ(decoder.GetPitch(0), -2.5);
    EXPECT_TRUE(decoder.HasRoll(0) && decoder.HasPitch(0) && !decoder.HasHeave(0));
    EXPECT_EQ(decoder.GetNavObsValue(0), 90.0);
    EXPECT_TRUE(decoder.IsPosObsUpdated(0));
    EXPECT_TRUE(decoder.IsGeographic(0));
    EXPECT_NEAR(decoder.GetLatitude(0), 52.0, 1e-8);
    EXPECT_NEAR(decoder.GetLongitude(0), 3.0, 1e-9);
    EXPECT_TRUE(decoder.HasHeight(0));
    EXPECT_NEAR(decoder.GetHeight(0), 1.5, 1e-9);
    EXPECT_EQ(decoder.GetPosObsTime(0).wMilliseconds, 250);
    EXPECT_EQ(decoder.AsPosObsDecoder(), static_cast<IPosObsDecoder*>(&decoder));
    EXPECT_EQ(decoder.AsTimetagDecoder(), nullptr);
}

TEST_F(ValdoDtmOutputBinaryDecoderTest, BeamsTurnFromTheGridToTheHeading)
{
    // On the central meridian the grid convergence is 0, so the heading alone turns the beams.
    const struct
    {
        const char* label;
        float heading;
        DtmBeam beam;
        double along, across;
    } rows[] = {
        {"heading 90, beam east", 90.0f, {4, 1.0f, 0.0f, 5.0f, 0.5f, 3}, 0.0, 1.0},
        {"heading 0", 0.0f, {4, 1.0f, 2.0f, 5.0f, 0.5f, 3}, 1.0, 2.0},
        {"heading 180", 180.0f, {4, 1.0f, 2.0f, 5.0f, 0.5f, 3}, -1.0, -2.0},
        {"heading -90 as 270", -90.0f, {4, 1.0f, 0.0f, 5.0f, 0.5f, 3}, 0.0, -1.0},
    };
    for (const auto& row : rows)
    {
        ValdoDtmOutputBinaryDecoder decoder(nullptr, DtmDecoderRecord().data());
        DtmPing ping;
        ping.heading = row.heading;
        ping.beams = {DtmBeam{}, row.beam};
        ASSERT_TRUE(DecodeDtm(decoder, EncodeDtmPing(ping))) << row.label;
        ASSERT_EQ(decoder.GetBeamCount(0), 2);
        int32_t number = 0;
        double v[5]{};
        uint8_t quality = 0;
        decoder.GetBeamXyz(0, 1, number, v[0], v[1], v[2], v[3], v[4], quality);
        EXPECT_EQ(number, 4) << row.label;
        EXPECT_EQ(v[0], 0.0) << row.label;
        EXPECT_NEAR(v[1], row.along, 1e-12) << row.label;
        EXPECT_NEAR(v[2], row.across, 1e-12) << row.label;
        EXPECT_EQ(v[3], -5.0) << row.label;
        EXPECT_EQ(v[4], 0.5) << row.label;
        EXPECT_EQ(quality, 3) << row.label;
        EXPECT_THROW(decoder.GetBeamXyz(0, 2, number, v[0], v[1], v[2], v[3], v[4], quality),
                     std::out_of_range);
    }
}

// A wide ping off the central meridian, whose beams the grid convergence turns too, is handed over whole as
// the getters give it; a ping without beams and a reset offer none.
TEST_F(ValdoDtmOutputBinaryDecoderTest, OffersItsPingAsTheEntriesTheGettersWouldFill)
{
    ValdoDtmOutputBinaryDecoder decoder(nullptr, DtmDecoderRecord().data());
    DtmPing wide;
    wide.easting = 650000.0;
    wide.heading = 33.0f;
    wide.beams.clear();
    for (int j = 0; j < 2500; ++j)
        wide.beams.push_back({j + 1, -40.0f + 0.032f * float(j), 0.5f - 0.0004f * float(j),
                              20.0f + 0.001f * float(j), 0.25f * float(j % 8), uint8_t(j)});
    ASSERT_TRUE(DecodeDtm(decoder, EncodeDtmPing(wide)));
    EXPECT_TRUE(DecoderTest::BeamEntriesMatchGetters(decoder));
    DtmPing none;
    none.beams.clear();
    ASSERT_TRUE(DecodeDtm(decoder, EncodeDtmPing(none)));
    EXPECT_EQ(decoder.GetBeamEntries(0), nullptr);
    ASSERT_TRUE(DecodeDtm(decoder, EncodeDtmPing(wide)));
    decoder.Reset();
    EXPECT_EQ(decoder.GetBeamEntries(0), nullptr);
}

TEST_F(ValdoDtmOutputBinaryDecoderTest, APingWithoutBeamsIsAPing)
{
    ValdoDtmOutputBinaryDecoder decoder(nullptr, DtmDecoderRecord().data());
    DtmPing ping;
    ping.beams.clear();
    const Bytes packet = EncodeDtmPing(ping);
    ASSERT_EQ(packet.size(), 58u);
    EXPECT_TRUE(DecodeDtm(decoder, packet));
    EXPECT_EQ(decoder.GetBeamCount(0), 0);
    EXPECT_EQ(decoder.GetPingNumber(0), 7);
}

// A ping whose grid position the survey's projection has no place for has no position, not the ping's before;
// one whose height is no number keeps its position and has no height.
TEST_F(ValdoDtmOutputBinaryDecoderTest, PositionsAndHeightsThatAreNoneAreNotPublished)
{
    ValdoDtmOutputBinaryDecoder decoder(nullptr, DtmDecoderRecord().data());
    DtmPing far, noHeight;
    far.easting = 5e7;
    noHeight.height = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE(DecodeDtm(decoder, EncodeDtmPing({})));
    ASSERT_TRUE(decoder.IsPosObsUpdated(0));
    ASSERT_TRUE(DecodeDtm(decoder, EncodeDtmPing(far)));
    EXPECT_FALSE(decoder.IsPosObsUpdated(0));
    EXPECT_EQ(decoder.GetLatitude(0), 0.0);
    EXPECT_EQ(decoder.GetLongitude(0), 0.0);
    ASSERT_TRUE(DecodeDtm(decoder, EncodeDtmPing(noHeight)));
    EXPECT_TRUE(decoder.IsPosObsUpdated(0));
    EXPECT_NEAR(decoder.GetLatitude(0), 52.0, 1e-8);
    EXPECT_NEAR(decoder.GetLongitude(0), 3.0, 1e-9);
    EXPECT_FALSE(decoder.HasHeight(0));
    EXPECT_EQ(decoder.GetHeight(0), 0.0);
}

// A catalogue whose geoid model's file is missing.
class ValdoDtmWithoutGeoidFile : public GeoidCatalogue
{
protected:
    void SetUp() override { AddGrid(kMissingGeoid, "absent.gtx", 9); }
    void TearDown() override { ClearGeodeticDefaults(); }
    static constexpr int kMissingGeoid = 105;
};

// A chart datum without its geoid model cannot give a vertical reference: the ping keeps its horizontal
// position and has no height, where the chart datum's answer -999 would otherwise become one.
TEST_F(ValdoDtmWithoutGeoidFile, NoChartDatumHeightIsNoHeight)
{
    ValdoDtmOutputBinaryDecoder decoder(nullptr, DtmDecoderRecord(kMissingGeoid).data());
    ASSERT_TRUE(DecodeDtm(decoder, EncodeDtmPing({})));
    EXPECT_TRUE(decoder.IsPosObsUpdated(0));
    EXPECT_NEAR(decoder.GetLatitude(0), 52.0, 1e-8);
    EXPECT_NEAR(decoder.GetLongitude(0), 3.0, 1e-9);
    EXPECT_FALSE(decoder.HasHeight(0));
    EXPECT_EQ(decoder.GetHeight(0), 0.0);
}

// A survey in feet with a geoid 10 m above the ellipsoid everywhere between latitudes 0 and 60 and longitudes
// 0 and 6, as a GTX grid of metres and as a BYN grid of millimetre integers.
class ValdoDtmInAFeetSurvey : public GeoidCatalogue
{
protected:
    void SetUp() override
    {
        std::string gtx(40, '\0'), byn(80, '\0');
        const double gtxHeader[4] = {0, 0, 1, 1};
        const int32_t counts[2] = {61, 7};
        std::memcpy(gtx.data(), gtxHeader, sizeof gtxHeader);
        std::memcpy(gtx.data() + 32, counts, sizeof counts);
        const int32_t bynLimits[4] = {0, 60 * 3600, 0, 6 * 3600};
        const int16_t bynSteps[2] = {3600, 3600};
        const double bynFactor = 1000;
        const int16_t bynDataSize = 4;
        std::memcpy(byn.data(), bynLimits, sizeof bynLimits);
        std::memcpy(byn.data() + 16, bynSteps, sizeof bynSteps);
        std::memcpy(byn.data() + 24, &bynFactor, sizeof bynFactor);
        std::memcpy(byn.data() + 32, &bynDataSize, sizeof bynDataSize);
        for (int node = 0; node < 61 * 7; ++node)
        {
            const float metres = 10.0f;
            const int32_t millimetres = 10000;
            gtx.append(reinterpret_cast<const char*>(&metres), 4);
            byn.append(reinterpret_cast<const char*>(&millimetres), 4);
        }
        Put(25, "Geoid", "ten.gtx", gtx);
        AddGrid(kGtxGeoid, "ten.gtx", 9);
        Put(25, "Geoid", "ten.byn", byn);
        AddGrid(kBynGeoid, "ten.byn", 5);
        SetUnit(kUnitFeet);
    }
    void TearDown() override
    {
        ClearGeodeticDefaults();
        SetUnit(kUnitMeters);
    }
    static constexpr int kGtxGeoid = 106;
    static constexpr int kBynGeoid = 107;
};

// The ping's height above the chart datum becomes an ellipsoidal height in the survey's feet, whatever the
// format of the geoid grid: a grid with a scale of its own gave its separation in metres.
TEST_F(ValdoDtmInAFeetSurvey, GeoidSeparationComesInFeetFromEveryGridFormat)
{
    for (const int geoid : {kGtxGeoid, kBynGeoid})
    {
        ValdoDtmOutputBinaryDecoder decoder(nullptr, DtmDecoderRecord(geoid).data());
        ASSERT_TRUE(DecodeDtm(decoder, EncodeDtmPing({})));
        ASSERT_TRUE(decoder.IsPosObsUpdated(0)) << geoid;
        ASSERT_TRUE(decoder.HasHeight(0)) << geoid;
        EXPECT_NEAR(decoder.GetHeight(0), 1.5 + 10 / 0.3048, 1e-3) << geoid;
    }
}

// Without a geodetic set-up (no decoder record, or one of zeros) there is no position at all, while the
// ping and its attitude still go out.
TEST_F(ValdoDtmOutputBinaryDecoderTest, NoGeodeticSetupIsNoPosition)
{
    const Bytes zeros(3080, 0);
    for (const uint8_t* record : {static_cast<const uint8_t*>(nullptr), zeros.data()})
    {
        ValdoDtmOutputBinaryDecoder bare(nullptr, record);
        ASSERT_TRUE(DecodeDtm(bare, EncodeDtmPing({})));
        EXPECT_FALSE(bare.IsPosObsUpdated(0));
        EXPECT_EQ(bare.GetLatitude(0), 0.0);
        EXPECT_EQ(bare.GetLongitude(0), 0.0);
        EXPECT_EQ(bare.GetBeamCount(0), 1);
        EXPECT_TRUE(bare.IsVruObsUpdated(0));
    }
}
} // namespace
